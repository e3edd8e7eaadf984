// Entry point of every test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The launcher (cmake/wine-run) says which platform this run is for: the
// Windows word size and the ANSI code page, and the desktop of its own that
// keeps its windows apart from those of other runs. A run on another one
// would pass or fail for the wrong reason, so then the program fails, saying
// why. The checks are not fatal: a fatal failure here would make GoogleTest
// skip every test, and ctest counts a skipped case as not failed.
class ExpectedPlatform : public testing::Environment {
public:
    void SetUp() override
    {
        if (const char* bits = std::getenv("NORVAK_EXPECT_WINDOWS_BITS")) {
            BOOL wow64 = FALSE;
            IsWow64Process(GetCurrentProcess(), &wow64);
            const std::string actual = wow64 ? "64" : "32";
            EXPECT_EQ(std::string(bits), actual) << "the test runs on " << actual
                                                 << "-bit Windows, not the " << bits
                                                 << "-bit Windows it was started for";
        }
        if (const char* acp = std::getenv("NORVAK_EXPECT_ACP")) {
            EXPECT_EQ(std::strtoul(acp, nullptr, 10), GetACP())
                << "the ANSI code page is not the one the test was started for (is the "
                   "locale of LANG generated?)";
        }
        if (const char* desktop = std::getenv("NORVAK_EXPECT_DESKTOP")) {
            EXPECT_EQ(std::string(desktop), DesktopName())
                << "the test runs on another desktop than the one of its own it was started on";
        }
    }

private:
    static std::string DesktopName()
    {
        char name[256] = {};
        DWORD needed = 0;
        HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
        if (!GetUserObjectInformationA(desktop, UOI_NAME, name, sizeof name - 1, &needed))
            return "(unknown)";
        return name;
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // A crash must fail the test, not wait for a dialog nobody answers.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ExpectedPlatform);
    return RUN_ALL_TESTS();
}
