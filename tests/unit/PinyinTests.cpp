// The syllable table, the letter case of a syllable and the walk over GB2312
// bytes, independent of the system's code page.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "system/Pinyin.h"
#include "system/PinyinTable.h"

namespace {

struct LookupCase {
    unsigned code;
    const char* syllable;  // "" for none
};

const LookupCase kLookupCases[] = {
    // Level 1: the first and last rows and a syllable on both sides of a zone end.
    {1601, "A"},      {1602, "A"},      {1603, "AI"},     {1615, "AI"},    {1616, "AN"},
    {1627, "ANG"},    {1636, "AO"},     {1654, "BA"},     {1662, "BAI"},   {1663, "BAN"},
    {1677, "BAN"},    {1788, "BING"},   {1794, "BING"},   {1801, "BING"},  {1802, "BING"},
    {5540, "ZI"},     {5554, "ZI"},     {5561, "ZONG"},   {5565, "ZOU"},   {5573, "ZU"},
    {5575, "ZUAN"},   {5579, "ZUI"},    {5581, "ZUN"},    {5582, "ZUO"},   {5589, "ZUO"},
    {2504, "GONG"},   {3063, "JU"},     {5448, "ZHONG"},  {2590, "GUO"},   {3431, "LV"},
    {5515, "ZHUANG"}, {2380, "FO"},  // 佛 stands where its reading fo puts it
    // Level 2: codes listed one by one.
    {5601, "CHU"},    {5927, "CHU"},    {8777, "CHU"},    {5604, "GAI"},   {7464, "GAI"},
    {5605, "NIAN"},   {8683, "NIAN"},   {8794, "ZHA"},
    // No hanzi there: symbols, gaps between zones, past the end of level 1, no zone.
    {0, ""},          {101, ""},        {994, ""},        {1600, ""},      {1695, ""},
    {1700, ""},       {5590, ""},       {5594, ""},       {8795, ""},      {8801, ""},
    {9999, ""},       {65535, ""},
};

TEST(PinyinTable, LooksUpSyllablesOfBothLevels)
{
    for (const LookupCase& c : kLookupCases) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(c.syllable[0] != '\0', LookupPinyinSyllable(c.code, buffer, sizeof(buffer)))
            << c.code;
        EXPECT_STREQ(c.syllable, buffer) << c.code;
    }
}

