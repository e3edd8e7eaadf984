// The conditions every other test relies on: the Chinese ANSI code page and
// the Tahoma face that the page's fonts ask for.
#include <gtest/gtest.h>
#include <windows.h>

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
