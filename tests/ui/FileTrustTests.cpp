// The integrity check against real signed files: copies of one small library
// that the build signs in every way the check must tell apart, and a small
// signed program. Each test works on copies in its own folder, so that holding
// or probing a file never disturbs another test.
#include "frame/FileTrust.h"

#include "Staging.h"
#include "signed_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Failure messages name the result instead of giving its number.
void PrintTo(TrustResult result, std::ostream* os)
{
    static const char* const kNames[] = { "Trusted", "CannotOpen", "NoSignature", "BadDigest",
                                          "UntrustedChain", "NoCodeSigningUsage", "WrongSigner",
                                          "Error" };
    const auto index = static_cast<size_t>(result);
    *os << (index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "?");
}

namespace {

const wchar_t kOtherSignerName[] = NORVAK_TEST_OTHER_SIGNER_NAME;
// Made by the test rather than the build: text under a library's name.
const wchar_t kNotAProgram[] = L"not_a_program.dll";
const DWORD kProcessExitTimeoutMs = 10000;

// Whether somebody else could open the file for writing now (with
// OPEN_EXISTING, or TRUNCATE_EXISTING to empty it). Opening it changes
// nothing else and shares everything, so it disturbs no other reader.
bool CanOpenForWriting(const std::wstring& path, DWORD disposition = OPEN_EXISTING)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

struct TrustCase {
    const wchar_t* fixture;  // built beside the test program, or kNotAProgram
    const wchar_t* signer;   // the name to expect; null for the build's signer name
    TrustResult result;
};

const TrustCase kTrustCases[] = {
    { L"trustcheck_signed.dll",      nullptr,          TrustResult::Trusted },
    { L"trustcheck_unsigned.dll",    nullptr,          TrustResult::NoSignature },
    { kNotAProgram,                  nullptr,          TrustResult::NoSignature },
    { L"trustcheck_flipped.dll",     nullptr,          TrustResult::BadDigest },
    { L"trustcheck_selfsigned.dll",  nullptr,          TrustResult::UntrustedChain },
    { L"trustcheck_untrustedca.dll", nullptr,          TrustResult::UntrustedChain },
    { L"trustcheck_nocodesign.dll",  nullptr,          TrustResult::NoCodeSigningUsage },
    { L"trustcheck_othername.dll",   nullptr,          TrustResult::WrongSigner },
    { L"trustcheck_othername.dll",   kOtherSignerName, TrustResult::Trusted },
    { L"trustcheck_signed.dll",      kOtherSignerName, TrustResult::WrongSigner },
    { L"signed_fixture_app.exe",     nullptr,          TrustResult::Trusted },
};

TEST(FileTrust, TellsEachKindOfSignatureApart)
{
    uitest::StagedTree tree;
    ASSERT_TRUE(tree.WriteText(tree.Bin() + kNotAProgram, L"This is no program."));
    for (const TrustCase& c : kTrustCases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " expecting "
                                        << (c.signer ? c.signer : kExpectedSignerName));
        const std::wstring path = c.fixture == kNotAProgram ? tree.Bin() + kNotAProgram
                                                            : tree.Copy(c.fixture, tree.Bin());
        ASSERT_FALSE(path.empty());

        VerifiedFile file;
        const TrustResult result = c.signer ? file.Open(path, c.signer) : file.Open(path);
        EXPECT_EQ(c.result, result);
        const bool trusted = c.result == TrustResult::Trusted;
        EXPECT_EQ(trusted, file.IsOpen());
        EXPECT_EQ(trusted ? path : std::wstring(), file.Path());
        // A refused file is closed at once; a trusted one is held until Close.
        EXPECT_EQ(!trusted, CanOpenForWriting(path));
        file.Close();
        EXPECT_TRUE(CanOpenForWriting(path));
    }
}

// The signer's name must match exactly, not by prefix or case.
TEST(FileTrust, AcceptsOnlyTheExactSignerName)
{
    uitest::StagedTree tree;
    const std::wstring path = tree.Copy(L"trustcheck_signed.dll", tree.Bin());
    ASSERT_FALSE(path.empty());
    const std::wstring name = kExpectedSignerName;
    ASSERT_FALSE(name.empty());
    std::wstring upper = name;
    CharUpperW(&upper[0]);
    const std::wstring others[] = { name.substr(0, name.size() - 1), name + L" ", L" " + name,
                                    upper, L"" };
    for (const std::wstring& other : others) {
        if (other == name) continue;  // a name without lower-case letters
        VerifiedFile file;
        EXPECT_EQ(TrustResult::WrongSigner, file.Open(path, other.c_str()))
            << "expecting \"" << other << "\"";
    }
}

