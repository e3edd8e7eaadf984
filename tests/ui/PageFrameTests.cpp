// The page DLL as a host sees it: exports, start-up, the driver-control
// library, page creation and take-down, from a staged install tree.
#include <gtest/gtest.h>
#include <windows.h>

#include "PageLibrary.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "UiTest.h"
#include "res/resource.h"

using namespace uitest;

namespace {

// Checks the page DLL purely through its exports, loading a staged copy from a bin folder with the
// driver-control library in a sibling ostrel folder. A typical test stages the files, loads the
// module, calls InitPage, then CreatePage, and ends with UnInitPage. The return values tell
// whether a step was accepted, while GetModuleHandleW and IsWindow show what it left behind. Some
// tests leave out or repeat a step on purpose, or stage an unfit library, to pin down the
// refusals.
const wchar_t kPageDll[] = L"Norvakarpfw.dll";
const wchar_t kDriverDll[] = L"Norvakwebpro.dll";

// bin\Norvakarpfw.dll beside ostrel\Norvakwebpro.dll, as installed.
class StagedPage : public testing::Test {
protected:
    // Only the page DLL is staged for every test. The driver library is left to StageDriver, so
    // that a test can also run with none beside the module.
    void SetUp() override { ASSERT_FALSE(tree.Copy(kPageDll, tree.Bin()).empty()); }

