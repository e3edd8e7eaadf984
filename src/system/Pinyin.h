// Pinyin names of GB2312 text: the syllable look-up, the letter case of a
// syllable, and the walk over text in the GB2312/GBK byte form (the form the
// Chinese ANSI code page gives it). Free of window code, so it also compiles
// natively; ProgramIdentity.h has the wide-text entry point.
#pragma once

#include <cstddef>

constexpr size_t kMaxSyllableLetters = 6;  // "ZHUANG"

// Copies the syllable of a zone-position code into buffer, cut to
// bufferSize - 1 characters and terminated. Returns whether the buffer holds
// a syllable; a code without one leaves it empty, a bufferSize of 0 untouched.
bool LookupPinyinSyllable(unsigned code, char* buffer, size_t bufferSize);

// Sets the letter case of a terminated syllable in place: the first letter as
// firstUpper says; the other letters are cut off unless wholeSyllable, else
// set as restUpper says. Returns the resulting length, 0 for an empty syllable.
size_t FormatSyllable(char* syllable, bool firstUpper, bool wholeSyllable, bool restUpper);

// Writes the pinyin form of GB2312/GBK bytes into out, a buffer of outBytes
// bytes that is cleared first and holds at most outBytes / 2 - 1 characters
// and a terminator. A byte pair whose bytes are both above 0xA0 becomes its
// syllable (or nothing when it has none); any other pair adds nothing; a
// single byte is copied as a character. The separator (null or empty for
// none) stands between two syllables and between a syllable and a run of
// single-byte characters. Returns whether any character was written.
bool PinyinFromGbText(const char* text, size_t length, wchar_t* out, size_t outBytes,
                      bool firstUpper, bool wholeSyllable, bool restUpper,
                      const wchar_t* separator);
