#include "settings/ProfileValues.h"
#include "settings/TextScan.h"

#include <limits>

namespace {

uint8_t ByteAt(std::wstring_view text, size_t index)
{
    return static_cast<uint8_t>(textscan::HexValue(text[index * 2]) * 16 + textscan::HexValue(text[index * 2 + 1]));
}

}  // namespace

int32_t ProfileTextToInt(std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size() && textscan::IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past
    // the range, so any number of digits is safe.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - L'0');
    }
    if (negative) return magnitude >= kLimit ? std::numeric_limits<int32_t>::min()
                                             : static_cast<int32_t>(-magnitude);
    return magnitude >= kLimit ? std::numeric_limits<int32_t>::max()
                               : static_cast<int32_t>(magnitude);
}

bool TableByteSize(int32_t count, uint32_t rowSize, uint32_t& bytes)
{
    if (count < 0) return false;
    const uint64_t size = static_cast<uint64_t>(count) * rowSize;
    if (size > std::numeric_limits<uint32_t>::max()) return false;
    bytes = static_cast<uint32_t>(size);
    return true;
}

bool DecodeProfileStruct(std::wstring_view text, void* out, size_t size)
{
    if ((size && !out) || text.size() != ProfileStructTextLength(size)) return false;
    for (wchar_t c : text)
        if (textscan::HexValue(c) < 0) return false;

    // Check the whole value before writing any of it.
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += ByteAt(text, i);
    if (static_cast<uint8_t>(sum) != ByteAt(text, size)) return false;

    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < size; ++i) bytes[i] = ByteAt(text, i);
    return true;
}
