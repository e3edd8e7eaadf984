// The syllable table of the GB2312 hanzi. A hanzi is named by its
// zone-position code: zone * 100 + position, each 1 to 94 (code 1601 is the
// first byte pair B0 A1). Syllables are upper-case letters without tone, at
// most six, with V for u with diaeresis. Free of window code.
#pragma once

#include <cstddef>
#include <cstdint>

// Level 1 (zones 16 to 55): hanzi sorted by reading, so one syllable covers
// the codes first..last. Ranges ascend and never cross the end of a zone.
struct PinyinRange {
    uint16_t first;
    uint16_t last;
    const char* syllable;
};

// Level 2 (zones 56 to 87): hanzi sorted by radical, one entry per code,
// ascending by code.
struct PinyinCode {
    uint16_t code;
    const char* syllable;
};

extern const PinyinRange kPinyinLevel1[];
extern const size_t kPinyinLevel1Count;
extern const PinyinCode kPinyinLevel2[];
extern const size_t kPinyinLevel2Count;
