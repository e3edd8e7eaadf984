// Small helpers shared by the fuzz targets: turning the fuzzer's bytes into
// the page's wide texts, and a check that stops the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property: print what broke and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                           \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,       \
                         #condition);                                                   \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

namespace fuzz {

// The bytes as UTF-16LE code units, as the page's files and windows hold
// text (an odd last byte is dropped). Every unit is possible, zeros too.
inline std::wstring Utf16Units(const uint8_t* data, size_t size)
{
    std::wstring text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    return text;
}

// The bytes as one character each (Latin-1), for texts whose interesting
// characters are all ASCII; keeps inputs short and readable.
inline std::wstring ByteChars(const uint8_t* data, size_t size)
{
    return std::wstring(data, data + size);
}

// Whether every character is 7-bit ASCII.
inline bool IsAscii(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c < 0 || c >= 0x80) return false;
    return true;
}

// Reads the input front to back; past the end every read gives zero.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    size_t Left() const { return m_at < m_size ? m_size - m_at : 0; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        return v;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace fuzz
