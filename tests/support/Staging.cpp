/*
 * Makes a throwaway install tree for one test and reads back the files left in it. The StagedTree
 * constructor claims a fresh root under the temp folder and makes its two subfolders. Copy and
 * WriteText then fill the tree, Copy taking its sources from the folder of the running executable,
 * and the destructor deletes it all. Apart from that, ReadText loads a file, ReadLines splits it,
 * and DriverCalls applies both to the call log inside a tree.
 */
#include "Staging.h"

namespace uitest {

std::wstring ArtifactDir()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

std::wstring Artifact(const std::wstring& name)
{
    return ArtifactDir() + name;
}

StagedTree::StagedTree()
{
    // Shared by all trees of the process; together with the process id it keeps their folder names
    // apart, even when threads make trees at once.
    static LONG counter = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder left by an earlier process with the same id only costs another number. Other errors
    // would come back on each try, so they end the loop.
    for (;;) {
        m_root = std::wstring(temp) + L"norvak-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(InterlockedIncrement(&counter)) + L"\\";
        if (CreateDirectoryW(m_root.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
    CreateDirectoryW(Bin().c_str(), nullptr);
    CreateDirectoryW(Ostrel().c_str(), nullptr);
}

StagedTree::~StagedTree()
{
    RemoveTree(m_root);
}

std::wstring StagedTree::Copy(const std::wstring& artifact, const std::wstring& folder,
                              const std::wstring& asName) const
{
    const std::wstring target = folder + (asName.empty() ? artifact : asName);
    // The folder must end in a backslash, as the name is simply appended. FALSE lets the copy
    // replace a file already there.
    if (!CopyFileW(Artifact(artifact).c_str(), target.c_str(), FALSE)) return L"";
    return target;
}

bool StagedTree::WriteText(const std::wstring& path, const std::wstring& text) const
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const wchar_t bom = 0xFEFF;
    DWORD written = 0;
    bool ok = WriteFile(file, &bom, sizeof bom, &written, nullptr) &&
              WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                        &written, nullptr);
    CloseHandle(file);
    return ok;
}

std::string ReadText(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string text(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!text.empty()) ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
}

std::vector<std::string> ReadLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadText(path);
    size_t start = 0;
    // "a\r\nb\n" gives "a" and "b": a final line end adds no empty line, but blank lines in
    // between are kept.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> DriverCalls(const StagedTree& tree)
{
    return ReadLines(tree.Ostrel() + L"Norvakwebpro.calls");
}

void RemoveTree(const std::wstring& folder)
{
    // An empty name would become "\" below, the root of the current drive.
    if (folder.empty()) return;
    std::wstring base = folder;
    if (base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((base + L"*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = base + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &fd));
        // An open search keeps the folder in use, so it is closed before the folder is removed,
        // which also needs the folder to be empty by then.
        FindClose(find);
    }
    RemoveDirectoryW(base.c_str());
}

}  // namespace uitest
