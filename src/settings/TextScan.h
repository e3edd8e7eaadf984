// Character classes shared by the lenient number readers of the settings
// and address text: the C runtime's white space and hexadecimal digits,
// without its locale.
#pragma once

namespace textscan {

inline bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The value of a hexadecimal digit, -1 for any other character.
inline int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace textscan
