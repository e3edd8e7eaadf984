// Icons, descriptions and versions of real files, and the pinyin form of
// names under the rig's Chinese code page. The files are identity_fixture.dll
// (a version resource and a blue icon) and identity_fixture_plain.dll (the
// same library without resources); the fallback icon is the page module's own,
// from a staged copy of the module.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "UiTest.h"
#include "Staging.h"
#include "res/resource.h"
#include "system/ProgramIdentity.h"

namespace {

constexpr UINT kFallbackIconId = IDI_PROGRAM;
constexpr uint32_t kFileIconColour = 0x1E64C8;  // 0x00RRGGBB of identity_file.ico
constexpr uint32_t kBackground = 0xFF00FF;

const wchar_t kFixture[] = L"identity_fixture.dll";
const wchar_t kPlainFixture[] = L"identity_fixture_plain.dll";

std::wstring FixturePath(const wchar_t* name)
{
    return uitest::Artifact(name);
}

// An icon's size and the colour it paints in its middle over magenta.
struct IconLook {
    int width = 0;
    int height = 0;
    uint32_t middle = 0;
    std::vector<uint32_t> pixels;
};

IconLook LookAt(HICON icon)
{
    IconLook look;
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info)) return look;
    BITMAP bm = {};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    look.width = bm.bmWidth;
    look.height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);

    const uitest::Capture drawn = uitest::Render(look.width, look.height, [&](HDC dc) {
        DrawIconEx(dc, 0, 0, icon, look.width, look.height, 0, nullptr, DI_NORMAL);
    }, kBackground);
    if (!drawn.pixels.empty()) look.middle = drawn.At(look.width / 2, look.height / 2);
    look.pixels = drawn.pixels;
    return look;
}

// The page module's icon for a program without one, at a size, as the
// module's resources hold it.
IconLook ModuleFallbackLook(int size)
{
    HICON icon = static_cast<HICON>(LoadImageW(popuptest::UsePageModuleResources(),
                                               MAKEINTRESOURCEW(kFallbackIconId), IMAGE_ICON,
                                               size, size, LR_DEFAULTCOLOR));
    if (!icon) return IconLook();
    IconLook look = LookAt(icon);
    DestroyIcon(icon);
    return look;
}

class ProgramIcon : public testing::Test {
protected:
    void SetUp() override
    {
        // The fallback icon is a resource of the page module, loaded as a host loads it.
        ASSERT_TRUE(popuptest::UsePageModuleResources()) << "the staged page module does not load";
    }
};

enum class Expect { FileIcon, FallbackIcon, ShellIcon, NoIcon };

struct IconCase {
    const wchar_t* path;  // a fixture name, or a literal path when not one
    bool fixture;
    int size;
    UINT fallback;
    Expect expect;
};

const IconCase kIconCases[] = {
    {kFixture, true, 32, kFallbackIconId, Expect::FileIcon},
    {kFixture, true, 16, kFallbackIconId, Expect::FileIcon},
    {kFixture, true, 32, 0, Expect::FileIcon},
    // No icon in the file: the shell's icon for its type.
    {kPlainFixture, true, 32, kFallbackIconId, Expect::ShellIcon},
    {L"C:\\nowhere\\missing.exe", false, 32, 0, Expect::ShellIcon},
    // No file to look at.
    {L"", false, 32, kFallbackIconId, Expect::FallbackIcon},
    {L"", false, 16, kFallbackIconId, Expect::FallbackIcon},
    {L"", false, 32, 0, Expect::NoIcon},
    {L"未知程序", false, 32, kFallbackIconId, Expect::FallbackIcon},
    {L"未知程序", false, 32, 0, Expect::NoIcon},
};

TEST_F(ProgramIcon, ComesFromTheFileTheShellOrTheFallback)
{
    // A file named like the unknown program, with the file icon, in the
    // current folder: the name must not lead to it.
    uitest::StagedTree tree;
    ASSERT_FALSE(tree.Copy(kFixture, tree.Root(), L"未知程序").empty());
    wchar_t savedFolder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, savedFolder);
    ASSERT_TRUE(SetCurrentDirectoryW(tree.Root().c_str()));

    for (const IconCase& c : kIconCases) {
        const std::wstring path = c.fixture ? FixturePath(c.path) : std::wstring(c.path);
        SCOPED_TRACE(testing::Message() << "path \"" << path << "\" size " << c.size
                                        << " fallback " << c.fallback);
        HICON icon = GetProgramIcon(path.c_str(), c.size, popuptest::UsePageModuleResources(), c.fallback);
        if (c.expect == Expect::NoIcon) {
            EXPECT_EQ(nullptr, icon);
            continue;
        }
        ASSERT_NE(nullptr, icon);
        const IconLook look = LookAt(icon);
        switch (c.expect) {
        case Expect::FileIcon:
            EXPECT_EQ(kFileIconColour, look.middle);
            EXPECT_EQ(c.size, look.width);
            EXPECT_EQ(c.size, look.height);
            break;
        case Expect::FallbackIcon: {
            const IconLook fallback = ModuleFallbackLook(c.size);
            ASSERT_FALSE(fallback.pixels.empty());
            EXPECT_EQ(fallback.pixels, look.pixels);
            EXPECT_EQ(c.size, look.width);
            EXPECT_EQ(c.size, look.height);
            break;
        }
        default:
            EXPECT_NE(kFileIconColour, look.middle);
            EXPECT_NE(ModuleFallbackLook(look.width).pixels, look.pixels);
            EXPECT_GT(look.width, 0);
            break;
        }
        DestroyIcon(icon);
    }
    SetCurrentDirectoryW(savedFolder);
}

