#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>

#include "settings/AddressText.h"

namespace {

using Bytes4 = std::array<uint8_t, 4>;
using Mac = std::array<uint8_t, kMacAddressBytes>;

uint32_t FromBytes(const Bytes4& bytes)
{
    uint32_t address;
    std::memcpy(&address, bytes.data(), sizeof address);
    return address;
}

Bytes4 ToBytes(uint32_t address)
{
    Bytes4 bytes;
    std::memcpy(bytes.data(), &address, sizeof address);
    return bytes;
}

TEST(AddressText, FormatsTheBytesInMemoryOrder)
{
    EXPECT_EQ(L"192.168.1.1", FormatIpAddress(FromBytes({0xC0, 0xA8, 0x01, 0x01})));
    EXPECT_EQ(L"0.0.0.0", FormatIpAddress(0));
    EXPECT_EQ(L"10.0.0.1", FormatIpAddress(FromBytes({10, 0, 0, 1})));
    EXPECT_EQ(L"255.255.255.255", FormatIpAddress(0xFFFFFFFF));
}

// Every byte value in every position: unpadded decimals, upper-case hex pairs.
TEST(AddressText, FormatsEveryByteValueInEveryPosition)
{
    const wchar_t* const hex = L"0123456789ABCDEF";
    for (int value = 0; value < 256; ++value) {
        const uint8_t v = static_cast<uint8_t>(value);
        const std::wstring decimal = std::to_wstring(value);
        const std::wstring pair = {hex[value >> 4], hex[value & 15]};
        EXPECT_EQ(decimal + L".7.7.7", FormatIpAddress(FromBytes({v, 7, 7, 7})));
        EXPECT_EQ(L"7.7.7." + decimal, FormatIpAddress(FromBytes({7, 7, 7, v})));
        const Mac first = {v, 1, 2, 3, 4, 5}, last = {0, 1, 2, 3, 4, v};
        EXPECT_EQ(pair + L"-01-02-03-04-05", FormatMacAddress(first.data()));
        EXPECT_EQ(L"00-01-02-03-04-" + pair, FormatMacAddress(last.data()));
    }
}

// The sockets interface's dotted-address conversion decides; anything it
// does not take stores 0xFFFFFFFF, and the call still succeeds.
struct IpCase {
    const wchar_t* text;
    Bytes4 bytes;
};
const Bytes4 kNone = {0xFF, 0xFF, 0xFF, 0xFF};
const IpCase kIpCases[] = {
    {L"192.168.1.1", {192, 168, 1, 1}},
    {L"10.0.0.1", {10, 0, 0, 1}},
    {L"0.0.0.0", {0, 0, 0, 0}},
    {L"255.255.255.255", kNone},         // a real address that reads like the failure
    {L"1.2.3.4 ", {1, 2, 3, 4}},         // a space ends the address
    {L"1.2.3.4 junk", {1, 2, 3, 4}},
    {L"1.2.3", {1, 2, 0, 3}},            // short forms: the last part fills the rest
    {L"0x7f.0.0.1", {127, 0, 0, 1}},     // hexadecimal part
    {L" 1.2.3.4", kNone},                // leading space
    {L"", kNone},
    {L"abc", kNone},
    {L"1.2.3.4.5", kNone},               // too many parts
    {L"1.2.3.256", kNone},               // octet over 255
    {L"1..3.4", kNone},                  // empty part
    {L"1.2.3.", kNone},
    {L"1.2.3.4x", kNone},
};

TEST(AddressText, ParsesWhatTheDottedConversionTakes)
{
    for (const IpCase& c : kIpCases) {
        uint32_t address = 0x12345678;
        EXPECT_TRUE(ParseIpAddress(c.text, &address)) << c.text;
        EXPECT_EQ(c.bytes, ToBytes(address)) << c.text;
    }
}

// The text reaches the dotted conversion as the thread's ANSI code page
// writes it: a full-width digit is none under the Chinese and the UTF-8 code
// pages, which hold it as a character of its own, while the Western code
// page writes it as its nearest character, the digit.
TEST(AddressText, AFullWidthDigitCountsAsTheCodePageWritesIt)
{
    const UINT acp = GetACP();
    ASSERT_TRUE(acp == 936 || acp == CP_UTF8 || acp == 1252) << acp;
    uint32_t address = 0;
    EXPECT_TRUE(ParseIpAddress(L"\xFF11.2.3.4", &address));
    EXPECT_EQ(acp == 1252 ? Bytes4({1, 2, 3, 4}) : kNone, ToBytes(address)) << acp;
}

TEST(AddressText, IpParsingRefusesNullArguments)
{
    uint32_t address = 0;
    EXPECT_TRUE(ParseIpAddress(nullptr, &address));
    EXPECT_EQ(kInvalidIpAddress, address);
    EXPECT_FALSE(ParseIpAddress(L"1.2.3.4", nullptr));
}

TEST(AddressText, FormatsMacAddressesInUpperCaseWithTwoDigits)
{
    const Mac mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(L"00-1A-2B-3C-4D-5E", FormatMacAddress(mac.data()));
    const Mac high = {0xFF, 0xA0, 0x0B, 0x01, 0x10, 0xEE};
    EXPECT_EQ(L"FF-A0-0B-01-10-EE", FormatMacAddress(high.data()));
}

// Six "%x" numbers joined by "-"; the low 8 bits of each are kept.
struct MacCase {
    const wchar_t* text;
    bool ok;
    Mac mac;
};
const Mac kMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const MacCase kMacCases[] = {
    {L"00-1A-2B-3C-4D-5E", true, kMac},
    {L"00-1a-2b-3c-4d-5e", true, kMac},                     // lower-case digits
    {L"100-1-2-3-4-5", true, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05}},  // low 8 bits, one digit
    {L" 00-1A-2B-3C-4D-5E", true, kMac},                    // space before a number is skipped
    {L"00- 1A-2B-3C-4D-5E", true, kMac},
    {L"00-1A-2B-3C-4D-5E ", true, kMac},                    // what follows is not examined
    {L"00-1A-2B-3C-4D-5E-6F", true, kMac},
    {L"00-1A-2B-3C-4D-5Ezz", true, kMac},
    {L"0x00-0X1A-2B-3C-4D-0x5E", true, kMac},               // "0x" prefixes
    {L"-1-2-3-4-5-6", true, {0xFF, 0x02, 0x03, 0x04, 0x05, 0x06}},   // a sign, as scanf takes it
    {L"123456789-1-2-3-4-5", true, {0x89, 0x01, 0x02, 0x03, 0x04, 0x05}},  // beyond 32 bits wraps
    {L"00-1A-2B-3C-4D", false, {}},                         // five numbers
    {L"00-1A-2B-3C-4D-", false, {}},
    {L"001A2B3C4D5E", false, {}},                           // no separators
    {L"00:1A:2B:3C:4D:5E", false, {}},
    {L"00 -1A-2B-3C-4D-5E", false, {}},                     // space before a separator
    {L"G0-1A-2B-3C-4D-5E", false, {}},
    {L"0x-1A-2B-3C-4D-5E", false, {}},                      // "0" then "x" where "-" belongs
    {L"", false, {}},
};

