// What the other tests rely on: the Chinese ANSI code page, the Tahoma face
// that the page's fonts ask for, and the leak check of the long runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ResourceCounts.h"

TEST(TestRig, RunsUnderTheChineseAnsiCodePage)
{
    EXPECT_EQ(936u, GetACP()) << "LANG=zh_CN.UTF-8 needs the zh_CN.UTF-8 locale generated";
}

TEST(TestRig, DrawsChineseTextInTahoma)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ old = SelectObject(dc, font);
    // A glyph index of 0xFFFF means the face (with its linked fonts) has none.
    WORD glyphs[2] = {};
    GetGlyphIndicesW(dc, L"防护", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_NE(0xFFFF, glyphs[0]);
    EXPECT_NE(0xFFFF, glyphs[1]);
}

// The leak check that the page's long-run tests rely on: one object kept
// per round is a leak; one object made once, late, is not.
TEST(TestRig, LeakCheckTellsAGrowingLeakFromALateOneOff)
{
    std::vector<HBRUSH> kept;
    EXPECT_NE("", uitest::LeakAcrossBatches([&] {
        for (int i = 0; i < 5; ++i) kept.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    }));
    int rounds = 0;
    EXPECT_EQ("", uitest::LeakAcrossBatches([&] {
        if (++rounds == 2) kept.push_back(CreateSolidBrush(RGB(0, 0, 1)));
    }));
    std::vector<HANDLE> events;
    EXPECT_NE("", uitest::LeakAcrossBatches([&] { events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }));
    for (HBRUSH brush : kept) DeleteObject(brush);
    // Each kind of handle goes back its own way: an event handle handed to
    // DeleteObject may name some live GDI object of the process.
    for (HANDLE event : events) CloseHandle(event);
}
