// The row records of the four detail lists: one heap object per list item,
// created by the dialog with new, handed to the list with AddRow and
// deleted by the list with its item (DeleteRow, DeleteAllRows, or the
// list window going away).
//
// The texts are what the rows show; the dialogs format them (time, address
// and MAC texts) before they make a row, except where a constructor says it
// does so itself. A list holds rows of its own type only.
//
// The search key that type-ahead matches is set by the records, not by the
// dialogs:
//   _LVITEM_LOG        the kind text (constructor, SetKindText, take-over);
//   _LVITEM_WHITELIST  the pinyin form of the file name (constructor,
//                      SetFileName, take-over);
//   _LVITEM_BINDIPMAC, _LVITEM_IPMAC   empty: type-ahead finds nothing.
//
// Column numbers below are those of the list that shows the row.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "controls/ListItemData.h"
#include "formats/ArpLog.h"
#include "dialogs/LogTimeText.h"
#include "settings/AddressText.h"
#include "toolkit/Icon.h"

// The part of a row that a check-box column needs: whether it is ticked,
// and where its check box was drawn last (client coordinates of the list;
// empty until the row is painted). The lists read and store these; the
// dialog toggles m_nTicked on a click inside m_rcCheckBox.
struct CheckBoxRowPart {
    int32_t m_nTicked = 0;
    RECT m_rcCheckBox = {};
};

// What the log rows of one load share: the records they show, the kind
// texts and the maker of the time texts. Used on the user-interface thread.
class CLogRowSource {
public:
    static constexpr int kKnownKinds = 4;  // kinds 1 to 4 have a text

    CLogRowSource(ArpLogList records, int64_t startOfToday,
                  const std::wstring (&kindTexts)[kKnownKinds]);

    const ArpLogList& Records() const { return m_records; }
    // The text of a kind; empty for a kind without one.
    const std::wstring& KindText(uint32_t kind) const;
    std::wstring TimeText(int64_t time) { return m_times.Format(time); }

private:
    ArpLogList m_records;
    CLogTimeTexts m_times;
    std::wstring m_kinds[kKnownKinds];
    std::wstring m_none;
};

// A row of the protection log: columns 0 time text, 1 kind, 2 address,
// 3 MAC, 4 machine name, 5 program, 6 count text.
//
// A row made from a record has its kind text (and search key) and its time
// from the start; each other text is made from the record the first time
// it is asked for, when the row is drawn, compared or sorted by it, and is
// then the text a row given all seven texts would hold.
struct _LVITEM_LOG : _LVITEMDATA_BASE {
    static constexpr int kColumns = 7;

    _LVITEM_LOG() = default;
    _LVITEM_LOG(std::wstring timeText, std::wstring kindText, std::wstring addressText,
                std::wstring macText, std::wstring machineName, std::wstring program,
                std::wstring countText, int64_t time);
    // The row of record, one of source's records.
    _LVITEM_LOG(const std::shared_ptr<CLogRowSource>& source, const ArpLogRecord& record);
    _LVITEM_LOG(const _LVITEM_LOG& other);
    _LVITEM_LOG& operator=(const _LVITEM_LOG& other);

    // Same time, and the same kind, address and MAC texts without regard
    // to case.
    bool IsSameRow(const _LVITEMDATA_BASE& other) const override;
    // Takes all seven texts, the time and the base integers; true when the
    // text of sortColumn (0..6) changed.
    bool TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn) override;

    // Sets the kind text and the search key with it.
    void SetKindText(std::wstring kindText);
    // The text shown in column 0..6; null for any other column.
    const std::wstring* ColumnText(int column) const;
    // The count as a number: the record's for a row made from one whose
    // count text was not asked for, else the count text read as decimal
    // digits (what is no number counts 0).
    int64_t CountValue() const;

    // A load makes a row for every record and frees them all together:
    // rows come from blocks of many, which go back to the heap once all
    // their rows are gone.
    static void* operator new(size_t size);
    static void operator delete(void* row, size_t size) noexcept;

    int64_t m_nTime = 0;        // seconds since 1970; sorts column 0