TEST(FileTrust, CannotOpenWhatIsNoFileAtAFullPath)
{
    uitest::StagedTree tree;
    const std::wstring signedCopy = tree.Copy(L"trustcheck_signed.dll", tree.Bin());
    ASSERT_FALSE(signedCopy.empty());
    // The relative names lead to the trusted copy from the current folder,
    // which is not what the page loads by: only a full path is taken.
    wchar_t previousFolder[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, previousFolder));
    ASSERT_TRUE(SetCurrentDirectoryW(tree.Bin().c_str()));
    const std::wstring paths[] = {
        tree.Bin() + L"missing.dll",
        tree.Bin(),                 // a folder
        L"trustcheck_signed.dll",
        L"..\\bin\\trustcheck_signed.dll",
    };
    for (const std::wstring& path : paths) {
        VerifiedFile file;
        EXPECT_EQ(TrustResult::CannotOpen, file.Open(path)) << path;
        EXPECT_FALSE(file.IsOpen()) << path;
    }
    SetCurrentDirectoryW(previousFolder);

    // Somebody who has the file open for writing could change it after the check.
    HANDLE writer = CreateFileW(signedCopy.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    VerifiedFile file;
    EXPECT_EQ(TrustResult::CannotOpen, file.Open(signedCopy));
    CloseHandle(writer);
    EXPECT_EQ(TrustResult::Trusted, file.Open(signedCopy));
}

struct ChangeAttempt {
    const char* what;
    bool (*attempt)(const std::wstring& path);
};

const ChangeAttempt kChangeAttempts[] = {
    { "open for writing", [](const std::wstring& path) { return CanOpenForWriting(path); } },
    { "delete", [](const std::wstring& path) { return DeleteFileW(path.c_str()) != FALSE; } },
    { "rename", [](const std::wstring& path) {
          return MoveFileExW(path.c_str(), (path + L".moved").c_str(), 0) != FALSE;
      } },
};

TEST(FileTrust, HeldFileCannotBeWrittenDeletedOrRenamed)
{
    uitest::StagedTree tree;
    const std::wstring path = tree.Copy(L"trustcheck_signed.dll", tree.Bin());
    ASSERT_FALSE(path.empty());
    VerifiedFile file;
    ASSERT_EQ(TrustResult::Trusted, file.Open(path));

    // Moving the object hands the hold over; the moved-from object holds nothing.
    VerifiedFile held(std::move(file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(held.IsOpen());
    EXPECT_EQ(path, held.Path());

    for (const ChangeAttempt& a : kChangeAttempts) {
        SetLastError(0);
        EXPECT_FALSE(a.attempt(path)) << a.what;
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError()) << a.what;
    }
    held = VerifiedFile();
    EXPECT_FALSE(held.IsOpen());
    EXPECT_TRUE(CanOpenForWriting(path));
}

// The loader and the process creator open the file again for reading and
// mapping; holding it must not stop them.
TEST(FileTrust, HeldFileCanStillBeLoadedAndStarted)
{
    uitest::StagedTree tree;
    const std::wstring library = tree.Copy(L"trustcheck_signed.dll", tree.Bin());
    const std::wstring program = tree.Copy(L"signed_fixture_app.exe", tree.Bin());
    ASSERT_FALSE(library.empty());
    ASSERT_FALSE(program.empty());

    VerifiedFile heldLibrary;
    ASSERT_EQ(TrustResult::Trusted, heldLibrary.Open(library));
    HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(nullptr, module) << "error " << GetLastError();
    using AnswerFn = int (*)();
    auto answer = reinterpret_cast<AnswerFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "SignedFixtureAnswer")));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(SIGNED_FIXTURE_ANSWER, answer());
    EXPECT_FALSE(CanOpenForWriting(library));
    FreeLibrary(module);
    heldLibrary.Close();

    VerifiedFile heldProgram;
    ASSERT_EQ(TrustResult::Trusted, heldProgram.Open(program));
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                               CREATE_NO_WINDOW, nullptr, tree.Bin().c_str(), &startup, &process))
        << "error " << GetLastError();
    CloseHandle(process.hThread);
    EXPECT_FALSE(CanOpenForWriting(program));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, kProcessExitTimeoutMs));
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    EXPECT_EQ(static_cast<DWORD>(SIGNED_FIXTURE_EXIT_CODE), exitCode);
}

using AnswerFn = int (*)();

// The answer of a loaded copy of the signed fixture, -1 when it has none.
int FixtureAnswer(HMODULE module)
{
    auto answer = reinterpret_cast<AnswerFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "SignedFixtureAnswer")));
    return answer ? answer() : -1;
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, length < MAX_PATH ? length : 0);
}

struct SwapAttempt {
    const char* what;
    bool (*attempt)(const std::wstring& path, const std::wstring& other);
    // Replacing a file in use is refused as access denied, not as a
    // sharing violation.
    DWORD error;
};

