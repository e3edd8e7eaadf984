// How the page module and the stand-ins are loaded: built for address space
// randomisation and no-execute data, and never loading a library by a bare
// name that the current folder could answer.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Staging.h"

using namespace uitest;

namespace {

const wchar_t kPageDll[] = L"Norvakarpfw.dll";
const wchar_t kDriverDll[] = L"Norvakwebpro.dll";
const wchar_t kPlanted[] = L"planted_fixture.dll";
const wchar_t kCycleApp[] = L"page_cycle_app.exe";
const DWORD kProcessTimeoutMs = 60000;

// A PE file read whole, with what the tests need of its headers.
class PeFile {
public:
    explicit PeFile(const std::wstring& path)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file, &size) && size.QuadPart < (64 << 20)) {
            m_bytes.resize(static_cast<size_t>(size.QuadPart));
            DWORD got = 0;
            if (!ReadFile(file, m_bytes.data(), static_cast<DWORD>(m_bytes.size()), &got, nullptr) ||
                got != m_bytes.size())
                m_bytes.clear();
        }
        CloseHandle(file);
        if (m_bytes.size() < sizeof(IMAGE_DOS_HEADER)) return;
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(m_bytes.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
            size_t(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > m_bytes.size())
            return;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(&m_bytes[dos->e_lfanew]);
        if (nt->Signature == IMAGE_NT_SIGNATURE &&
            nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            m_nt = nt;
    }

    bool IsValid() const { return m_nt != nullptr; }
    const IMAGE_NT_HEADERS32& Headers() const { return *m_nt; }
    const IMAGE_DATA_DIRECTORY& Directory(int index) const
    {
        return m_nt->OptionalHeader.DataDirectory[index];
    }

    // The bytes at a relative virtual address, or null outside every section.
    const BYTE* AtRva(DWORD rva, DWORD size) const
    {
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(m_nt);
        for (WORD i = 0; i < m_nt->FileHeader.NumberOfSections; ++i, ++section) {
            const DWORD start = section->VirtualAddress;
            if (rva < start || rva - start + uint64_t(size) > section->SizeOfRawData) continue;
            const uint64_t offset = uint64_t(section->PointerToRawData) + (rva - start);
            if (offset + size > m_bytes.size()) return nullptr;
            return &m_bytes[static_cast<size_t>(offset)];
        }
        return nullptr;
    }

    // The number of addresses the base relocations fix up.
    size_t RelocatedAddresses() const
    {
        const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC);
        size_t count = 0;
        for (DWORD at = 0; at + sizeof(IMAGE_BASE_RELOCATION) <= dir.Size;) {
            const auto* block = reinterpret_cast<const IMAGE_BASE_RELOCATION*>(
                AtRva(dir.VirtualAddress + at, sizeof(IMAGE_BASE_RELOCATION)));
            if (!block || block->SizeOfBlock < sizeof(IMAGE_BASE_RELOCATION)) break;
            const DWORD entries = (block->SizeOfBlock - sizeof(IMAGE_BASE_RELOCATION)) / 2;
            const auto* entry = reinterpret_cast<const WORD*>(
                AtRva(dir.VirtualAddress + at + sizeof(IMAGE_BASE_RELOCATION), entries * 2));
            for (DWORD i = 0; entry && i < entries; ++i)
                if ((entry[i] >> 12) == IMAGE_REL_BASED_HIGHLOW) ++count;
            at += block->SizeOfBlock;
        }
        return count;
    }

    // The file names of the libraries in the import table, in lower case.
    std::set<std::wstring> ImportedLibraries() const
    {
        std::set<std::wstring> names;
        const IMAGE_DATA_DIRECTORY& dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        for (DWORD at = 0; at + sizeof(IMAGE_IMPORT_DESCRIPTOR) <= dir.Size;
             at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
                AtRva(dir.VirtualAddress + at, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
            if (!import || import->Name == 0) break;
            const char* name = reinterpret_cast<const char*>(AtRva(import->Name, 1));
            if (!name) break;
            std::wstring wide;
            for (; *name && wide.size() < MAX_PATH; ++name)
                wide += static_cast<wchar_t>(*name >= 'A' && *name <= 'Z' ? *name + 32 : *name);
            names.insert(wide);
        }
        return names;
    }

private:
    std::vector<BYTE> m_bytes;
    const IMAGE_NT_HEADERS32* m_nt = nullptr;
};