// The look-up searches both parts by halves, so both must ascend and stay
// within their zones; every level-1 position of GB2312 has a syllable.
TEST(PinyinTable, IsOrderedAndCoversLevelOne)
{
    auto validCode = [](unsigned code, unsigned firstZone, unsigned lastZone) {
        const unsigned zone = code / 100;
        const unsigned position = code % 100;
        return zone >= firstZone && zone <= lastZone && position >= 1 && position <= 94;
    };
    std::set<std::string> syllables;
    unsigned covered = 0;
    unsigned previousLast = 0;
    for (size_t i = 0; i < kPinyinLevel1Count; ++i) {
        const PinyinRange& r = kPinyinLevel1[i];
        EXPECT_TRUE(validCode(r.first, 16, 55) && validCode(r.last, 16, 55)) << r.first;
        EXPECT_EQ(r.first / 100, r.last / 100) << r.first;  // within one zone
        EXPECT_LE(r.first, r.last) << r.first;
        EXPECT_GT(r.first, previousLast) << r.first;
        covered += r.last - r.first + 1;
        previousLast = r.last;
        syllables.insert(r.syllable);
    }
    EXPECT_EQ(3755u, covered);  // 40 zones of 94, the last one 89

    unsigned previousCode = 0;
    for (size_t i = 0; i < kPinyinLevel2Count; ++i) {
        const PinyinCode& e = kPinyinLevel2[i];
        EXPECT_TRUE(validCode(e.code, 56, 87)) << e.code;
        EXPECT_GT(e.code, previousCode) << e.code;
        previousCode = e.code;
        syllables.insert(e.syllable);
    }
    for (const std::string& s : syllables) {
        EXPECT_TRUE(!s.empty() && s.size() <= kMaxSyllableLetters &&
                    s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
            << s;
    }
}

TEST(PinyinTable, LookupStaysWithinTheBuffer)
{
    const unsigned zhuang = 5515;
    char buffer[8];

    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_FALSE(LookupPinyinSyllable(zhuang, buffer, 0));
    EXPECT_EQ('x', buffer[0]);

    EXPECT_FALSE(LookupPinyinSyllable(zhuang, buffer, 1));
    EXPECT_EQ('\0', buffer[0]);
    EXPECT_EQ('x', buffer[1]);

    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_TRUE(LookupPinyinSyllable(zhuang, buffer, 3));
    EXPECT_STREQ("ZH", buffer);
    EXPECT_EQ('x', buffer[3]);

    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_TRUE(LookupPinyinSyllable(zhuang, buffer, 7));
    EXPECT_STREQ("ZHUANG", buffer);
    EXPECT_EQ('x', buffer[7]);
}

struct FormatCase {
    const char* syllable;
    bool firstUpper, whole, restUpper;
    const char* result;
};

const FormatCase kFormatCases[] = {
    {"ZHONG", true, true, false, "Zhong"},
    {"ZHONG", false, true, false, "zhong"},
    {"ZHONG", true, true, true, "ZHONG"},
    {"ZHONG", false, true, true, "zHONG"},
    {"ZHONG", true, false, false, "Z"},
    {"ZHONG", false, false, true, "z"},
    {"A", false, true, false, "a"},
    {"", true, true, true, ""},
};

TEST(PinyinText, FormatsTheCaseOfASyllable)
{
    for (const FormatCase& c : kFormatCases) {
        char buffer[8];
        std::strcpy(buffer, c.syllable);
        EXPECT_EQ(std::strlen(c.result), FormatSyllable(buffer, c.firstUpper, c.whole, c.restUpper))
            << c.syllable << c.firstUpper << c.whole << c.restUpper;
        EXPECT_STREQ(c.result, buffer) << c.syllable << c.firstUpper << c.whole << c.restUpper;
    }
}

// GB2312 bytes of the names used below.
#define GONG "\xB9\xA4"   // 工 (level 1)
#define JU "\xBE\xDF"     // 具 (level 1)
#define ZHONG "\xD6\xD0"  // 中 (level 1)
#define GUO "\xB9\xFA"    // 国 (level 1)
#define CHU "\xD8\xA1"    // 亍 (level 2)
#define NIAN "\xD8\xA5"   // 廿 (level 2)

struct WalkCase {
    const char* text;
    bool firstUpper, whole, restUpper;
    const wchar_t* separator;
    const wchar_t* result;
};

const WalkCase kWalkCases[] = {
    // The whitelist's way: whole syllables in lower case, no separator.
    {GONG JU ".exe", false, true, false, nullptr, L"gongju.exe"},
    {"ab" GONG JU ".exe", false, true, false, nullptr, L"abgongju.exe"},
    // Initials only, first letter upper case.
    {GONG JU ".exe", true, false, false, nullptr, L"GJ.exe"},
    {GONG JU ".exe", true, true, true, nullptr, L"GONGJU.exe"},
    {CHU NIAN, false, true, false, nullptr, L"chunian"},
    {CHU NIAN, true, false, false, nullptr, L"CN"},
    // A separator between syllables and between a syllable and a run of other
    // characters, never inside the run.
    {ZHONG GUO, true, true, false, L" ", L"Zhong Guo"},
    {"ab" ZHONG, false, true, false, L"-", L"ab-zhong"},
    {ZHONG "a.b" GUO, false, true, false, L"-", L"zhong-a.b-guo"},
    {GONG JU ".exe", false, true, false, L"", L"gongju.exe"},
    {GONG JU, false, false, false, L"--", L"g--j"},
    // Pairs without a syllable add nothing and leave what follows alone:
    // a full-width "！" (zone 3), a GBK-only hanzi whose second byte is "@",
    // the empty end of zone 55, a lead byte cut off at the end.
    {"\xA3\xA1x", false, true, false, nullptr, L"x"},
    {"\x81\x40x", false, true, false, nullptr, L"x"},
    {"\xD7\xFA" ZHONG, false, true, false, L" ", L"zhong"},
    {"a" GONG "\xB9", false, true, false, nullptr, L"agong"},
    {"a\xB9", false, true, false, nullptr, L"a"},
};

TEST(PinyinText, ConvertsGbText)
{
    for (const WalkCase& c : kWalkCases) {
        wchar_t out[100];
        std::memset(out, 0xCC, sizeof(out));
        const bool wrote = PinyinFromGbText(c.text, std::strlen(c.text), out, sizeof(out),
                                            c.firstUpper, c.whole, c.restUpper, c.separator);
        EXPECT_TRUE(wrote) << c.result;
        EXPECT_EQ(std::wstring(c.result), std::wstring(out));
    }
}

TEST(PinyinText, WritingNothingIsFalse)
{
    const char* const texts[] = {"", "\xA3\xA1", "\xD7\xFA\x81\x40", "\xB9"};
    for (const char* text : texts) {
        wchar_t out[8];
        std::memset(out, 0xCC, sizeof(out));
        EXPECT_FALSE(PinyinFromGbText(text, std::strlen(text), out, sizeof(out), false, true,
                                      false, L" "));
        EXPECT_EQ(L'\0', out[0]);
    }
}

struct SizeCase {
    size_t outBytes;
    const wchar_t* result;
};

// "gongju.exe" is 10 characters: 22 bytes hold it with its terminator.
const SizeCase kSizeCases[] = {
    {0, L""},  {1, L""},           {2, L""},           {3, L""},
    {4, L"g"}, {5, L"g"},          {21, L"gongju.ex"}, {22, L"gongju.exe"},
    {23, L"gongju.exe"},           {64, L"gongju.exe"},
};

TEST(PinyinText, NeverWritesPastTheOutputSize)
{
    const char text[] = GONG JU ".exe";
    for (const SizeCase& c : kSizeCases) {
        unsigned char buffer[80];
        std::memset(buffer, 0xCC, sizeof(buffer));
        wchar_t* out = reinterpret_cast<wchar_t*>(buffer);
        const bool wrote = PinyinFromGbText(text, sizeof(text) - 1, out, c.outBytes, false, true,
                                            false, nullptr);
        EXPECT_EQ(c.result[0] != L'\0', wrote) << c.outBytes;
        for (size_t i = 0; i < c.outBytes; ++i) {
            // What was not written is cleared.
            const size_t unit = i / sizeof(wchar_t);
            if (unit >= std::wcslen(c.result)) {
                EXPECT_EQ(0, buffer[i]) << c.outBytes << " @" << i;
            }
        }
        for (size_t i = c.outBytes; i < sizeof(buffer); ++i) {
            ASSERT_EQ(0xCC, buffer[i]) << "byte " << i << " written for size " << c.outBytes;
        }
        if (c.outBytes >= sizeof(wchar_t)) {
            EXPECT_EQ(std::wstring(c.result), std::wstring(out)) << c.outBytes;
        }
    }
}

TEST(PinyinText, CutsALongNameAtTheBuffer)
{
    std::string text(150, 'a');
    text += GONG;
    wchar_t out[100];  // the whitelist's 200 bytes
    ASSERT_TRUE(PinyinFromGbText(text.data(), text.size(), out, sizeof(out), false, true, false,
                                 nullptr));
    EXPECT_EQ(std::wstring(99, L'a'), std::wstring(out));

    // A separator and a syllable are cut as well.
    wchar_t small[6];
    ASSERT_TRUE(PinyinFromGbText(ZHONG GUO, 4, small, sizeof(small), true, true, false, L" "));
    EXPECT_EQ(std::wstring(L"Zhong"), std::wstring(small));
    wchar_t seven[7];
    ASSERT_TRUE(PinyinFromGbText(ZHONG GUO, 4, seven, sizeof(seven), true, true, false, L" "));
    EXPECT_EQ(std::wstring(L"Zhong "), std::wstring(seven));
}

}  // namespace
