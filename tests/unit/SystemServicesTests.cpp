// The version check and the restart against stand-in system calls, which
// record what would have been asked of Windows; nothing is restarted.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "system/ProgramIdentity.h"
#include "system/SystemServices.h"

namespace {

// A made-up value that is compared but never passed to Windows, so a call on some other handle
// shows up in the record.
const HANDLE kFakeToken = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x4321));

// What the stand-in calls answer, and what they were asked.
struct FakeWindows {
    // Version query: which record sizes succeed, and the version they give.
    bool extendedSucceeds = true;
    bool shortSucceeds = true;
    DWORD platform = VER_PLATFORM_WIN32_NT;
    DWORD major = 6, minor = 1, build = 7601;
    WORD servicePack = 1;
    // Holds the record size of each query in order, which shows both how many queries were made
    // and whether the shorter record was tried.
    std::vector<DWORD> sizesAsked;

    // Token and shutdown.
    bool openSucceeds = true;
    bool lookupSucceeds = true;
    bool adjustSucceeds = true;
    // AdjustTokenPrivileges can return TRUE without granting the privilege; the last error is what
    // tells, so it is set apart from adjustSucceeds.
    DWORD errorAfterAdjust = ERROR_SUCCESS;
    // One shared list for the token and exit calls, so a single comparison checks both which calls
    // were made and their order.
    std::vector<std::string> calls;
    HANDLE processAsked = nullptr;
    DWORD accessAsked = 0;
    std::wstring privilegeAsked;
    // Starts as the opposite of what the tests expect, as do the exit fields below with 0xFFFF, so
    // a call that never happened cannot pass for a correct one.
    BOOL disableAllAsked = TRUE;
    TOKEN_PRIVILEGES adjusted = {};
    HANDLE closed = nullptr;
    UINT exitFlags = 0xFFFF;
    DWORD exitReason = 0xFFFF;
};

// FakeCalls keeps no state of its own; tests set the answers here before the call and read the
// record here after it.
FakeWindows g_fake;

// Stand-ins for the system's calls.
class FakeCalls final : public WindowsCalls {
public:
    // The size field decides which record the caller passed, as with the real call. A size
    // matching neither record fails.
    BOOL GetVersionInfo(OSVERSIONINFOW* info) override
    {
        const DWORD size = info->dwOSVersionInfoSize;
        g_fake.sizesAsked.push_back(size);
        // Both records begin with the same fields, so one pointer serves for either. It may be
        // written through only when the size is the extended one; the short record ends before
        // wServicePackMajor.
        auto* extended = reinterpret_cast<OSVERSIONINFOEXW*>(info);
        const bool succeeds = size == sizeof(OSVERSIONINFOEXW) ? g_fake.extendedSucceeds
                              : size == sizeof(OSVERSIONINFOW) ? g_fake.shortSucceeds
                                                               : false;
        if (!succeeds) {
            // A failed call may still leave garbage in the record.
            if (size == sizeof(OSVERSIONINFOEXW)) extended->wServicePackMajor = 77;
            return FALSE;
        }
        info->dwMajorVersion = g_fake.major;
        info->dwMinorVersion = g_fake.minor;
        info->dwBuildNumber = g_fake.build;
        info->dwPlatformId = g_fake.platform;
        if (size == sizeof(OSVERSIONINFOEXW)) extended->wServicePackMajor = g_fake.servicePack;
        return TRUE;
    }

    BOOL OpenToken(HANDLE process, DWORD access, HANDLE* token) override
    {
        g_fake.calls.push_back("open");
        g_fake.processAsked = process;
        g_fake.accessAsked = access;
        if (!g_fake.openSucceeds) return FALSE;
        *token = kFakeToken;
        return TRUE;
    }

    BOOL LookUpPrivilege(const wchar_t* system, const wchar_t* name, LUID* luid) override
    {
        // A null system name means the local machine; the different text makes a lookup elsewhere
        // fail the comparison of calls.
        g_fake.calls.push_back(system ? "lookup on another system" : "lookup");
        g_fake.privilegeAsked = name ? name : L"";
        if (!g_fake.lookupSucceeds) return FALSE;
        // An arbitrary id that the privilege test looks for again in the adjusted state, proving
        // that the looked-up value was passed on.
        luid->LowPart = 19;
        luid->HighPart = 0;
        return TRUE;
    }

