#include "controls/TextLayout.h"

#include <cstdint>

namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The number of code units of the character that starts at `at`: 2 for a
// surrogate pair, else 1 (a lone surrogate counts as a character).
size_t CharLength(std::wstring_view text, size_t at)
{
    if (at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]))
        return 2;
    return 1;
}

// The offset `count` characters after `at`, or the end of the text.
size_t AdvanceCharacters(std::wstring_view text, size_t at, size_t count)
{
    for (; count > 0 && at < text.size(); --count) at += CharLength(text, at);
    return at;
}

// The length in code units of the longest prefix of `text` (not empty)
// that is at most `width` wide, cut between characters; at least the first
// character, even if that alone is wider. Widths grow with the prefix, so
// the cut is found by doubling the prefix until it is too wide and then
// halving the last step; a chunk of n characters costs about 2 log n
// measurements of at most 2n characters, whatever the length of the text.
size_t FittingPrefixLength(std::wstring_view text, const ITextMeasurer& measure, int width)
{
    const auto fits = [&](size_t end) { return measure.TextWidth(text.substr(0, end)) <= width; };

    size_t fitEnd = CharLength(text, 0);  // the first character is always taken
    if (!fits(fitEnd)) return fitEnd;
    size_t step = 1;
    for (;;) {
        if (fitEnd == text.size()) return fitEnd;
        const size_t tryEnd = AdvanceCharacters(text, fitEnd, step);
        if (!fits(tryEnd)) break;
        fitEnd = tryEnd;
        step *= 2;
    }
    // The prefix ending at fitEnd fits; `step` characters more do not (or
    // run to the end of the text, which does not fit either). Halve the
    // step, a power of two, until one character more does not fit.
    while (step > 1) {
        step /= 2;
        const size_t midEnd = AdvanceCharacters(text, fitEnd, step);
        if (fits(midEnd)) fitEnd = midEnd;
    }
    return fitEnd;
}

}  // namespace

size_t SplitText(std::wstring_view text, std::wstring_view separator,
                 std::vector<std::wstring>& pieces)
{
    if (text.empty()) return pieces.size();
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces.size();
    }
    size_t start = 0;
    for (;;) {
        const size_t found = text.find(separator, start);
        if (found == std::wstring_view::npos) {
            if (start < text.size()) pieces.emplace_back(text.substr(start));
            break;
        }
        if (found > start) pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    return pieces.size();
}

size_t WrapTextPieces(std::wstring_view text, std::wstring_view separator,
                      const ITextMeasurer& measure, int width, std::vector<std::wstring>& lines)
{
    std::vector<std::wstring> pieces;
    if (SplitText(text, separator, pieces) == 0) return lines.size();

    // Paragraphs that fit stay whole; wider ones become chunks that fit.
    std::vector<std::wstring> chunks;
    for (const std::wstring& piece : pieces) {
        if (measure.TextWidth(piece) <= width) {
            chunks.push_back(piece);
            continue;
        }
        std::wstring_view rest = piece;
        while (!rest.empty()) {
            const size_t length = FittingPrefixLength(rest, measure, width);
            chunks.emplace_back(rest.substr(0, length));
            rest.remove_prefix(length);
        }
    }

    std::wstring current;
    for (std::wstring& chunk : chunks) {
        std::wstring candidate = current.empty() ? chunk : current + L' ' + chunk;
        if (measure.TextWidth(candidate) < width) {
            current = std::move(candidate);
        } else if (current.empty()) {
            lines.push_back(std::move(candidate));
        } else {
            lines.push_back(std::move(current));
            current = std::move(chunk);
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines.size();
}

void WrapTextLines(std::wstring_view text, const ITextMeasurer& measure, int width,
                   std::vector<std::wstring>& lines)
{
    std::wstring current;
    int64_t running = 0;
    size_t at = 0;
    while (at < text.size()) {
        const bool crlf = text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n';
        if (text[at] == L'\n' || crlf) {
            if (!current.empty()) lines.push_back(std::move(current));
            current.clear();
            lines.emplace_back();
            running = 0;
            at += crlf ? 2 : 1;
            continue;
        }
        const std::wstring_view character = text.substr(at, CharLength(text, at));
        const int characterWidth = measure.TextWidth(character);
        if (running + characterWidth > width && !current.empty()) {
            lines.push_back(std::move(current));
            current.clear();
            running = 0;
        }
        current.append(character);
        running += characterWidth;
        at += character.size();
    }
    if (!current.empty()) lines.push_back(std::move(current));
}