struct DescriptionCase {
    size_t capacity;
    const wchar_t* text;
};

// The first translation names the Chinese block; the English one comes second.
const DescriptionCase kDescriptionCases[] = {
    {200, L"身份测试库"}, {6, L"身份测试库"}, {5, L"身份测试"}, {2, L"身"}, {1, L""},
};

TEST(FileVersionInfo, DescriptionComesFromTheFirstTranslation)
{
    const std::wstring path = FixturePath(kFixture);
    for (const DescriptionCase& c : kDescriptionCases) {
        wchar_t buffer[210];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_TRUE(GetFileDescription(path.c_str(), buffer, c.capacity)) << c.capacity;
        EXPECT_EQ(std::wstring(c.text), std::wstring(buffer)) << c.capacity;
        for (size_t i = c.capacity; i < 210; ++i) {
            ASSERT_EQ(L'#', buffer[i]) << "unit " << i << " written for capacity " << c.capacity;
        }
    }
}

TEST(FileVersionInfo, FilesWithoutOneLeaveTheOutputsAlone)
{
    const std::wstring paths[] = {FixturePath(kPlainFixture), L"C:\\nowhere\\missing.dll", L""};
    for (const std::wstring& path : paths) {
        wchar_t buffer[16] = L"before";
        EXPECT_FALSE(GetFileDescription(path.c_str(), buffer, 16)) << path;
        EXPECT_EQ(std::wstring(L"before"), std::wstring(buffer)) << path;

        DWORD high = 0xDEADBEEF;
        DWORD low = 0xFEEDFACE;
        EXPECT_FALSE(GetFileVersion(path.c_str(), &high, &low)) << path;
        EXPECT_EQ(0xDEADBEEFu, high) << path;
        EXPECT_EQ(0xFEEDFACEu, low) << path;
    }
    // No room at all is no answer either.
    wchar_t buffer[4] = L"abc";
    EXPECT_FALSE(GetFileDescription(FixturePath(kFixture).c_str(), buffer, 0));
    EXPECT_EQ(std::wstring(L"abc"), std::wstring(buffer));
}

TEST(FileVersionInfo, VersionIsTheFileVersion)
{
    DWORD high = 0;
    DWORD low = 0;
    ASSERT_TRUE(GetFileVersion(FixturePath(kFixture).c_str(), &high, &low));
    EXPECT_EQ(0x0003000Eu, high);  // 3.14
    EXPECT_EQ(0x06380041u, low);   // 1592.65
    EXPECT_TRUE(GetFileVersion(FixturePath(kFixture).c_str(), nullptr, nullptr));
}

// The stand-ins carry version resources of their own, each with a version
// number of its own, so a description or version read from the wrong file
// shows. signed_fixture.dll is a test library built without one.
struct StandInCase {
    const wchar_t* file;
    const wchar_t* description;  // null: the file has no version resource
    DWORD high;
    DWORD low;
};

const StandInCase kStandInCases[] = {
    {L"Norvakwebpro.dll", L"Norvak局域网防护驱动控制", 0x00030002, 0x00000076},           // 3.2.0.118
    {L"Norvakwebpro_noupdate.dll", L"Norvak局域网防护驱动控制", 0x00030002, 0x00000076},  // 3.2.0.118
    {L"Norvakwebpro_noget.dll", L"Norvak局域网防护驱动控制", 0x00030002, 0x00000076},     // 3.2.0.118
    {L"Norvaktray.exe", L"Norvak托盘程序", 0x00030002, 0x00000039},                       // 3.2.0.57
    {L"host.exe", L"Norvak局域网防护演示宿主", 0x00010000, 0x00000004},                   // 1.0.0.4
    {L"signed_fixture.dll", nullptr, 0, 0},
};

