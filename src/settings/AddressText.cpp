#include "settings/AddressText.h"
#include "settings/TextScan.h"

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <arpa/inet.h>
#endif

#include <cstring>
#include <string>

namespace {

const wchar_t kHexDigits[] = L"0123456789ABCDEF";

// The text in the code page that the dotted-address conversion reads.
std::string ToAnsi(const wchar_t* text)
{
#ifdef _WIN32
    // The plain conversion, without flags and without the default-character
    // arguments: the UTF-8 (65001) and GB18030 (54936) code pages refuse
    // every other flag and a code page of UTF-8 refuses those arguments, and
    // a refused conversion would turn every address into none.
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, &ansi[0], size, nullptr, nullptr);
    ansi.resize(static_cast<size_t>(size) - 1);  // the terminator
    return ansi;
#else
    // Anything beyond ASCII becomes "?", as a code page without the
    // character would write it; cutting the high bits off could turn a
    // foreign character into a digit or a dot.
    std::string ansi;
    for (const wchar_t* p = text; *p; ++p)
        ansi += (*p > 0 && *p < 0x80) ? static_cast<char>(*p) : '?';
    return ansi;
#endif
}

// One "%x" conversion at *p: white space, optional sign, optional "0x"
// prefix (only when a digit follows it), one or more hexadecimal digits.
// Advances p past the number; false when no digit is there.
bool ScanHexNumber(const wchar_t*& p, uint32_t& value)
{
    while (textscan::IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && textscan::HexValue(p[2]) >= 0) p += 2;
    if (textscan::HexValue(*p) < 0) return false;
    uint32_t number = 0;
    for (int digit; (digit = textscan::HexValue(*p)) >= 0; ++p) number = number * 16 + static_cast<uint32_t>(digit);
    value = negative ? 0u - number : number;
    return true;
}

}  // namespace

// Written into a local buffer first, so that a text costs one allocation:
// lists format an address for every row.
std::wstring FormatIpAddress(uint32_t address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    wchar_t text[16];
    wchar_t* at = text;
    for (int i = 0; i < 4; ++i) {
        if (i) *at++ = L'.';
        const unsigned value = bytes[i];
        if (value >= 100) *at++ = static_cast<wchar_t>(L'0' + value / 100);
        if (value >= 10) *at++ = static_cast<wchar_t>(L'0' + value / 10 % 10);
        *at++ = static_cast<wchar_t>(L'0' + value % 10);
    }
    return std::wstring(text, at);
}

bool ParseIpAddress(const wchar_t* text, uint32_t* address)
{
    if (!address) return false;
    if (!text) {
        *address = kInvalidIpAddress;
        return true;
    }
    const std::string ansi = ToAnsi(text);
    *address = static_cast<uint32_t>(inet_addr(ansi.c_str()));
    return true;
}

std::wstring FormatMacAddress(const uint8_t mac[kMacAddressBytes])
{
    wchar_t text[3 * kMacAddressBytes];
    wchar_t* at = text;
    for (size_t i = 0; i < kMacAddressBytes; ++i) {
        if (i) *at++ = L'-';
        *at++ = kHexDigits[mac[i] >> 4];
        *at++ = kHexDigits[mac[i] & 0x0F];
    }
    return std::wstring(text, at);
}

bool ParseMacAddress(const wchar_t* text, uint8_t mac[kMacAddressBytes])
{
    if (!text || !mac) return false;
    uint8_t bytes[kMacAddressBytes];
    const wchar_t* p = text;
    for (size_t i = 0; i < kMacAddressBytes; ++i) {
        if (i) {
            if (*p != L'-') return false;
            ++p;
        }
        uint32_t number = 0;
        if (!ScanHexNumber(p, number)) return false;
        bytes[i] = static_cast<uint8_t>(number & 0xFF);
    }
    std::memcpy(mac, bytes, sizeof bytes);
    return true;
}

bool SharesAddressPrefix(const char* a, const char* b)
{
    if (!a || !b) return false;
    const char* lastDot = std::strrchr(a, '.');
    if (!lastDot) return false;
    const size_t prefixLength = static_cast<size_t>(lastDot - a) + 1;
    return std::strncmp(a, b, prefixLength) == 0;
}
