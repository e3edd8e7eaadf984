// Splitting and line breaking over a fake font of fixed widths, so every
// expected line can be worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/TextLayout.h"

namespace {

using Lines = std::vector<std::wstring>;

// Latin letters, digits, spaces and punctuation 7 px; CJK and other wide
// characters 12 px, a surrogate pair being one such character; 'W' 30 px,
// a glyph wider than the narrow test widths. A lone surrogate is 1 px, so
// a pair that gets split shows in the result.
class FixedWidthFont : public ITextMeasurer {
public:
    int TextWidth(std::wstring_view text) const override
    {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned c = static_cast<unsigned>(text[i]);
            const bool high = c >= 0xD800 && c <= 0xDBFF;
            const bool pair = high && i + 1 < text.size() &&
                              text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (pair) {
                width += 12;
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                width += 1;
            } else if (c == L'W') {
                width += 30;
            } else {
                width += c >= 0x2E80 ? 12 : 7;
            }
        }
        return width;
    }
};

const FixedWidthFont kFont;

std::wstring Show(const Lines& lines)
{
    std::wstring out;
    for (const std::wstring& line : lines) out += L"[" + line + L"]";
    return out;
}

// U+20000, a CJK character outside the Basic Multilingual Plane: a
// surrogate pair in UTF-16.
#define EXT_B L"\U00020000"

struct SplitCase {
    const wchar_t* text;
    const wchar_t* separator;
    Lines pieces;
};

const SplitCase kSplitCases[] = {
    {L"", L"\n", {}},
    {L"", L"", {}},
    {L"abc", L"", {L"abc"}},                      // no separator: the whole text
    {L"abc", L"\n", {L"abc"}},
    {L"one\n\ntwo", L"\n", {L"one", L"two"}},     // no empty piece between
    {L"\none\ntwo\n", L"\n", {L"one", L"two"}},   // nor at either end
    {L"\n\n\n", L"\n", {}},
    {L"局域网\n防护", L"\n", {L"局域网", L"防护"}},
    {L"a--b--", L"--", {L"a", L"b"}},             // a separator of two characters
    {L"a---b", L"--", {L"a", L"-b"}},             // found from the left
    {L"a-b", L"--", {L"a-b"}},
};

TEST(TextLayout, SplitsAtSeparators)
{
    for (const SplitCase& c : kSplitCases) {
        Lines pieces;
        EXPECT_EQ(c.pieces.size(), SplitText(c.text, c.separator, pieces)) << c.text;
        EXPECT_EQ(Show(c.pieces), Show(pieces)) << c.text;
    }
}

TEST(TextLayout, AppendsToTheListAndCountsAllOfIt)
{
    Lines lines = {L"kept"};
    EXPECT_EQ(3u, SplitText(L"a\nb", L"\n", lines));
    EXPECT_EQ(3u, SplitText(L"", L"\n", lines));
    EXPECT_EQ(4u, SplitText(L"all", L"", lines));
    EXPECT_EQ(L"[kept][a][b][all]", Show(lines));

    lines = {L"kept"};
    EXPECT_EQ(2u, WrapTextPieces(L"ab", L"\n", kFont, 100, lines));
    EXPECT_EQ(L"[kept][ab]", Show(lines));
    EXPECT_EQ(2u, WrapTextPieces(L"", L"\n", kFont, 100, lines));

    lines = {L"kept"};
    WrapTextLines(L"ab", kFont, 100, lines);
    EXPECT_EQ(L"[kept][ab]", Show(lines));
}

struct WrapCase {
    const wchar_t* text;
    int width;
    Lines lines;
};

// Paragraphs separated by line feeds. Widths: a Latin letter or a space 7,
// a CJK character 12, 'W' 30.
const WrapCase kPieceCases[] = {
    {L"", 100, {}},
    {L"\n\n", 100, {}},
    {L"ab\ncd", 100, {L"ab cd"}},                    // short paragraphs share a line
    {L"ab\n\ncd", 36, {L"ab cd"}},                   // 35 wide, narrower than 36
    {L"ab\ncd", 35, {L"ab", L"cd"}},                 // as wide as the line: no
    {L"abcdefgh\nxy", 30, {L"abcd", L"efgh", L"xy"}},  // 56 wide: cut at 28
    {L"abcd", 28, {L"abcd"}},                        // a chunk as wide as the line
    {L"abcd\nxy", 28, {L"abcd", L"xy"}},             // ... stands alone
    {L"W", 20, {L"W"}},                              // one character wider than the line
    {L"aWb", 20, {L"a", L"W", L"b"}},
    {L"ab", 0, {L"a", L"b"}},                        // no width: one character a line
    {L"ab", -5, {L"a", L"b"}},
    {L"局域网ARP防护", 50, {L"局域网AR", L"P防护"}},  // mixed: 36 + 14 = 50 fits a chunk
    {L"局域网\nARP", 65, {L"局域网 ARP"}},            // 36 + 7 + 21 = 64
    {L"局域网\nARP", 64, {L"局域网", L"ARP"}},
    {EXT_B EXT_B EXT_B, 30, {EXT_B EXT_B, EXT_B}},   // pairs are never cut apart
    {EXT_B, 5, {EXT_B}},
};

TEST(TextLayout, WrapsParagraphsIntoLines)
{
    for (const WrapCase& c : kPieceCases) {
        Lines lines;
        EXPECT_EQ(c.lines.size(), WrapTextPieces(c.text, L"\n", kFont, c.width, lines))
            << c.text << " at " << c.width;
        EXPECT_EQ(Show(c.lines), Show(lines)) << c.text << " at " << c.width;
    }
}

// Character by character; line feeds give empty lines of their own.
const WrapCase kLineCases[] = {
    {L"", 100, {}},
    {L"a\nb", 100, {L"a", L"", L"b"}},
    {L"a\n\nb", 100, {L"a", L"", L"", L"b"}},
    {L"\n", 100, {L""}},
    {L"ab\n", 100, {L"ab", L""}},
    {L"a\r\nb", 100, {L"a", L"", L"b"}},             // CR LF is one break
    {L"a\rb", 100, {L"a\rb"}},                       // a lone CR is a character
    {L"abc", 14, {L"ab", L"c"}},                     // 14 is not more than 14
    {L"abc", 13, {L"a", L"b", L"c"}},
    {L"W", 20, {L"W"}},                              // wider than the line
    {L"aWa", 20, {L"a", L"W", L"a"}},
    {L"ab", 0, {L"a", L"b"}},
    {L"ab", -5, {L"a", L"b"}},
    {L"局域ARP", 30, {L"局域", L"ARP"}},             // 24 + 7 > 30
    {L"a b c", 21, {L"a b", L" c"}},                 // spaces are characters too
    {L"防护\nARP攻击", 40, {L"防护", L"", L"ARP攻", L"击"}},
    {L"a" EXT_B, 15, {L"a", EXT_B}},                 // 7 + 12 > 15, pair kept whole
};

TEST(TextLayout, WrapsCharacterByCharacter)
{
    for (const WrapCase& c : kLineCases) {
        Lines lines;
        WrapTextLines(c.text, kFont, c.width, lines);
        EXPECT_EQ(Show(c.lines), Show(lines)) << c.text << " at " << c.width;
    }
}

}  // namespace