    BOOL AdjustPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                          DWORD, TOKEN_PRIVILEGES*, DWORD*) override
    {
        g_fake.calls.push_back(token == kFakeToken ? "adjust" : "adjust another token");
        g_fake.disableAllAsked = disableAll;
        // Copied because the caller's structure may be gone when the test looks, and before the
        // failure return so that a refused request is recorded too.
        if (state) g_fake.adjusted = *state;
        if (!g_fake.adjustSucceeds) return FALSE;
        // Set last, right before returning, so that nothing in this call can overwrite the error
        // that the caller reads.
        SetLastError(g_fake.errorAfterAdjust);
        return TRUE;
    }

    BOOL CloseToken(HANDLE handle) override
    {
        g_fake.calls.push_back("close");
        g_fake.closed = handle;
        return TRUE;
    }

    BOOL ExitSession(UINT flags, DWORD reason) override
    {
        g_fake.calls.push_back("exit");
        g_fake.exitFlags = flags;
        g_fake.exitReason = reason;
        return TRUE;
    }
};

// SetUp gives each test a fresh record. Tests that loop over cases must reset g_fake themselves,
// since SetUp runs once per test and not per case.
class WithFakeWindows : public testing::Test {
protected:
    void SetUp() override { g_fake = FakeWindows(); }

    FakeCalls calls;
};

struct VersionOfKernel {
    bool ok = false;
    uint32_t major = 0, minor = 0, build = 0;
};

// Reads the expected version from the real kernel32.dll, so the fallback tests do not depend on
// one Windows release. The high part packs major and minor, the low part starts with the build:
// 6.1.7601 gives 0x00060001 and 7601 in the upper word of low.
VersionOfKernel ReadKernelVersion()
{
    VersionOfKernel v;
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    DWORD high = 0, low = 0;
    v.ok = GetFileVersion((std::wstring(folder) + L"\\kernel32.dll").c_str(), &high, &low);
    v.major = HIWORD(high);
    v.minor = LOWORD(high);
    v.build = HIWORD(low);
    return v;
}

TEST_F(WithFakeWindows, VersionComesFromTheExtendedRecordFirst)
{
    uint32_t major = 0, minor = 0, build = 0;
    uint16_t servicePack = 0;
    ASSERT_TRUE(GetWindowsVersion(calls, &major, &minor, &build, &servicePack));
    EXPECT_EQ(6u, major);
    EXPECT_EQ(1u, minor);
    EXPECT_EQ(7601u, build);
    EXPECT_EQ(1u, servicePack);
    // 284 is the size of the extended record; being the only entry, it shows that the short one
    // was not tried after a success.
    EXPECT_EQ(std::vector<DWORD>({284}), g_fake.sizesAsked);
}

TEST_F(WithFakeWindows, VersionFallsBackToTheShortRecord)
{
    g_fake.extendedSucceeds = false;
    g_fake.major = 6;
    g_fake.minor = 2;
    g_fake.build = 9200;
    uint32_t major = 0, minor = 0, build = 0;
    // Neither this 99 nor the 77 that the failed extended query leaves behind may survive; the
    // result must be set to 0.
    uint16_t servicePack = 99;
    ASSERT_TRUE(GetWindowsVersion(calls, &major, &minor, &build, &servicePack));
    EXPECT_EQ(6u, major);
    EXPECT_EQ(2u, minor);
    EXPECT_EQ(9200u, build);
    EXPECT_EQ(0u, servicePack);  // the short record has none
    EXPECT_EQ(std::vector<DWORD>({284, 276}), g_fake.sizesAsked);
}

TEST_F(WithFakeWindows, VersionFallsBackToTheKernelFile)
{
    g_fake.extendedSucceeds = false;
    g_fake.shortSucceeds = false;
    const VersionOfKernel kernel = ReadKernelVersion();
    ASSERT_TRUE(kernel.ok) << "kernel32.dll of the prefix has a version resource";
    uint32_t major = 0, minor = 0, build = 0;
    uint16_t servicePack = 99;
    ASSERT_TRUE(GetWindowsVersion(calls, &major, &minor, &build, &servicePack));
    EXPECT_EQ(kernel.major, major);
    EXPECT_EQ(kernel.minor, minor);
    EXPECT_EQ(kernel.build, build);
    EXPECT_EQ(0u, servicePack);
}

