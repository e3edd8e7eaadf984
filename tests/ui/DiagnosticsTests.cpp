// What the module tells a host integrator who reads its debug output: the
// trace of a refused driver-control library, which names the trust check's
// result and the file, nothing at all while the trace is off, and the
// toolkit's debug assertions for a window call on a missing window.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "DebugOutput.h"
#include "Staging.h"

using namespace uitest;

namespace {

const wchar_t kPageDll[] = L"Norvakarpfw.dll";
const wchar_t kDriverDll[] = L"Norvakwebpro.dll";
const wchar_t kCycleApp[] = L"page_cycle_app.exe";
const wchar_t kAssertApp[] = L"window_assert_app.exe";
const wchar_t kTraceVariable[] = L"NORVAK_TRACE";
const wchar_t kTracePrefix[] = L"Norvakarpfw: ";
const DWORD kRunTimeoutMs = 60000;
// page_cycle_app's exit code when InitPage said 0.
const DWORD kInitPageFailed = 4;

// A host process that loads the page from a staged tree whose driver-control
// library is the given file, run under the debugger.
DebuggedRun RunHostWithDriver(const StagedTree& tree, const wchar_t* driverArtifact)
{
    if (tree.Copy(kPageDll, tree.Bin()).empty() ||
        tree.Copy(driverArtifact, tree.Ostrel(), kDriverDll).empty())
        return DebuggedRun();
    const std::wstring app = tree.Copy(kCycleApp, tree.Bin());
    if (app.empty()) return DebuggedRun();
    return RunUnderDebugger(app, L"cycle \"" + tree.Bin() + kPageDll + L"\"", tree.Root(),
                            kRunTimeoutMs);
}

std::wstring Joined(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\n";
    return text;
}

struct RefusedDriverCase {
    const wchar_t* artifact;
    const wchar_t* result;  // the trust check's result as the trace names it
};

const RefusedDriverCase kRefusedDrivers[] = {
    {L"driver_unsigned.dll", L"NoSignature"},
    {L"driver_flipped.dll", L"BadDigest"},
    {L"driver_selfsigned.dll", L"UntrustedChain"},
    {L"driver_nocodesign.dll", L"NoCodeSigningUsage"},
    {L"driver_othername.dll", L"WrongSigner"},
};

TEST(Trace, NamesTheTrustResultAndTheFileOfARefusedDriverLibrary)
{
    ScopedEnvironment trace(kTraceVariable, L"1");
    for (const RefusedDriverCase& c : kRefusedDrivers) {
        StagedTree tree;
        const DebuggedRun run = RunHostWithDriver(tree, c.artifact);
        ASSERT_TRUE(run.started) << c.artifact;
        ASSERT_TRUE(run.exited) << c.artifact;
        EXPECT_EQ(kInitPageFailed, run.exitCode) << c.artifact;

        const std::wstring expected = std::wstring(kTracePrefix) + L"file not trusted: " +
                                      c.result + L": " + tree.Ostrel() + kDriverDll;
        const std::vector<std::wstring> lines = LinesStartingWith(run.output, kTracePrefix);
        bool found = false;
        for (const std::wstring& line : lines)
            found = found || CompareStringOrdinal(line.c_str(), -1, expected.c_str(), -1, TRUE) ==
                                 CSTR_EQUAL;
        EXPECT_TRUE(found) << c.artifact << ": expected\n" << expected << "\nin the trace\n"
                           << Joined(lines);
    }
}

TEST(Trace, WritesNothingWhileItIsOff)
{
    const wchar_t* const kOffValues[] = {nullptr, L"0", L"", L"11", L"yes"};
    for (const wchar_t* value : kOffValues) {
        ScopedEnvironment trace(kTraceVariable, value);
        StagedTree tree;
        const DebuggedRun run = RunHostWithDriver(tree, L"driver_unsigned.dll");
        const wchar_t* what = value ? value : L"(unset)";
        ASSERT_TRUE(run.started) << what;
        ASSERT_TRUE(run.exited) << what;
        EXPECT_EQ(kInitPageFailed, run.exitCode) << what;
        EXPECT_EQ(std::vector<std::wstring>{}, LinesStartingWith(run.output, kTracePrefix)) << what;
    }
}

TEST(ToolkitAssertions, BreakOnAWindowCallOnAMissingWindow)
{
    const DebuggedRun run = RunUnderDebugger(Artifact(kAssertApp), L"", L"", kRunTimeoutMs);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(0u, run.exitCode);
    const std::vector<std::wstring> lines =
        LinesStartingWith(run.output, L"toolkit: assertion failed: ");
    ASSERT_EQ(2u, lines.size()) << Joined(run.output);
    // The wrapper's name may carry the system's W for wide texts.
    EXPECT_NE(std::wstring::npos, lines[0].find(L"::IsWindow(m_hWnd) in ShowWindow")) << lines[0];
    EXPECT_NE(std::wstring::npos, lines[1].find(L"::IsWindow(m_hWnd) in SetWindowText"))
        << lines[1];
    EXPECT_EQ(2, run.breakpoints);
}

}  // namespace
