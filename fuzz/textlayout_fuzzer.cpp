// The line breaking of the painted texts over a fake font: every character
// has a width of its own (zero included), widths add up along a text.
// Input: one byte of line width, one byte choosing the separator, the text
// as UTF-16 units.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "controls/TextLayout.h"

namespace {

class FakeFont : public ITextMeasurer {
public:
    int TextWidth(std::wstring_view text) const override
    {
        int width = 0;
        for (wchar_t c : text) width += Width(c);
        return width;
    }
    static int Width(wchar_t c) { return static_cast<int>(static_cast<unsigned>(c) % 13); }
};

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether the text is one character: one unit, or one surrogate pair.
bool IsOneCharacter(const std::wstring& text)
{
    return text.size() == 1 || (text.size() == 2 && IsHigh(text[0]) && IsLow(text[1]));
}

// The text without the separators, found left to right without overlap.
std::wstring WithoutSeparators(const std::wstring& text, const std::wstring& separator)
{
    if (separator.empty()) return text;
    std::wstring out;
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, separator.size(), separator) == 0) {
            at += separator.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::wstring WithoutSpaces(std::wstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
    return text;
}

std::wstring Joined(const std::vector<std::wstring>& parts)
{
    std::wstring out;
    for (const std::wstring& p : parts) out += p;
    return out;
}

const wchar_t* const kSeparators[] = {L"\n", L"", L"\r\n", L" ", L"ab", L"aa"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int width = static_cast<int>(data[0]) - 16;  // some widths are zero or below
    const std::wstring separator = kSeparators[data[1] % (sizeof kSeparators / sizeof *kSeparators)];
    const std::wstring text = fuzz::Utf16Units(data + 2, size - 2);
    const FakeFont font;

    // SplitText: no empty piece, nothing lost but the separators.
    std::vector<std::wstring> pieces{L"kept"};
    const size_t pieceCount = SplitText(text, separator, pieces);
    FUZZ_CHECK(pieceCount == pieces.size() && pieces.front() == L"kept");
    pieces.erase(pieces.begin());
    for (const std::wstring& piece : pieces) FUZZ_CHECK(!piece.empty());
    FUZZ_CHECK(Joined(pieces) == WithoutSeparators(text, separator));

    // WrapTextPieces: the pieces' characters in order, joined by spaces
    // only; a line wider than the width holds a single character.
    std::vector<std::wstring> lines{L"kept"};
    const size_t lineCount = WrapTextPieces(text, separator, font, width, lines);
    FUZZ_CHECK(lineCount == lines.size() && lines.front() == L"kept");
    lines.erase(lines.begin());
    for (const std::wstring& line : lines) {
        FUZZ_CHECK(!line.empty());
        if (font.TextWidth(line) > width) FUZZ_CHECK(IsOneCharacter(line));
    }
    FUZZ_CHECK(WithoutSpaces(Joined(lines)) == WithoutSpaces(Joined(pieces)));
    FUZZ_CHECK(lines.size() <= Joined(pieces).size());

    // WrapTextLines: every character but the line breaks, in order; a line
    // over the width holds a single character.
    std::vector<std::wstring> wrapped;
    WrapTextLines(text, font, width, wrapped);
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') continue;
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        plain += text[i];
    }
    FUZZ_CHECK(Joined(wrapped) == plain);
    for (size_t i = 0; i < wrapped.size(); ++i) {
        const std::wstring& line = wrapped[i];
        // A line feed's own empty line is the only empty one.
        if (!line.empty() && font.TextWidth(line) > width) FUZZ_CHECK(IsOneCharacter(line));
        // A surrogate pair is never cut between two lines.
        if (!line.empty() && IsHigh(line.back()) && i + 1 < wrapped.size() &&
            !wrapped[i + 1].empty())
            FUZZ_CHECK(!IsLow(wrapped[i + 1].front()));
    }
    return 0;
}
