/*
 * Keeps a row's type-ahead key: SetSearchKey stores a bounded copy of the text, and MatchesPrefix
 * compares typed text with its start.
 */
#include "controls/ListItemData.h"

#include <cwchar>

bool _LVITEMDATA_BASE::MatchesPrefix(const wchar_t* text) const
{
    if (!text || !text[0]) return false;
    const size_t length = std::wcslen(text);
    // Keeps the comparison from reading past the key's end.
    if (length > m_strSearchKey.size()) return false;
    return ::CompareStringOrdinal(m_strSearchKey.c_str(), static_cast<int>(length), text,
                                  static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

void _LVITEMDATA_BASE::SetSearchKey(const wchar_t* text)
{
    size_t length = text ? std::wcslen(text) : 0;
    if (length > kSearchKeyLength - 1) {
        // 150 units are cut to 99, or to 98 if the last kept would be a high surrogate.
        length = kSearchKeyLength - 1;
        // Keep a pair whole or leave both halves out.
        if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    }
    if (length)
        m_strSearchKey.assign(text, length);
    else
        m_strSearchKey.clear();
}
