// The value forms of the settings file: the lenient decimal numbers and the
// hexadecimal structure values with their checksum, and the table reading
// that joins them (a count, its byte size, a value of exactly that length).
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "FuzzSupport.h"
#include "settings/ProfileValues.h"

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

// The C runtime's conversion clamped to 32 bits: what the number reading
// must agree with for ASCII text.
int32_t ReferenceNumber(const std::wstring& text)
{
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::wstring EncodeStruct(const uint8_t* bytes, size_t size)
{
    std::wstring text;
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 15];
        sum += bytes[i];
    }
    text += kHexDigits[(sum >> 4) & 15];
    text += kHexDigits[sum & 15];
    return text;
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'f') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// Decoding a value must accept exactly the well-formed values of that size,
// give back the bytes they spell, and touch nothing when it refuses.
void CheckDecode(const std::wstring& text, size_t size)
{
    std::vector<uint8_t> out(size + 1, 0xA5);
    const bool decoded = DecodeProfileStruct(text, out.data(), size);
    FUZZ_CHECK(out[size] == 0xA5);  // never a byte past the size
    if (decoded) {
        FUZZ_CHECK(EncodeStruct(out.data(), size) == Upper(text));
    } else {
        for (uint8_t b : out) FUZZ_CHECK(b == 0xA5);
        const std::wstring upper = Upper(text);
        if (upper.size() == ProfileStructTextLength(size) &&
            upper.find_first_not_of(kHexDigits) == std::wstring::npos) {
            // Well-formed digits: refused only for a wrong checksum.
            std::vector<uint8_t> raw(size + 1);
            for (size_t i = 0; i <= size; ++i)
                raw[i] = static_cast<uint8_t>(std::wcschr(kHexDigits, upper[2 * i]) - kHexDigits) * 16 +
                         static_cast<uint8_t>(std::wcschr(kHexDigits, upper[2 * i + 1]) - kHexDigits);
            unsigned sum = 0;
            for (size_t i = 0; i < size; ++i) sum += raw[i];
            FUZZ_CHECK(static_cast<uint8_t>(sum) != raw[size]);
        }
    }
}

// One table as the settings reader takes it: the count text, its byte
// size, and a value that must be exactly as long as that size needs.
void CheckTable(const std::wstring& countText, const std::wstring& value, uint32_t rowSize)
{
    const int32_t count = ProfileTextToInt(countText);
    uint32_t bytes = 0;
    const bool sized = TableByteSize(count, rowSize, bytes);
    FUZZ_CHECK(sized == (count >= 0 && uint64_t(count) * rowSize <= 0xFFFFFFFFull));
    if (!sized) return;
    FUZZ_CHECK(bytes == uint64_t(count) * rowSize);
    if (value.size() != ProfileStructTextLength(bytes)) return;  // the reader refuses it unread
    CheckDecode(value, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The whole input as a number text, in both character forms.
    for (const std::wstring& text : {fuzz::ByteChars(data, size), fuzz::Utf16Units(data, size)}) {
        const int32_t number = ProfileTextToInt(text);
        if (fuzz::IsAscii(text) && text.find(L'\0') == std::wstring::npos)
            FUZZ_CHECK(number == ReferenceNumber(text));
    }

    // "count\nvalue": one table of 12-byte and one of 24-byte rows.
    const std::wstring text = fuzz::ByteChars(data, size);
    const size_t newline = text.find(L'\n');
    if (newline != std::wstring::npos) {
        const std::wstring countText = text.substr(0, newline);
        const std::wstring value = text.substr(newline + 1);
        CheckTable(countText, value, 12);
        CheckTable(countText, value, 24);
    }

    // The input as a value of whatever size its length suits.
    if (text.size() >= 2) CheckDecode(text, (text.size() - 2) / 2);
    CheckDecode(fuzz::Utf16Units(data, size), size >= 4 ? (size / 2 - 2) / 2 : 0);

    // Any bytes, written as a value, read back as themselves.
    const std::wstring encoded = EncodeStruct(data, size);
    std::vector<uint8_t> back(size);
    FUZZ_CHECK(DecodeProfileStruct(encoded, back.data(), size));
    FUZZ_CHECK(size == 0 || std::memcmp(back.data(), data, size) == 0);
    return 0;
}