private:
    // The texts but the kind. A row made from a record has none until the
    // first of them is asked for, which keeps the row small.
    struct Texts {
        std::wstring strTime;
        std::wstring strAddress;
        std::wstring strMac;
        std::wstring strMachine;
        std::wstring strProgram;
        std::wstring strCount;  // decimal; sorted as a number
    };

    // Makes the text of column from the record, once.
    void MakeText(int column) const;
    // The text of column 0..6, as it is now.
    std::wstring& Text(int column) const;

    std::wstring m_strKind;     // also the search key; change it with SetKindText
    mutable std::unique_ptr<Texts> m_texts;
    // The record of a row made from one, while some of its texts are not
    // made yet; null once all are, and for a row given its texts.
    mutable std::shared_ptr<CLogRowSource> m_source;
    const ArpLogRecord* m_pRecord = nullptr;
    mutable uint8_t m_nMadeTexts = 0;   // bit per column whose text is made
};

// A row of the local binding status: columns 0 local address, 1 local MAC,
// 2 gateway address, 3 gateway MAC. Its search key stays empty.
struct _LVITEM_BINDIPMAC : _LVITEMDATA_BASE {
    _LVITEM_BINDIPMAC() = default;
    _LVITEM_BINDIPMAC(std::wstring localAddressText, std::wstring localMacText,
                      std::wstring gatewayAddressText, std::wstring gatewayMacText);

    // All four texts equal without regard to case, and the same m_nValue.
    bool IsSameRow(const _LVITEMDATA_BASE& other) const override;
    // Takes the four texts and the base integers; true when the text of
    // sortColumn (0..3) changed.
    bool TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn) override;

    // The text shown in column 0..3; null for any other column.
    const std::wstring* ColumnText(int column) const;

    std::wstring m_strLocalAddress;
    std::wstring m_strLocalMac;
    std::wstring m_strGatewayAddress;
    std::wstring m_strGatewayMac;
    int32_t m_nValue = 0;
};

// A row of the guarded gateway and DNS addresses: column 0 the check box,
// 1 address text, 2 MAC text. Its search key stays empty.
struct _LVITEM_IPMAC : _LVITEMDATA_BASE, CheckBoxRowPart {
    _LVITEM_IPMAC() = default;
    // An unticked row for the pair, with the texts made by the address
    // text helpers.
    _LVITEM_IPMAC(uint32_t address, const uint8_t mac[kMacAddressBytes]);

    // The same address and the same six MAC bytes.
    bool IsSameRow(const _LVITEMDATA_BASE& other) const override;
    // Takes the two texts, the address, the MAC and the base integers; true
    // when the text of sortColumn (1 or 2) changed. Ticked state and
    // check-box rectangle stay.
    bool TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn) override;

    // Replaces the MAC and its text.
    void SetMac(const uint8_t mac[kMacAddressBytes]);

    std::wstring m_strAddress;
    std::wstring m_strMac;
    uint32_t m_nAddress = 0;                 // network byte order
    uint8_t m_mac[kMacAddressBytes] = {};
};

// A row of the program whitelist: column 0 the check box, 1 time text,
// 2 the program (icon, file name, file description), 3 user description.
// The row owns its icon and destroys it.
struct _LVITEM_WHITELIST : _LVITEMDATA_BASE, CheckBoxRowPart {
    _LVITEM_WHITELIST() = default;
    // An unticked row for a whitelist entry: the file name is the part of
    // the path after its last separator, and the search key its pinyin.
    // The time text, file description and icon are the caller's to set.
    _LVITEM_WHITELIST(int64_t addTime, std::wstring path, std::wstring userDescription);
    ~_LVITEM_WHITELIST() override;
    _LVITEM_WHITELIST(const _LVITEM_WHITELIST&) = delete;
    _LVITEM_WHITELIST& operator=(const _LVITEM_WHITELIST&) = delete;

    // The same path without regard to case.
    bool IsSameRow(const _LVITEMDATA_BASE& other) const override;
    // Takes the time text, file name, user description (columns 1, 2, 3:
    // true when the text of sortColumn changed), the file description, the
    // add time, the base integers and the creation index. Path, icon,
    // ticked state and check-box rectangle stay.
    bool TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn) override;

    // Sets the file name and the search key with it: the name with every
    // Chinese character written as its whole pinyin syllable in lower case
    // (other characters as they are), at most 99 characters; the name
    // itself when that gives nothing.
    void SetFileName(std::wstring fileName);
    // Takes ownership of icon (may be null); the previous icon is destroyed.
    void SetIcon(HICON icon);
    HICON GetIcon() const { return m_hIcon.get(); }

    std::wstring m_strTime;
    std::wstring m_strFileName;         // also the search key; change it with SetFileName
    std::wstring m_strPath;
    std::wstring m_strFileDescription;
    std::wstring m_strUserDescription;
    int64_t m_nAddTime = 0;
    int32_t m_nCreationIndex = 0;

private:
    UniqueIcon m_hIcon;
};