    // Whatever the artifact is called, it lands under the name in kDriverDll:
    // Norvakwebpro_noget.dll, say, becomes ostrel\Norvakwebpro.dll. A null ini writes no state
    // file. A failed ASSERT in here returns from this helper only, and the calling test runs on.
    void StageDriver(const wchar_t* artifact = kDriverDll, const wchar_t* ini = nullptr)
    {
        ASSERT_FALSE(tree.Copy(artifact, tree.Ostrel(), kDriverDll).empty()) << artifact;
        if (ini) {
            ASSERT_TRUE(tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", ini));
        }
    }

    std::wstring DriverPath() const { return tree.Ostrel() + kDriverDll; }
    // Asking by full path means a library of the same name loaded from another folder does not
    // count. GetModuleHandleW adds no reference, so the check cannot keep the library loaded and
    // spoil a later unload check.
    bool DriverLoaded() const { return GetModuleHandleW(DriverPath().c_str()) != nullptr; }

    StagedTree tree;
};

struct ExportCase {
    WORD ordinal;
    const char* name;
};

const ExportCase kExports[] = {
    {1, "CreatePage"},
    {2, "InitPage"},
    {3, "UnInitPage"},
    {4, "IsSupported"},
};

// The export directory of a loaded module.
const IMAGE_EXPORT_DIRECTORY* ExportDirectory(HMODULE module)
{
    // A module handle is the address the image is mapped at, so the headers can be read in place
    // and the directory's relative address is simply added to it. The 32-bit header layout is
    // assumed: in a 64-bit module the data directory lies at another offset. The module must have
    // an export directory, since an absent one is not detected.
    auto base = reinterpret_cast<const BYTE*>(module);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    return reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
}

TEST_F(StagedPage, ExportsExactlyFourUndecoratedNamesWithTheirOrdinals)
{
    PageLibrary page(tree.Bin() + kPageDll);
    ASSERT_TRUE(page.IsLoaded());

    const IMAGE_EXPORT_DIRECTORY* exports = ExportDirectory(page.Handle());
    // Base 1 with four functions gives ordinals 1 to 4 without a gap. As many names as functions,
    // together with the four lookups below, leaves no room for a further name.
    EXPECT_EQ(4u, exports->NumberOfFunctions);
    EXPECT_EQ(4u, exports->NumberOfNames);
    EXPECT_EQ(1u, exports->Base);
    for (const ExportCase& c : kExports) {
        FARPROC byName = GetProcAddress(page.Handle(), c.name);
        EXPECT_NE(nullptr, byName) << c.name;
        // Lookup by name and by ordinal must reach the same address, so swapping two ordinals
        // would fail here even though all the names still exist.
        EXPECT_EQ(byName, GetProcAddress(page.Handle(), MAKEINTRESOURCEA(c.ordinal))) << c.name;
    }
    // CreatePage@4 is the stdcall-decorated form, with 4 bytes of arguments; a host looking up the
    // plain name would miss it.
    EXPECT_EQ(nullptr, GetProcAddress(page.Handle(), "CreatePage@4"));
}

TEST_F(StagedPage, InitPageLoadsTheLibraryFromTheFolderBesideTheModuleFolder)
{
    StageDriver();
    PageLibrary page(tree.Bin() + kPageDll);
    ASSERT_TRUE(page.IsLoaded());
    ASSERT_EQ(1, page.InitPage());
    EXPECT_TRUE(DriverLoaded());
    page.UnInitPage();
    EXPECT_FALSE(DriverLoaded());
}

// Every way the library can be unfit: InitPage and IsSupported say 0 and
// the page cannot be created.
struct UnfitDriverCase {
    // Streamed into the failure messages to tell which case of the loop failed.
    const wchar_t* what;
    const wchar_t* artifact;  // nullptr: no library at all
    const wchar_t* ini;
};

const UnfitDriverCase kUnfitDrivers[] = {
    {L"missing", nullptr, nullptr},
    {L"declares itself unsupported", kDriverDll, L"[driver]\r\nsupported=0\r\n"},
    {L"lacks GetArpState", L"Norvakwebpro_noget.dll", nullptr},
    {L"unsigned", L"driver_unsigned.dll", nullptr},
    {L"changed after signing", L"driver_flipped.dll", nullptr},
    {L"self-signed", L"driver_selfsigned.dll", nullptr},
    {L"signed by an untrusted CA", L"driver_untrustedca.dll", nullptr},
    {L"signed without code-signing usage", L"driver_nocodesign.dll", nullptr},
    {L"signed under another name", L"driver_othername.dll", nullptr},
};

TEST(PageFrame, RefusesAnUnfitDriverControlLibrary)
{
    for (const UnfitDriverCase& c : kUnfitDrivers) {
        // A new tree for each case keeps the previous case's library and ini out of this one. The
        // EXPECT checks let the remaining cases run after a failure, while a failed ASSERT ends
        // the whole test.
        StagedTree tree;
        ASSERT_FALSE(tree.Copy(kPageDll, tree.Bin()).empty());
        if (c.artifact) {
            ASSERT_FALSE(tree.Copy(c.artifact, tree.Ostrel(), kDriverDll).empty()) << c.artifact;
        }
        if (c.ini) {
            ASSERT_TRUE(tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", c.ini));
        }

        TestParent parent(300, 200);
        {
            PageLibrary page(tree.Bin() + kPageDll);
            ASSERT_TRUE(page.IsLoaded());
            EXPECT_EQ(0, page.IsSupported()) << c.what;
            EXPECT_EQ(0, page.InitPage()) << c.what;
            EXPECT_EQ(nullptr, page.CreatePage(parent)) << c.what;
            // A refused library must not stay loaded either; returning 0 alone is not enough.
            EXPECT_EQ(nullptr, GetModuleHandleW((tree.Ostrel() + kDriverDll).c_str())) << c.what;
            page.UnInitPage();
        }
    }
}

TEST_F(StagedPage, AcceptsALibraryWithoutTheUpgradeQuery)
{
    StageDriver(L"Norvakwebpro_noupdate.dll");
    PageLibrary page(tree.Bin() + kPageDll);
    EXPECT_EQ(1, page.IsSupported());
    EXPECT_EQ(1, page.InitPage());
    page.UnInitPage();
}

TEST_F(StagedPage, CreatesAChildPageSizedToTheParentsClientArea)
{
    StageDriver();
    TestParent parent(600, 400);
    PageLibrary page(tree.Bin() + kPageDll);
    ASSERT_EQ(1, page.InitPage());
    HWND hwnd = page.CreatePage(parent);
    ASSERT_NE(nullptr, hwnd);

    EXPECT_EQ(parent.hwnd(), GetParent(hwnd));
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The rectangle is passed as two points, turning screen coordinates into the parent's client
    // coordinates. Left and top of 0 then mean the page starts at the client area's corner,
    // wherever the parent stands on the screen.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(600, rc.right - rc.left);
    EXPECT_EQ(400, rc.bottom - rc.top);

    page.UnInitPage();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DriverLoaded());
}

TEST_F(StagedPage, CreatePageWithoutInitPageGivesNull)
{
    TestParent parent(200, 100);
    PageLibrary page(tree.Bin() + kPageDll);
    EXPECT_EQ(nullptr, page.CreatePage(parent));
    page.UnInitPage();  // nothing to take down
}

TEST_F(StagedPage, ASecondInitPageKeepsThePageAndItsWindow)
{
    StageDriver();
    TestParent parent(300, 200);
    PageLibrary page(tree.Bin() + kPageDll);
    ASSERT_EQ(1, page.InitPage());
    HWND hwnd = page.CreatePage(parent);
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(1, page.InitPage());
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(hwnd, page.CreatePage(parent));
    page.UnInitPage();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DriverLoaded());  // the second InitPage took no second reference
}

TEST_F(StagedPage, IsSupportedLeavesNothingLoadedAndKeepsAnExistingPage)
{
    StageDriver();
    PageLibrary page(tree.Bin() + kPageDll);
    EXPECT_EQ(1, page.IsSupported());
    EXPECT_FALSE(DriverLoaded());

    TestParent parent(300, 200);
    ASSERT_EQ(1, page.InitPage());
    HWND hwnd = page.CreatePage(parent);
    EXPECT_EQ(1, page.IsSupported());
    // The query has to balance its own use of the library: giving up one reference too many would
    // unload it from under the living page.
    EXPECT_TRUE(DriverLoaded());
    EXPECT_TRUE(IsWindow(hwnd));
    page.UnInitPage();
}

// A module folder so deep that the library's path does not fit: InitPage
// must fail, and must not load a file named by the path cut to the limit.
TEST(PageFrame, APathBeyondTheLimitFailsWithoutLoadingACutName)
{
    StagedTree tree;
    // bin folder of 242 characters: the page DLL's path has 258, the
    // library's path 262, which cut to 259 would be "...\Norvakwebpro.".
    const size_t rootLength = tree.Root().size();
    // Keeps the unsigned subtraction below from wrapping and leaves at least seven characters for
    // the padding folder's name.
    ASSERT_LT(rootLength + 10, 242u);
    // The padding brings deep to 239 characters with its final backslash. Adding "bin\" gives 243,
    // or 242 without the last backslash, and "ostrel\" gives 246, still short enough for
    // CreateDirectoryW, whose limit is lower than that for files.
    const std::wstring deep = tree.Root() + std::wstring(242 - rootLength - 4, L'd') + L"\\";
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    const std::wstring bin = deep + L"bin\\";
    const std::wstring ostrel = deep + L"ostrel\\";
    ASSERT_TRUE(CreateDirectoryW(bin.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(ostrel.c_str(), nullptr));
    ASSERT_EQ(242u, bin.size() - 1);
    // 259 characters and the terminating null fill MAX_PATH (260) exactly. The full path is 246 +
    // 16 = 262, so the cut drops just "dll".
    const std::wstring cut = (ostrel + kDriverDll).substr(0, 259);
    // A genuine driver library is put at the cut name, so code that shortened the path would find
    // a file there to load, and the checks below would notice.
    ASSERT_TRUE(CopyFileW(Artifact(kDriverDll).c_str(), cut.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Artifact(kPageDll).c_str(), (bin + kPageDll).c_str(), FALSE));

    PageLibrary page(bin + kPageDll);
    ASSERT_TRUE(page.IsLoaded());
    EXPECT_EQ(0, page.IsSupported());
    EXPECT_EQ(0, page.InitPage());
    EXPECT_EQ(nullptr, GetModuleHandleW(cut.c_str()));
    page.UnInitPage();
}

TEST_F(StagedPage, HundredCyclesLeakNoObjectsOrHandles)
{
    StageDriver();
    TestParent parent(400, 300);
    PageLibrary page(tree.Bin() + kPageDll);
    // Returns whether a live page was made and taken down.
    auto cycle = [&] {
        const int initialised = page.InitPage();
        EXPECT_EQ(1, initialised);
        HWND hwnd = initialised == 1 ? page.CreatePage(parent) : nullptr;
        EXPECT_NE(nullptr, hwnd);
        if (!hwnd) return false;
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        PumpPending();
        // A live page: the introduction with its enable button.
        const bool live = GetWindowLongW(GetDlgItem(hwnd, IDC_BTN_ENABLE), GWL_STYLE) & WS_VISIBLE;
        // The style bit is read instead of calling IsWindowVisible, which would also depend on the
        // parents being visible.
        EXPECT_TRUE(live);
        page.UnInitPage();
        PumpPending();
        return live && !IsWindow(hwnd);
    };
    // The first uses load fonts, themes, the skin and the like once, in the warm-up.
    EXPECT_EQ("", LeakAcrossBatches({25, 25}, [&](int cycles) {
        int done = 0;
        // Stops at the first failure, so a broken page is not reported once per cycle. The count
        // returned covers only the cycles that had a live page and saw its window destroyed.
        for (int i = 0; i < cycles && !HasFailure(); ++i) done += cycle() ? 1 : 0;
        return done;
    }));
}

}  // namespace