// A successful answer for another platform ends the query without trying the short record: two
// calls give two sizes, not four. The output stays at 123.
TEST_F(WithFakeWindows, VersionOutsideTheNtFamilyIsNoAnswerAndNotKept)
{
    g_fake.platform = VER_PLATFORM_WIN32_WINDOWS;
    uint32_t major = 123;
    EXPECT_FALSE(GetWindowsVersion(calls, &major, nullptr, nullptr, nullptr));
    EXPECT_EQ(123u, major);
    EXPECT_FALSE(IsWindows7(calls));
    EXPECT_EQ(2u, g_fake.sizesAsked.size());  // asked again each time
}

// Nothing is kept: every call asks, so a page made later sees what the
// system says then.
TEST_F(WithFakeWindows, VersionIsAskedAtEveryCall)
{
    // Callers may pass null for any value they do not need.
    EXPECT_TRUE(GetWindowsVersion(calls, nullptr, nullptr, nullptr, nullptr));
    g_fake.minor = 2;
    uint32_t minor = 0;
    EXPECT_TRUE(GetWindowsVersion(calls, nullptr, &minor, nullptr, nullptr));
    EXPECT_EQ(2u, minor);
    EXPECT_EQ(2u, g_fake.sizesAsked.size());
}

struct Windows7Case {
    DWORD major, minor;
    bool windows7;
};

// The rows surround 6.1 on both sides, and 5.1 shares its minor number, so checking just one of
// the two numbers would fail.
const Windows7Case kWindows7Cases[] = {
    {6, 1, true}, {6, 0, false}, {6, 2, false}, {6, 3, false}, {10, 0, false}, {5, 1, false},
};

TEST_F(WithFakeWindows, Windows7IsExactlyVersion6Point1)
{
    for (const Windows7Case& c : kWindows7Cases) {
        g_fake.major = c.major;
        g_fake.minor = c.minor;
        EXPECT_EQ(c.windows7, IsWindows7(calls)) << c.major << "." << c.minor;
    }
    // No answer at all: not Windows 7.
    g_fake.extendedSucceeds = false;
    g_fake.shortSucceeds = false;
    const VersionOfKernel kernel = ReadKernelVersion();
    // With both records refused the version comes from the kernel file, so the expected answer is
    // worked out from that file.
    EXPECT_EQ(kernel.ok && kernel.major == 6 && kernel.minor == 1, IsWindows7(calls));
}

// The first four fields set the fake's answers; enabled and calls are the expected result and call
// sequence.
struct PrivilegeCase {
    bool openSucceeds, lookupSucceeds, adjustSucceeds;
    DWORD errorAfterAdjust;
    bool enabled;
    std::vector<std::string> calls;
};

// A token that was opened is closed on every path, including after a failed lookup or adjustment;
// one that never opened is not.
const PrivilegeCase kPrivilegeCases[] = {
    {true, true, true, ERROR_SUCCESS, true, {"open", "lookup", "adjust", "close"}},
    {false, true, true, ERROR_SUCCESS, false, {"open"}},
    {true, false, true, ERROR_SUCCESS, false, {"open", "lookup", "close"}},
    {true, true, false, ERROR_SUCCESS, false, {"open", "lookup", "adjust", "close"}},
    // The call succeeds but the token does not hold the privilege.
    {true, true, true, ERROR_NOT_ALL_ASSIGNED, false, {"open", "lookup", "adjust", "close"}},
};

