// The data of one row of an owner-drawn list: a heap object handed to the
// list and owned by it, which deletes it with its row. Each list derives its
// own row record from this base.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct _LVITEMDATA_BASE {
    // Length of the search key in UTF-16 units, the terminating zero included.
    static constexpr int kSearchKeyLength = 100;

    _LVITEMDATA_BASE() = default;
    virtual ~_LVITEMDATA_BASE() = default;

    // Whether other describes the same thing as this row (the lists use it
    // to find the row an updated record belongs to).
    virtual bool IsSameRow(const _LVITEMDATA_BASE& other) const = 0;

    // Takes over the values of other, a record of the same type. Returns
    // whether the text shown in sortColumn changed, so that the caller
    // knows whether the order may have changed.
    virtual bool TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn) = 0;

    // Type-ahead search: true when text is not empty and the search key
    // begins with it, compared without regard to case.
    virtual bool MatchesPrefix(const wchar_t* text) const;

    // Sets the search key; a longer text is cut to what fits, never in the
    // middle of a surrogate pair. Null empties the key.
    void SetSearchKey(const wchar_t* text);
    const wchar_t* GetSearchKey() const { return m_strSearchKey.c_str(); }

    // Which background the list draws behind the row: 0 normal, 1 and 2 the
    // kind-1 and kind-2 images.
    int32_t m_nRowKind = 0;
    // A second value kept and taken over with the kind; the list does not
    // read it.
    int32_t m_nRowKindExtra = 0;

protected:
    // Records are copied only as their own type, never sliced to the base.
    _LVITEMDATA_BASE(const _LVITEMDATA_BASE&) = default;
    _LVITEMDATA_BASE& operator=(const _LVITEMDATA_BASE&) = default;

    // The part of a take-over that the base holds: the two integers.
    void TakeOverBaseValues(const _LVITEMDATA_BASE& other)
    {
        m_nRowKind = other.m_nRowKind;
        m_nRowKindExtra = other.m_nRowKindExtra;
    }

private:
    // At most kSearchKeyLength − 1 units. A string rather than a buffer of
    // that size: a key is mostly a few characters, and a list of many rows
    // would otherwise carry 200 bytes for each of them.
    std::wstring m_strSearchKey;
};