const SwapAttempt kSwapAttempts[] = {
    { "replace by moving another file over it", [](const std::wstring& path, const std::wstring& other) {
          return MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
      }, ERROR_ACCESS_DENIED },
    { "replace by copying another file over it", [](const std::wstring& path, const std::wstring& other) {
          return CopyFileW(other.c_str(), path.c_str(), FALSE) != FALSE;
      }, ERROR_SHARING_VIOLATION },
    { "rewrite in place", [](const std::wstring& path, const std::wstring&) {
          return CanOpenForWriting(path);
      }, ERROR_SHARING_VIOLATION },
    { "truncate", [](const std::wstring& path, const std::wstring&) {
          return CanOpenForWriting(path, TRUNCATE_EXISTING);
      }, ERROR_SHARING_VIOLATION },
};

// From the check to the load, another thread cannot put another file in
// the checked one's place, and what is loaded is the checked file.
TEST(FileTrust, HeldFileCannotBeSwappedBeforeItIsLoaded)
{
    uitest::StagedTree tree;
    const std::wstring path = tree.Copy(L"trustcheck_signed.dll", tree.Bin(), L"library.dll");
    const std::wstring other = tree.Copy(L"trustcheck_unsigned.dll", tree.Bin(), L"other.dll");
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(other.empty());
    VerifiedFile file;
    ASSERT_EQ(TrustResult::Trusted, file.Open(path));

    for (const SwapAttempt& a : kSwapAttempts) {
        bool swapped = true;
        DWORD error = 0;
        std::thread attacker([&] {
            SetLastError(0);
            swapped = a.attempt(path, other);
            error = GetLastError();
        });
        attacker.join();
        EXPECT_FALSE(swapped) << a.what;
        EXPECT_EQ(a.error, error) << a.what;
    }

    HMODULE module = LoadVerifiedLibrary(file);
    ASSERT_NE(nullptr, module) << "error " << GetLastError();
    EXPECT_EQ(0, lstrcmpiW(path.c_str(), ModulePath(module).c_str())) << ModulePath(module);
    EXPECT_TRUE(file.IsSameFileAs(ModulePath(module)));
    EXPECT_EQ(SIGNED_FIXTURE_ANSWER, FixtureAnswer(module));
    FreeLibrary(module);

    // Once let go, the same attempt succeeds: the hold was what stopped it.
    file.Close();
    EXPECT_TRUE(kSwapAttempts[0].attempt(path, other));
    EXPECT_EQ(nullptr, LoadVerifiedLibrary(file));  // nothing held, nothing loaded
}

// The held file itself cannot move, but the folder above it may, and a new
// folder of the old name may hold another file: the load must notice.
TEST(FileTrust, RefusesToLoadAFileThatTookTheHeldOnesPlace)
{
    uitest::StagedTree tree;
    const std::wstring folder = tree.Bin() + L"lib";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring path = tree.Copy(L"trustcheck_signed.dll", folder + L"\\", L"library.dll");
    ASSERT_FALSE(path.empty());
    VerifiedFile file;
    ASSERT_EQ(TrustResult::Trusted, file.Open(path));

    if (!MoveFileExW(folder.c_str(), (folder + L".old").c_str(), 0)) {
        // The system keeps folders of open files in place: nothing to swap.
        const DWORD error = GetLastError();
        std::printf("the folder of the held file cannot be renamed (error %lu)\n", error);
        EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) << error;
        HMODULE module = LoadVerifiedLibrary(file);
        EXPECT_NE(nullptr, module);
        if (module) FreeLibrary(module);
        return;
    }
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_FALSE(tree.Copy(L"trustcheck_unsigned.dll", folder + L"\\", L"library.dll").empty());
    EXPECT_FALSE(file.IsSameFileAs(path));
    EXPECT_EQ(nullptr, LoadVerifiedLibrary(file));
    EXPECT_EQ(nullptr, GetModuleHandleW(path.c_str()));  // and nothing stays loaded
}

// Bytes in use on every heap of the process.
size_t HeapBytesInUse()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    size_t total = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        HeapLock(heaps[i]);
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

// The page checks its files at every start; a check that forgets to free
// the verifier's state leaves over ten kilobytes behind each time.
TEST(FileTrust, RepeatedChecksLeaveNothingBehind)
{
    const wchar_t* const fixtures[] = { L"trustcheck_signed.dll", L"trustcheck_unsigned.dll",
                                        L"trustcheck_flipped.dll", L"trustcheck_selfsigned.dll",
                                        L"trustcheck_othername.dll" };
    uitest::StagedTree tree;
    std::vector<std::wstring> paths;
    for (const wchar_t* fixture : fixtures) {
        paths.push_back(tree.Copy(fixture, tree.Bin()));
        ASSERT_FALSE(paths.back().empty()) << fixture;
    }
    auto checkAll = [&paths](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (const std::wstring& path : paths) VerifiedFile().Open(path);
        }
    };
    checkAll(5);  // the first checks fill caches that stay
    const size_t before = HeapBytesInUse();
    checkAll(40);
    const size_t after = HeapBytesInUse();
    EXPECT_LT(after, before + 4096) << "grew by " << (after - before) << " bytes";
}

}  // namespace
