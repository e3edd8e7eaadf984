#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "settings/ProfileValues.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct NumberCase {
    const wchar_t* text;
    int32_t value;
};
const NumberCase kNumberCases[] = {
    {L"0", 0},
    {L"1", 1},
    {L"50", 50},
    {L"-1", -1},
    {L"+7", 7},
    {L"  42", 42},
    {L"\t\r\n\v\f-3", -3},
    {L"12abc", 12},                // stops at the first other character
    {L"1 2", 1},
    {L"0x10", 0},                  // decimal only
    {L"abc", 0},                   // no digits
    {L"", 0},
    {L"-", 0},
    {L"+-1", 0},
    {L"- 1", 0},                   // no space after the sign
    {L"\x0663", 0},                // a digit of another script is no digit
    {L"2147483647", kMax},
    {L"-2147483648", kMin},
    {L"2147483648", kMax},         // beyond the range clamps
    {L"-2147483649", kMin},
    {L"4294967298", kMax},         // would wrap to 2
    {L"000000000000000000000000000000005", 5},
    {L"99999999999999999999999999999999", kMax},
};

TEST(ProfileValues, ReadsDecimalNumbersAndClampsOverflow)
{
    for (const NumberCase& c : kNumberCases)
        EXPECT_EQ(c.value, ProfileTextToInt(c.text)) << c.text;
}

TEST(ProfileValues, NumberTextStopsAtTheGivenLength)
{
    EXPECT_EQ(12, ProfileTextToInt(std::wstring_view(L"1234", 2)));
}

struct SizeCase {
    int32_t count;
    uint32_t rowSize;
    bool ok;
    uint32_t bytes;
};
const SizeCase kSizeCases[] = {
    {0, 12, true, 0},
    {2, 12, true, 24},
    {1, 24, true, 24},
    {178956970, 24, true, 4294967280u},   // the largest table of 24-byte rows
    {178956971, 24, false, 0},            // one row more does not fit 32 bits
    {357913941, 12, true, 4294967292u},
    {357913942, 12, false, 0},
    {kMax, 12, false, 0},
    {-1, 12, false, 0},                   // as 32-bit unsigned the product would look small
    {kMin, 24, false, 0},
};

TEST(ProfileValues, RefusesTableSizesBeyond32Bits)
{
    for (const SizeCase& c : kSizeCases) {
        uint32_t bytes = 0xDEADBEEF;
        EXPECT_EQ(c.ok, TableByteSize(c.count, c.rowSize, bytes)) << c.count << " x " << c.rowSize;
        if (c.ok) {
            EXPECT_EQ(c.bytes, bytes) << c.count << " x " << c.rowSize;
        }
    }
}

// "0102ABFF00AD" is what the system's structure writer makes of the bytes
// 01 02 AB FF 00: their sum 0x1AD, modulo 256 AD, is the checksum.
struct StructCase {
    const wchar_t* text;
    bool ok;
};
const StructCase kStructCases[] = {
    {L"0102ABFF00AD", true},
    {L"0102abff00ad", true},     // lower-case digits
    {L"0102ABFF00AE", false},    // wrong checksum
    {L"0102ABFF00", false},      // checksum missing
    {L"0102ABFFAD", false},      // one byte short
    {L"0102ABFF0000AD", false},  // one byte more
    {L"0102ABFF00AD0", false},   // one digit more
    {L"0102ABFF00A", false},     // one digit less
    {L"0102ABFG00AD", false},    // not a hexadecimal digit
    {L"0102AB FF00AD", false},
    {L"", false},
};

TEST(ProfileValues, DecodesStructuresOfExactLengthAndChecksum)
{
    const std::array<uint8_t, 5> expected = {0x01, 0x02, 0xAB, 0xFF, 0x00};
    const std::array<uint8_t, 5> untouched = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    for (const StructCase& c : kStructCases) {
        std::array<uint8_t, 5> out = untouched;
        EXPECT_EQ(c.ok, DecodeProfileStruct(c.text, out.data(), out.size())) << c.text;
        EXPECT_EQ(c.ok ? expected : untouched, out) << c.text;
    }
}

TEST(ProfileValues, ChecksumIsTheByteSumModulo256)
{
    uint8_t out[3] = {};
    EXPECT_TRUE(DecodeProfileStruct(L"FFFFFFFD", out, sizeof out));  // 0x2FD
    EXPECT_TRUE(DecodeProfileStruct(L"00", out, 0));                  // nothing, sum 0
    EXPECT_FALSE(DecodeProfileStruct(L"01", out, 0));
    EXPECT_EQ(26u, ProfileStructTextLength(12));
    EXPECT_EQ(8589934592u, ProfileStructTextLength(4294967295u));   // no 32-bit wrap
}

}  // namespace