TEST(AddressText, ParsesMacAddressesLikeScanf)
{
    const Mac untouched = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    for (const MacCase& c : kMacCases) {
        Mac mac = untouched;
        EXPECT_EQ(c.ok, ParseMacAddress(c.text, mac.data())) << c.text;
        EXPECT_EQ(c.ok ? c.mac : untouched, mac) << c.text;
    }
    Mac mac = untouched;
    EXPECT_FALSE(ParseMacAddress(nullptr, mac.data()));
    EXPECT_EQ(untouched, mac);
    EXPECT_FALSE(ParseMacAddress(L"00-1A-2B-3C-4D-5E", nullptr));
}

TEST(AddressText, FormattedAddressesParseBack)
{
    for (int value = 0; value < 256; ++value) {
        const uint8_t v = static_cast<uint8_t>(value);
        for (int position = 0; position < 4; ++position) {
            Bytes4 bytes = {1, 20, 3, 254};
            bytes[position] = v;
            uint32_t address = 0;
            ParseIpAddress(FormatIpAddress(FromBytes(bytes)).c_str(), &address);
            EXPECT_EQ(bytes, ToBytes(address)) << FormatIpAddress(FromBytes(bytes));
        }
        for (size_t position = 0; position < kMacAddressBytes; ++position) {
            Mac original = {0x00, 0x50, 0x56, 0xC0, 0x00, 0x08};
            original[position] = v;
            const std::wstring text = FormatMacAddress(original.data());
            Mac parsed = {};
            EXPECT_TRUE(ParseMacAddress(text.c_str(), parsed.data())) << text;
            EXPECT_EQ(original, parsed) << text;
        }
    }
}

struct PrefixCase {
    const char* a;
    const char* b;
    bool shared;
};
const PrefixCase kPrefixCases[] = {
    {"10.1.1.5", "10.1.1.200", true},
    {"192.168.1.7", "192.168.1.254", true},
    {"192.168.1.7", "192.168.1.", true},       // the prefix with its dot is enough
    {"10.1.1.5", "10.1.10.5", false},
    {"192.168.10.7", "192.168.1.254", false},
    {"192.168.1.7", "192.168.1", false},       // the dot is part of the prefix
    {"10.1.1.5", "", false},
    {"abc", "abc", false},                     // a has no dot
    {"", "", false},
    {"A.1", "a.1", false},                     // byte for byte
    {nullptr, "10.1.1.5", false},
    {"10.1.1.5", nullptr, false},
};

TEST(AddressText, ComparesUpToTheLastDot)
{
    for (const PrefixCase& c : kPrefixCases) {
        EXPECT_EQ(c.shared, SharesAddressPrefix(c.a, c.b))
            << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
    }
}

}  // namespace