TEST(FileVersionInfo, StandInsCarryTheirOwnDescriptionAndVersion)
{
    for (const StandInCase& c : kStandInCases) {
        const std::wstring path = FixturePath(c.file);
        SCOPED_TRACE(testing::Message() << "file " << path);
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));

        wchar_t buffer[64] = L"before";
        DWORD high = 0xDEADBEEF;
        DWORD low = 0xFEEDFACE;
        const bool hasVersion = c.description != nullptr;
        EXPECT_EQ(hasVersion, GetFileDescription(path.c_str(), buffer, 64));
        EXPECT_EQ(hasVersion, GetFileVersion(path.c_str(), &high, &low));
        if (hasVersion) {
            EXPECT_EQ(std::wstring(c.description), std::wstring(buffer));
            EXPECT_EQ(c.high, high);
            EXPECT_EQ(c.low, low);
        } else {
            EXPECT_EQ(std::wstring(L"before"), std::wstring(buffer));
            EXPECT_EQ(0xDEADBEEFu, high);
            EXPECT_EQ(0xFEEDFACEu, low);
        }
    }
}

struct PinyinCase {
    const wchar_t* text;
    bool firstUpper, whole, restUpper;
    const wchar_t* separator;
    bool wrote;
    const wchar_t* result;
};

const PinyinCase kChinesePinyinCases[] = {
    {L"工具.exe", false, true, false, nullptr, true, L"gongju.exe"},
    {L"ab工具.exe", false, true, false, nullptr, true, L"abgongju.exe"},
    {L"工具.exe", true, false, false, nullptr, true, L"GJ.exe"},
    {L"中国", true, true, false, L" ", true, L"Zhong Guo"},
    {L"亍廿.exe", false, true, false, nullptr, true, L"chunian.exe"},  // level 2
    {L"驴", true, true, true, nullptr, true, L"LV"},
    // Characters without a syllable add nothing and disturb nothing after
    // them: full-width "！", a GBK-only hanzi, an accented letter (a GB
    // symbol pair), one outside the code page.
    {L"！x", false, true, false, nullptr, true, L"x"},
    {L"丂x", false, true, false, nullptr, true, L"x"},
    {L"é1", false, true, false, nullptr, true, L"1"},
    {L"\U0001F600x", false, true, false, nullptr, true, L"x"},
    {L"！", false, true, false, nullptr, false, L""},
    {nullptr, false, true, false, nullptr, false, L""},
};

// Another code page has no syllables: the hanzi are dropped and what it holds
// as single ASCII bytes remains.
const PinyinCase kWesternPinyinCases[] = {
    {L"ab工具.exe", false, true, false, L" ", true, L"ab.exe"},
    {L"工具", false, true, false, nullptr, false, L""},
    {L"café.exe", false, true, false, nullptr, true, L"caf.exe"},
};

// One case through ToPinyinInCodePage, or through ToPinyin (the system's
// code page) when codePage is 0.
void ExpectPinyin(UINT codePage, const PinyinCase& c)
{
    wchar_t out[100];
    std::fill(std::begin(out), std::end(out), L'#');
    const bool wrote =
        codePage ? ToPinyinInCodePage(codePage, c.text, out, sizeof(out), c.firstUpper, c.whole,
                                      c.restUpper, c.separator)
                 : ToPinyin(c.text, out, sizeof(out), c.firstUpper, c.whole, c.restUpper, c.separator);
    EXPECT_EQ(c.wrote, wrote) << codePage << ": " << c.result;
    EXPECT_EQ(std::wstring(c.result), std::wstring(out)) << codePage;
}

// The system's ANSI code page decides: the Chinese one gives syllables,
// every other one none (the rig runs this under 936, 65001 and 1252).
TEST(ToPinyin, FollowsTheSystemCodePage)
{
    const UINT acp = GetACP();
    ASSERT_TRUE(acp == kChineseCodePage || acp == CP_UTF8 || acp == 1252) << acp;
    if (acp == kChineseCodePage)
        for (const PinyinCase& c : kChinesePinyinCases) ExpectPinyin(0, c);
    else
        for (const PinyinCase& c : kWesternPinyinCases) ExpectPinyin(0, c);
}

TEST(ToPinyin, CutsTheNameAtTheWhitelistBuffer)
{
    const std::wstring name = std::wstring(120, L'a') + L"工具.exe";
    wchar_t out[100];  // 200 bytes
    ASSERT_TRUE(ToPinyin(name.c_str(), out, sizeof(out), false, true, false, nullptr));
    EXPECT_EQ(std::wstring(99, L'a'), std::wstring(out));
}

// Whatever the system's code page, each code page gives what it holds:
// syllables only under the Chinese one; under the Western and the UTF-8
// code pages the hanzi are dropped and the ASCII remains.
TEST(ToPinyin, EachCodePageGivesWhatItHolds)
{
    for (const PinyinCase& c : kChinesePinyinCases) ExpectPinyin(kChineseCodePage, c);
    for (UINT codePage : {1252u, static_cast<UINT>(CP_UTF8)})
        for (const PinyinCase& c : kWesternPinyinCases) ExpectPinyin(codePage, c);
}

}  // namespace
