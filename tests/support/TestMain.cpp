// Entry point of every test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The launcher (cmake/wine-run) says which platform this run is for: the
// Windows word size and the ANSI code page. A run on another one would pass
// or fail for the wrong reason, so then every test fails, saying why.
class ExpectedPlatform : public testing::Environment {
public:
    void SetUp() override
    {
        if (const char* bits = std::getenv("NORVAK_EXPECT_WINDOWS_BITS")) {
            BOOL wow64 = FALSE;
            IsWow64Process(GetCurrentProcess(), &wow64);
            const std::string actual = wow64 ? "64" : "32";
            ASSERT_EQ(std::string(bits), actual) << "the test runs on " << actual
                                                 << "-bit Windows, not the " << bits
                                                 << "-bit Windows it was started for";
        }
        if (const char* acp = std::getenv("NORVAK_EXPECT_ACP")) {
            ASSERT_EQ(std::strtoul(acp, nullptr, 10), GetACP())
                << "the ANSI code page is not the one the test was started for (is the "
                   "locale of LANG generated?)";
        }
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
