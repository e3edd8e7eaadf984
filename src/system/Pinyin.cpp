/*
 * Turns GB2312 bytes into pinyin by walking the text once, one byte or one byte pair at a time. A
 * pair becomes a number that is searched for in two sorted tables, the found syllable is copied to
 * a small local buffer, its letter case is set there, and the result goes through a bounded writer
 * into the caller's buffer. That buffer is zeroed before anything else, which is what terminates
 * the result. Both tables must stay in ascending order, as they are searched by halving.
 */
#include "system/Pinyin.h"

#include <algorithm>
#include <cstring>

#include "system/PinyinTable.h"

namespace {

// Zone 56, position 1: smaller codes are searched for in the ranges, the rest in the single
// entries.
constexpr unsigned kFirstLevel2Code = 5601;
constexpr unsigned char kGbByteBase = 0xA0;  // GB2312 rows and cells start at A1

const char* FindSyllable(unsigned code)
{
    if (code < kFirstLevel2Code) {
        const PinyinRange* end = kPinyinLevel1 + kPinyinLevel1Count;
        // The first range that ends at or after the code; it holds the code
        // unless the code falls in a gap between ranges.
        const PinyinRange* it = std::lower_bound(
            kPinyinLevel1, end, code,
            [](const PinyinRange& range, unsigned c) { return range.last < c; });
        // The search compares only the end of a range, so its start is checked here. With ranges
        // 1601-1602 and 1605-1609, code 1604 lands on the second and is refused because 1605 is
        // above it.
        return (it != end && it->first <= code) ? it->syllable : nullptr;
    }
    const PinyinCode* end = kPinyinLevel2 + kPinyinLevel2Count;
    const PinyinCode* it = std::lower_bound(
        kPinyinLevel2, end, code,
        [](const PinyinCode& entry, unsigned c) { return entry.code < c; });
    return (it != end && it->code == code) ? it->syllable : nullptr;
}

char ToAsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ToAsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends characters up to a fixed limit and drops the rest, so that no
// append can reach past the buffer.
class BoundedText {
public:
    // Writes no terminator: the limit must leave room for one that is already in the buffer.
    BoundedText(wchar_t* out, size_t limit) : m_out(out), m_limit(limit) {}

    void Append(wchar_t c)
    {
        if (m_length < m_limit) m_out[m_length++] = c;
    }
    void Append(const char* text)
    {
        // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended
        // into a different character.
        for (; *text; ++text) Append(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    }
    void Append(const wchar_t* text)
    {
        for (; *text; ++text) Append(*text);
    }
    size_t Length() const { return m_length; }

private:
    wchar_t* m_out;
    size_t m_limit;
    size_t m_length = 0;
};

}  // namespace

bool LookupPinyinSyllable(unsigned code, char* buffer, size_t bufferSize)
{
    // With no room even for a terminator nothing may be written, so this comes before the search.
    if (!buffer || bufferSize == 0) return false;
    const char* syllable = FindSyllable(code);
    size_t length = 0;
    if (syllable) {
        length = std::min(std::strlen(syllable), bufferSize - 1);
        std::memcpy(buffer, syllable, length);
    }
    buffer[length] = '\0';
    return length > 0;
}

size_t FormatSyllable(char* syllable, bool firstUpper, bool wholeSyllable, bool restUpper)
{
    if (!syllable || !syllable[0]) return 0;
    syllable[0] = firstUpper ? ToAsciiUpper(syllable[0]) : ToAsciiLower(syllable[0]);
    if (!wholeSyllable) {
        // Index 1 is within the string, since a non-empty syllable has at least its terminator
        // there.
        syllable[1] = '\0';
        return 1;
    }
    size_t length = 1;
    for (; syllable[length]; ++length)
        syllable[length] = restUpper ? ToAsciiUpper(syllable[length]) : ToAsciiLower(syllable[length]);
    return length;
}

bool PinyinFromGbText(const char* text, size_t length, wchar_t* out, size_t outBytes,
                      bool firstUpper, bool wholeSyllable, bool restUpper,
                      const wchar_t* separator)
{
    if (!out) return false;
    // Comes before the check of text, so a call without text still leaves an empty string behind.
    std::memset(out, 0, outBytes);
    // Keep one unit for the terminator, which the clearing has written.
    const size_t units = outBytes / sizeof(wchar_t);
    // A buffer of 0 or 1 units gives limit 0: nothing is appended and the function returns false.
    const size_t limit = units > 0 ? units - 1 : 0;
    if (!text) return false;
    if (separator && !separator[0]) separator = nullptr;

    BoundedText result(out, limit);
    // Tells what was written last. Skipped pairs leave it unchanged, so a hanzi without a syllable
    // adds no second separator.
    enum class Last { Nothing, Syllable, Single } last = Last::Nothing;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead & 0x80) {
            if (i + 1 >= length) break;  // a lead byte cut off at the end
            // Takes the trail byte whatever its value, so a skipped pair is passed over whole and
            // its second byte is not read as a character.
            const unsigned char trail = static_cast<unsigned char>(text[++i]);
            if (lead <= kGbByteBase || trail <= kGbByteBase) continue;
            // B0 A1 gives 16 * 100 + 1 = 1601. The trail part is at most 95, so two zones cannot
            // share a code.
            const unsigned code = (lead - kGbByteBase) * 100u + (trail - kGbByteBase);
            char syllable[kMaxSyllableLetters + 2];
            if (!LookupPinyinSyllable(code, syllable, sizeof(syllable))) continue;
            if (FormatSyllable(syllable, firstUpper, wholeSyllable, restUpper) == 0) continue;
            if (last != Last::Nothing && separator) result.Append(separator);
            result.Append(syllable);
            last = Last::Syllable;
        } else {
            // Single bytes get no separator between themselves: two syllables X and Y followed by
            // "ab" give X-Y-ab with "-" as separator.
            if (last == Last::Syllable && separator) result.Append(separator);
            result.Append(static_cast<wchar_t>(lead));
            last = Last::Single;
        }
    }
    return result.Length() > 0;
}
