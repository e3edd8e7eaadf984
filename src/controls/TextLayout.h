// Line breaking of the texts that the page and its popups paint, free of any
// device context: widths come from an ITextMeasurer, so the same logic runs
// with a font (TextMeasure.h) and with a fixed-width fake in tests.
// Compiles natively too.
//
// Every function appends to the list it is given and never splits a UTF-16
// surrogate pair: a character outside the Basic Multilingual Plane is
// measured, cut and kept as one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The width in pixels of a text drawn on one line.
class ITextMeasurer {
public:
    virtual int TextWidth(std::wstring_view text) const = 0;

protected:
    ~ITextMeasurer() = default;
};

// Appends the non-empty pieces of `text` between occurrences of `separator`
// to `pieces`. An empty separator makes the whole (non-empty) text one
// piece. Returns the size of `pieces` afterwards.
size_t SplitText(std::wstring_view text, std::wstring_view separator,
                 std::vector<std::wstring>& pieces);

// Breaks `text` into display lines at most about `width` pixels wide and
// appends them to `lines`; returns the size of `lines` afterwards.
// The text is split into paragraphs at `separator` (SplitText); a paragraph
// wider than the width is first cut into chunks, each the longest prefix
// that fits (a single character wider than the width is a chunk of its
// own). Paragraphs and chunks are then joined in order, a space between
// two on the same line, while the joined line stays narrower than the
// width. A chunk exactly as wide as the width stands on a line of its own.
size_t WrapTextPieces(std::wstring_view text, std::wstring_view separator,
                      const ITextMeasurer& measure, int width, std::vector<std::wstring>& lines);

// Breaks `text` into display lines character by character and appends them
// to `lines`. A line feed ends the current line (if it holds anything) and
// adds one empty line of its own; a carriage return just before a line feed
// belongs to the line break. Within a paragraph the widths of the
// characters are added up one by one; the character that makes the sum
// exceed `width` starts the next line. A character wider than the width
// stands on a line of its own. There is no word wrapping.
void WrapTextLines(std::wstring_view text, const ITextMeasurer& measure, int width,
                   std::vector<std::wstring>& lines);