TEST(LoadingSafety, ModulesAreBuiltForRandomisedBaseAndNoExecuteData)
{
    const wchar_t* const modules[] = {kPageDll, kDriverDll, L"Norvaktray.exe", L"host.exe"};
    for (const wchar_t* name : modules) {
        SCOPED_TRACE(testing::Message() << name);
        PeFile pe(Artifact(name));
        ASSERT_TRUE(pe.IsValid());
        const WORD flags = pe.Headers().OptionalHeader.DllCharacteristics;
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
        // Without relocations the loader cannot move the image, whatever
        // the flag says.
        EXPECT_FALSE(pe.Headers().FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
        EXPECT_GT(pe.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);
        EXPECT_GT(pe.RelocatedAddresses(), 100u);
    }
}

// Runs the cycle program in folder as its current folder; its exit code.
DWORD RunCycleApp(const std::wstring& program, const std::wstring& arguments,
                  const std::wstring& folder)
{
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return 1000 + GetLastError();
    CloseHandle(process.hThread);
    DWORD exitCode = 2000;
    if (WaitForSingleObject(process.hProcess, kProcessTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 2001);
    CloseHandle(process.hProcess);
    return exitCode;
}

// The planted names whose markers are in folder.
std::vector<std::wstring> LoadedPlants(const std::wstring& folder)
{
    std::vector<std::wstring> loaded;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*.loaded").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return loaded;
    do {
        loaded.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return loaded;
}

// Copies of a library that reports its loading, under the names of the
// driver-control library, of the system libraries that the page loads at
// run time and of every library the page module imports, planted in the
// current folder of a host that runs the page from an installed tree.
TEST(LoadingSafety, ThePageLoadsNothingFromTheCurrentFolder)
{
    StagedTree tree;
    ASSERT_FALSE(tree.Copy(kPageDll, tree.Bin()).empty());
    ASSERT_FALSE(tree.Copy(kDriverDll, tree.Ostrel()).empty());
    const std::wstring app = tree.Copy(kCycleApp, tree.Bin());
    ASSERT_FALSE(app.empty());
    const std::wstring plants = tree.Root() + L"current\\";
    ASSERT_TRUE(CreateDirectoryW(plants.c_str(), nullptr));

    std::set<std::wstring> names = PeFile(Artifact(kPageDll)).ImportedLibraries();
    EXPECT_TRUE(names.count(L"user32.dll")) << "the import table was not read";
    names.insert({L"norvakwebpro.dll", L"rasapi32.dll", L"user32.dll"});
    for (const std::wstring& name : names)
        ASSERT_FALSE(tree.Copy(kPlanted, plants, name).empty()) << name;

    // The plant is seen by a load by bare name...
    EXPECT_EQ(0u, RunCycleApp(app, L"bare norvakwebpro.dll", plants));
    ASSERT_EQ(std::vector<std::wstring>{L"norvakwebpro.dll.loaded"}, LoadedPlants(plants));
    ASSERT_TRUE(DeleteFileW((plants + L"norvakwebpro.dll.loaded").c_str()));

    // ...but the page, from start to take-down, never loads one: with the
    // protection on and the host reporting that automatic binding found no
    // gateway, it asks for the kind of connection, which loads the real
    // remote-access library (the program checks it came from the system
    // folder), and none of the plants.
    ASSERT_TRUE(tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", L"[driver]\r\nstate=1\r\n"));
    EXPECT_EQ(0u, RunCycleApp(app, L"cycle \"" + tree.Bin() + kPageDll + L"\"", plants));
    EXPECT_EQ(std::vector<std::wstring>{}, LoadedPlants(plants));
}

}  // namespace
