// The value forms of the settings file, decoded without the system's help:
// decimal numbers kept as text, and binary tables kept in the profile
// structure format (two hexadecimal digits a byte, then a checksum byte).
// Free of window code, so it also compiles natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A number key's value: optional leading white space (space, tab, line
// feed, vertical tab, form feed, carriage return), an optional sign, then
// ASCII decimal digits up to the first other character. No digits give 0.
// A value beyond the 32-bit range clamps to INT32_MIN or INT32_MAX, so that
// a huge count stays huge and is refused rather than wrapping to a small one.
int32_t ProfileTextToInt(std::wstring_view text);

// The byte size of count rows of rowSize bytes. False for a negative count
// and for a size that does not fit 32 bits; such a table is never allocated.
bool TableByteSize(int32_t count, uint32_t rowSize, uint32_t& bytes);

// The length of a structure value that holds size bytes: two digits a byte
// and two for the checksum.
constexpr uint64_t ProfileStructTextLength(uint64_t size)
{
    return size * 2 + 2;
}

// Decodes a structure value into exactly size bytes: the text must be
// ProfileStructTextLength(size) hexadecimal digits (either case) whose last
// byte is the sum of the others modulo 256. On any other text returns false
// and leaves out untouched.
bool DecodeProfileStruct(std::wstring_view text, void* out, size_t size);