TEST_F(WithFakeWindows, ShutdownPrivilegeIsEnabledOnTheProcessToken)
{
    for (const PrivilegeCase& c : kPrivilegeCases) {
        g_fake = FakeWindows();
        g_fake.openSucceeds = c.openSucceeds;
        g_fake.lookupSucceeds = c.lookupSucceeds;
        g_fake.adjustSucceeds = c.adjustSucceeds;
        g_fake.errorAfterAdjust = c.errorAfterAdjust;
        SCOPED_TRACE(testing::Message() << "open " << c.openSucceeds << " lookup "
                                        << c.lookupSucceeds << " adjust " << c.adjustSucceeds
                                        << " error " << c.errorAfterAdjust);
        EXPECT_EQ(c.enabled, EnableShutdownPrivilege(calls));
        EXPECT_EQ(c.calls, g_fake.calls);
        // GetCurrentProcess returns a constant pseudo handle, so two separate calls can be
        // compared.
        EXPECT_EQ(GetCurrentProcess(), g_fake.processAsked);
        EXPECT_EQ(static_cast<DWORD>(TOKEN_ADJUST_PRIVILEGES), g_fake.accessAsked);
        if (c.openSucceeds) {
            EXPECT_EQ(std::wstring(L"SeShutdownPrivilege"), g_fake.privilegeAsked);
            EXPECT_EQ(kFakeToken, g_fake.closed);
        }
        // Holds for a refused adjustment too, because the fake records the request before it
        // fails.
        if (c.lookupSucceeds && c.openSucceeds) {
            // TRUE would make Windows ignore the given state and disable all privileges of the
            // token.
            EXPECT_FALSE(g_fake.disableAllAsked);
            EXPECT_EQ(1u, g_fake.adjusted.PrivilegeCount);
            EXPECT_EQ(static_cast<DWORD>(SE_PRIVILEGE_ENABLED),
                      g_fake.adjusted.Privileges[0].Attributes);
            EXPECT_EQ(19u, g_fake.adjusted.Privileges[0].Luid.LowPart);
        }
    }
}

TEST_F(WithFakeWindows, RestartAsksForThePrivilegeThenReboots)
{
    const struct {
        bool force;
        UINT flags;
    } cases[] = {{false, EWX_REBOOT}, {true, EWX_REBOOT | EWX_FORCE}};
    for (const auto& c : cases) {
        g_fake = FakeWindows();
        RestartWindows(calls, c.force);
        // The privilege has to be enabled before the exit call, as Windows checks for it when the
        // restart is requested.
        EXPECT_EQ(std::vector<std::string>({"open", "lookup", "adjust", "close", "exit"}),
                  g_fake.calls)
            << c.force;
        EXPECT_EQ(c.flags, g_fake.exitFlags) << c.force;
        EXPECT_EQ(0u, g_fake.exitReason) << c.force;
    }
    // Pins the numeric flags: 2 for a reboot, and 2+4=6 when forced.
    EXPECT_EQ(2u, static_cast<UINT>(EWX_REBOOT));
    EXPECT_EQ(6u, static_cast<UINT>(EWX_REBOOT | EWX_FORCE));
}

// A failed privilege step does not stop the restart request; after the failed open, just the exit
// call follows.
TEST_F(WithFakeWindows, RestartIsAskedEvenWithoutThePrivilege)
{
    g_fake.openSucceeds = false;
    RestartWindows(calls, false);
    EXPECT_EQ(std::vector<std::string>({"open", "exit"}), g_fake.calls);
    EXPECT_EQ(static_cast<UINT>(EWX_REBOOT), g_fake.exitFlags);
}

// A 32-bit program sees 64-bit Windows exactly when it runs under WOW64.
TEST(Is64BitWindows, LooksAtTheNativeSystem)
{
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_EQ(wow64 != FALSE, Is64BitWindows());
}

// The real query of the rig's Windows: an NT version, the same every time.
TEST(WindowsVersion, AnswersFromTheSystem)
{
    uint32_t major = 0, minor = 0, build = 0;
    uint16_t servicePack = 0;
    // The overload without a WindowsCalls argument, which asks the real system.
    ASSERT_TRUE(GetWindowsVersion(&major, &minor, &build, &servicePack));
    EXPECT_GE(major, 5u);
    OSVERSIONINFOW info = {};
    // GetVersionExW fails unless the size is filled in first.
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, major);
    EXPECT_EQ(info.dwMinorVersion, minor);
    EXPECT_EQ(info.dwBuildNumber, build);
    EXPECT_EQ(major == 6 && minor == 1, IsWindows7());
}

}  // namespace
