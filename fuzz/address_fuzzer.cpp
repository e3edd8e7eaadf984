// The text forms of addresses: the dotted-address parse, the lenient MAC
// parse in the manner of "%x-%x-%x-%x-%x-%x", their formatting and the
// same-network prefix test.
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "FuzzSupport.h"
#include "settings/AddressText.h"

namespace {

// The C runtime's scan of the same format, for ASCII texts on which it is
// defined and agrees with the page's reading: no "0x" prefixes (the C
// runtimes differ on "0x" without digits) and no number over 8 digits
// (the C runtime's overflow is undefined).
bool ReferenceMacDefined(const std::wstring& text)
{
    if (!fuzz::IsAscii(text) || text.find_first_of(L"xX") != std::wstring::npos) return false;
    size_t run = 0;
    for (wchar_t c : text) {
        run = std::iswxdigit(static_cast<wint_t>(c)) ? run + 1 : 0;
        if (run > 8) return false;
    }
    return true;
}

bool ReferenceMac(const std::wstring& text, uint8_t mac[6])
{
    unsigned v[6];
    if (std::swscanf(text.c_str(), L"%x-%x-%x-%x-%x-%x", &v[0], &v[1], &v[2], &v[3], &v[4],
                     &v[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(v[i]);
    return true;
}

bool ReferencePrefix(const std::string& a, const std::string& b)
{
    const size_t dot = a.rfind('.');
    if (dot == std::string::npos) return false;
    return b.size() >= dot + 1 && b.compare(0, dot + 1, a, 0, dot + 1) == 0;
}

void CheckMacText(const std::wstring& text)
{
    uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t before[6] = {1, 2, 3, 4, 5, 6};
    const bool parsed = ParseMacAddress(text.c_str(), mac);
    if (!parsed) FUZZ_CHECK(std::memcmp(mac, before, 6) == 0);  // nothing stored

    if (ReferenceMacDefined(text)) {
        uint8_t expected[6];
        FUZZ_CHECK(parsed == ReferenceMac(text, expected));
        if (parsed) FUZZ_CHECK(std::memcmp(mac, expected, 6) == 0);
    }
    if (parsed) {
        uint8_t again[6] = {};
        FUZZ_CHECK(ParseMacAddress(FormatMacAddress(mac).c_str(), again));
        FUZZ_CHECK(std::memcmp(mac, again, 6) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring bytes = fuzz::ByteChars(data, size);
    const std::wstring units = fuzz::Utf16Units(data, size);
    // Texts end at their first zero, as the C strings the parsers take do.
    for (const std::wstring& whole : {bytes, units}) {
        const std::wstring text = whole.substr(0, whole.find(L'\0'));
        CheckMacText(text);

        uint32_t address = 0;
        FUZZ_CHECK(ParseIpAddress(text.c_str(), &address));
        // What parses as an address formats as one, and reads back the same.
        uint32_t again = 0;
        FUZZ_CHECK(ParseIpAddress(FormatIpAddress(address).c_str(), &again));
        FUZZ_CHECK(again == address);
    }

    // Every address and MAC written by the page reads back as itself.
    fuzz::ByteReader reader(data, size);
    const uint32_t address = reader.U32();
    uint32_t parsed = 0;
    FUZZ_CHECK(ParseIpAddress(FormatIpAddress(address).c_str(), &parsed) && parsed == address);
    uint8_t mac[6], back[6];
    for (uint8_t& b : mac) b = reader.Byte();
    const std::wstring macText = FormatMacAddress(mac);
    FUZZ_CHECK(macText.size() == 17);
    FUZZ_CHECK(ParseMacAddress(macText.c_str(), back) && std::memcmp(mac, back, 6) == 0);

    // The prefix test over two texts split at the first zero byte.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const size_t zero = raw.find('\0');
    const std::string a = raw.substr(0, zero);
    const std::string b = zero == std::string::npos ? std::string() : raw.substr(zero + 1);
    const std::string bText = b.substr(0, b.find('\0'));
    FUZZ_CHECK(SharesAddressPrefix(a.c_str(), bText.c_str()) == ReferencePrefix(a, bText));
    FUZZ_CHECK(!SharesAddressPrefix(nullptr, a.c_str()) && !SharesAddressPrefix(a.c_str(), nullptr));
    return 0;
}
