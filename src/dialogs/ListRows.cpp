/*
 * Holds the rows of the four detail lists and lets a list compare, refresh and show them through
 * common methods. IsSameRow tells whether two rows stand for the same entry, and TakeOverValues
 * copies new values into a row and tells whether the sort column's text changed. Log rows add two
 * savings: their texts are made from the shared record when first asked for, and their memory
 * comes from blocks of 64 under a lock. The kind text and the file name go through setters because
 * the type-ahead key must follow them.
 */
#include "dialogs/ListRows.h"

#include <shlwapi.h>

#include <cstring>
#include <cwchar>
#include <utility>

#include "system/ProgramIdentity.h"

namespace {

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return ::StrCmpIW(a.c_str(), b.c_str()) == 0;
}

// Copies from into to and tells whether the text changed.
bool TakeText(std::wstring& to, const std::wstring& from)
{
    // The comparison is exact, unlike SameText, so a change of letter case alone counts as a
    // change.
    const bool changed = to != from;
    to = from;
    return changed;
}

// The blocks that log rows are made in. Each row is preceded by a pointer to
// its block; a block counts its rows and goes when the last one does. New
// rows come from the newest block, and a row freed there can be made again.
class LogRowBlocks {
public:
    static constexpr size_t kRowsPerBlock = 64;

    // Takes a freed slot first, else the next untouched one, and returns the address just past the
    // slot header. Size has to be the same in every call, because a slot's place is its index
    // times the stride.
    void* Allocate(size_t size)
    {
        Lock lock(m_lock);
        // A full block without freed slots is simply let go of here; its rows keep it reachable
        // through their headers, and the last of them deletes it. Should the heap throw, m_newest
        // still names the old block.
        if (!m_newest || (m_newest->unused == kRowsPerBlock && !m_newest->freed)) {
            m_newest = static_cast<Block*>(::operator new(sizeof(Block) + kRowsPerBlock * Stride(size)));
            m_newest->live = 0;
            m_newest->unused = 0;
            m_newest->freed = nullptr;
        }
        Block* block = m_newest;
        Slot* slot = block->freed;
        if (slot) {
            block->freed = slot->nextFreed;
        } else {
            slot = reinterpret_cast<Slot*>(reinterpret_cast<char*>(block + 1) +
                                           block->unused++ * Stride(size));
        }
        slot->block = block;
        ++block->live;
        return slot + 1;
    }

    // Steps back over the header to find the block. A slot of an older block is only counted off,
    // since no new row is made there; the memory returns when the count reaches zero.
    void Free(void* row)
    {
        Slot* slot = static_cast<Slot*>(row) - 1;
        Lock lock(m_lock);
        Block* block = slot->block;
        if (--block->live == 0) {
            if (block == m_newest) m_newest = nullptr;
            ::operator delete(block);
            return;
        }
        if (block == m_newest) {
            slot->nextFreed = block->freed;
            block->freed = slot;
        }
    }

private:
    struct Block;
    // What precedes a row: its block, and while it is free in the newest
    // block, the next free slot there.
    struct alignas(8) Slot {
        Block* block;
        Slot* nextFreed;
    };
    struct alignas(8) Block {
        size_t live;    // rows made and not freed
        // Works as the index of the next untouched slot: 0 in a new block, raised by one for each
        // slot taken, 64 when none is left.
        size_t unused;  // slots never handed out, from the end
        Slot* freed;    // freed slots of the newest block
    };
    // Rounds the row up to a multiple of 8 so that the next header stays aligned: a size of 100
    // takes 104 bytes plus the header.
    static size_t Stride(size_t size) { return sizeof(Slot) + (size + 7) / 8 * 8; }

    class Lock {
    public:
        explicit Lock(SRWLOCK& lock) : m_lock(lock) { ::AcquireSRWLockExclusive(&m_lock); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_lock); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SRWLOCK& m_lock;
    };

    SRWLOCK m_lock = SRWLOCK_INIT;
    Block* m_newest = nullptr;
};

LogRowBlocks g_logRowBlocks;

// Seven columns give (1 << 7) - 1 = 127, one bit for each of columns 0 to 6.
constexpr uint8_t kAllLogTexts = (1u << _LVITEM_LOG::kColumns) - 1;
constexpr int kLogKindColumn = 1;

// A count text as the number it stands for; what is no number counts 0.
// The texts the log makes are plain digits, which are read here directly:
// a sort compares each row many times, and the runtime's conversion costs
// most of such a sort. Anything else goes through the runtime.
int64_t CountTextValue(const std::wstring& text)
{
    // Eighteen nines are below 2^63, about 9.22 * 10^18. Example: "120" runs 0, 1, 12, 120, while
    // "12x" goes to wcstoll, which reads the leading 12.
    constexpr size_t kSafeDigits = 18;  // cannot pass the int64 range
    if (!text.empty() && text.size() <= kSafeDigits) {
        int64_t value = 0;
        bool digits = true;
        for (wchar_t c : text) {
            if (c < L'0' || c > L'9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - L'0');
        }
        if (digits) return value;
    }
    return std::wcstoll(text.c_str(), nullptr, 10);
}

}  // namespace

CLogRowSource::CLogRowSource(ArpLogList records, int64_t startOfToday,
                             const std::wstring (&kindTexts)[kKnownKinds])
    : m_records(std::move(records)), m_times(startOfToday)
{
    for (int i = 0; i < kKnownKinds; ++i) m_kinds[i] = kindTexts[i];
}

const std::wstring& CLogRowSource::KindText(uint32_t kind) const
{
    // Kinds outside the known range share one empty string, so the returned reference stays valid
    // as long as the source.
    if (kind < kArpLogKindArpInbound || kind > kArpLogKindDnsSpoofing) return m_none;
    return m_kinds[kind - kArpLogKindArpInbound];
}

_LVITEM_LOG::_LVITEM_LOG(std::wstring timeText, std::wstring kindText, std::wstring addressText,
                         std::wstring macText, std::wstring machineName, std::wstring program,
                         std::wstring countText, int64_t time)
    : m_nTime(time),
      m_texts(new Texts{std::move(timeText), std::move(addressText), std::move(macText),
                        std::move(machineName), std::move(program), std::move(countText)}),
      m_nMadeTexts(kAllLogTexts)
{
    SetKindText(std::move(kindText));
}

// The row keeps a pointer to the record, so record must be an element of source's own list; the
// shared pointer keeps that list alive. The made-texts mask starts at 2, the kind's bit alone.
_LVITEM_LOG::_LVITEM_LOG(const std::shared_ptr<CLogRowSource>& source, const ArpLogRecord& record)
    : m_nTime(record.time),
      m_source(source),
      m_pRecord(&record),
      m_nMadeTexts(1u << kLogKindColumn)
{
    SetKindText(source->KindText(record.kind));
}

// Copies the texts made so far into a Texts of its own and shares the source, so either row can
// make its remaining texts independently.
_LVITEM_LOG::_LVITEM_LOG(const _LVITEM_LOG& other)
    : _LVITEMDATA_BASE(other),
      m_nTime(other.m_nTime),
      m_strKind(other.m_strKind),
      m_texts(other.m_texts ? new Texts(*other.m_texts) : nullptr),
      m_source(other.m_source),
      m_pRecord(other.m_pRecord),
      m_nMadeTexts(other.m_nMadeTexts)
{
}

_LVITEM_LOG& _LVITEM_LOG::operator=(const _LVITEM_LOG& other)
{
    if (this != &other) {
        _LVITEMDATA_BASE::operator=(other);
        m_nTime = other.m_nTime;
        m_strKind = other.m_strKind;
        m_texts.reset(other.m_texts ? new Texts(*other.m_texts) : nullptr);
        m_source = other.m_source;
        m_pRecord = other.m_pRecord;
        m_nMadeTexts = other.m_nMadeTexts;
    }
    return *this;
}

std::wstring& _LVITEM_LOG::Text(int column) const
{
    // The cast serves reading: a kind written through this reference would leave the search key
    // behind, so writers go through SetKindText.
    if (column == kLogKindColumn) return const_cast<std::wstring&>(m_strKind);
    if (!m_texts) m_texts.reset(new Texts);
    switch (column) {
    case 0: return m_texts->strTime;
    case 2: return m_texts->strAddress;
    case 3: return m_texts->strMac;
    case 4: return m_texts->strMachine;
    case 5: return m_texts->strProgram;
    default: return m_texts->strCount;
    }
}

void _LVITEM_LOG::MakeText(int column) const
{
    const uint8_t bit = static_cast<uint8_t>(1u << column);
    // Stops when the text is made or the row has no record. Column 1 ends here too, as its bit is
    // set from the start in rows made from a record.
    if ((m_nMadeTexts & bit) || !m_source) return;
    const ArpLogRecord& record = *m_pRecord;
    std::wstring& text = Text(column);
    switch (column) {
    case 0:
        text = m_source->TimeText(record.time);
        break;
    case 2: {
        uint32_t address = 0;
        std::memcpy(&address, record.address, sizeof address);
        text = FormatIpAddress(address);
        break;
    }
    case 3:
        text = FormatMacAddress(record.mac);
        break;
    case 4:
        text = record.machineName.value_or(L"");
        break;
    case 5:
        text = record.program.value_or(L"");
        break;
    case 6:
        // Counts are unsigned: a folded count past 2^31 stays positive.
        text = std::to_wstring(record.count);
        break;
    default:
        break;
    }
    m_nMadeTexts |= bit;
    if (m_nMadeTexts == kAllLogTexts) m_source.reset();  // the record is no longer read
}

bool _LVITEM_LOG::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    const auto& row = static_cast<const _LVITEM_LOG&>(other);
    // Time and kind are compared first; the address and MAC texts are made only when both agree.
    return m_nTime == row.m_nTime && SameText(m_strKind, row.m_strKind) &&
           SameText(*ColumnText(2), *row.ColumnText(2)) &&
           SameText(*ColumnText(3), *row.ColumnText(3));
}

bool _LVITEM_LOG::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_LOG&>(other);
    bool changed[kColumns] = {};
    for (int column = 0; column < kColumns; ++column) {
        if (column == kLogKindColumn) continue;
        ColumnText(column);  // this row's own text first, to tell a change
        changed[column] = TakeText(Text(column), *row.ColumnText(column));
    }
    changed[kLogKindColumn] = m_strKind != row.m_strKind;
    SetKindText(row.m_strKind);
    m_nTime = row.m_nTime;
    // Every text is now the row's own, so the record is given up; the full mask goes with that,
    // and CountValue reads the count text from here on.
    m_source.reset();
    m_pRecord = nullptr;
    m_nMadeTexts = kAllLogTexts;
    TakeOverBaseValues(other);
    return sortColumn >= 0 && sortColumn < kColumns && changed[sortColumn];
}

void _LVITEM_LOG::SetKindText(std::wstring kindText)
{
    m_strKind = std::move(kindText);
    SetSearchKey(m_strKind.c_str());
}

const std::wstring* _LVITEM_LOG::ColumnText(int column) const
{
    if (column < 0 || column >= kColumns) return nullptr;
    MakeText(column);
    return &Text(column);
}

void* _LVITEM_LOG::operator new(size_t size)
{
    // A type derived from the row, of another size, is made as any object.
    if (size != sizeof(_LVITEM_LOG)) return ::operator new(size);
    return g_logRowBlocks.Allocate(size);
}

// The virtual destructor of the base makes size that of the object actually deleted, so the test
// below sends a row back to where operator new took it.
void _LVITEM_LOG::operator delete(void* row, size_t size) noexcept
{
    if (!row) return;
    if (size != sizeof(_LVITEM_LOG)) {
        ::operator delete(row);
        return;
    }
    g_logRowBlocks.Free(row);
}

int64_t _LVITEM_LOG::CountValue() const
{
    constexpr uint8_t countBit = 1u << (kColumns - 1);
    // Sorting by count reads the record directly and makes no texts. Once the text exists it
    // decides instead: "120" gives 120.
    if (m_source && !(m_nMadeTexts & countBit)) return m_pRecord->count;
    return CountTextValue(Text(kColumns - 1));
}

_LVITEM_BINDIPMAC::_LVITEM_BINDIPMAC(std::wstring localAddressText, std::wstring localMacText,
                                     std::wstring gatewayAddressText, std::wstring gatewayMacText)
    : m_strLocalAddress(std::move(localAddressText)),
      m_strLocalMac(std::move(localMacText)),
      m_strGatewayAddress(std::move(gatewayAddressText)),
      m_strGatewayMac(std::move(gatewayMacText))
{
}

bool _LVITEM_BINDIPMAC::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    const auto& row = static_cast<const _LVITEM_BINDIPMAC&>(other);
    // m_nValue takes part in the match; TakeOverValues does not copy it, as matching rows already
    // agree on it.
    return SameText(m_strLocalAddress, row.m_strLocalAddress) &&
           SameText(m_strLocalMac, row.m_strLocalMac) &&
           SameText(m_strGatewayAddress, row.m_strGatewayAddress) &&
           SameText(m_strGatewayMac, row.m_strGatewayMac) && m_nValue == row.m_nValue;
}

bool _LVITEM_BINDIPMAC::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_BINDIPMAC&>(other);
    // All four run before the test of sortColumn, so each text is taken whichever column sorts;
    // the index is the column number.
    const bool changed[4] = {
        TakeText(m_strLocalAddress, row.m_strLocalAddress),
        TakeText(m_strLocalMac, row.m_strLocalMac),
        TakeText(m_strGatewayAddress, row.m_strGatewayAddress),
        TakeText(m_strGatewayMac, row.m_strGatewayMac),
    };
    TakeOverBaseValues(other);
    return sortColumn >= 0 && sortColumn < 4 && changed[sortColumn];
}

const std::wstring* _LVITEM_BINDIPMAC::ColumnText(int column) const
{
    switch (column) {
    case 0: return &m_strLocalAddress;
    case 1: return &m_strLocalMac;
    case 2: return &m_strGatewayAddress;
    case 3: return &m_strGatewayMac;
    default: return nullptr;
    }
}

_LVITEM_IPMAC::_LVITEM_IPMAC(uint32_t address, const uint8_t mac[kMacAddressBytes])
    : m_strAddress(FormatIpAddress(address)), m_nAddress(address)
{
    SetMac(mac);
}

bool _LVITEM_IPMAC::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    const auto& row = static_cast<const _LVITEM_IPMAC&>(other);
    return m_nAddress == row.m_nAddress && std::memcmp(m_mac, row.m_mac, sizeof m_mac) == 0;
}

bool _LVITEM_IPMAC::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_IPMAC&>(other);
    const bool addressChanged = TakeText(m_strAddress, row.m_strAddress);
    const bool macChanged = TakeText(m_strMac, row.m_strMac);
    m_nAddress = row.m_nAddress;
    std::memcpy(m_mac, row.m_mac, sizeof m_mac);
    TakeOverBaseValues(other);
    return (sortColumn == 1 && addressChanged) || (sortColumn == 2 && macChanged);
}

void _LVITEM_IPMAC::SetMac(const uint8_t mac[kMacAddressBytes])
{
    std::memcpy(m_mac, mac, sizeof m_mac);
    m_strMac = FormatMacAddress(m_mac);
}

_LVITEM_WHITELIST::_LVITEM_WHITELIST(int64_t addTime, std::wstring path,
                                     std::wstring userDescription)
    : m_strPath(std::move(path)),
      m_strUserDescription(std::move(userDescription)),
      m_nAddTime(addTime)
{
    // Reads m_strPath, since path has been moved from by now. C:\Tools\a.exe gives a.exe.
    SetFileName(::PathFindFileNameW(m_strPath.c_str()));
}

_LVITEM_WHITELIST::~_LVITEM_WHITELIST() = default;

bool _LVITEM_WHITELIST::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    // An entry removed and added again therefore matches its old row despite a new add time.
    return SameText(m_strPath, static_cast<const _LVITEM_WHITELIST&>(other).m_strPath);
}

bool _LVITEM_WHITELIST::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_WHITELIST&>(other);
    const bool timeChanged = TakeText(m_strTime, row.m_strTime);
    const bool nameChanged = m_strFileName != row.m_strFileName;
    // The conversion to pinyin is repeated only for a changed name; otherwise name and key already
    // agree.
    if (nameChanged) SetFileName(row.m_strFileName);
    const bool descriptionChanged = TakeText(m_strUserDescription, row.m_strUserDescription);
    m_strFileDescription = row.m_strFileDescription;
    m_nAddTime = row.m_nAddTime;
    m_nCreationIndex = row.m_nCreationIndex;
    TakeOverBaseValues(other);
    // The file description shares column 2 with the name but does not count as a change there, so
    // a new description alone gives false.
    return (sortColumn == 1 && timeChanged) || (sortColumn == 2 && nameChanged) ||
           (sortColumn == 3 && descriptionChanged);
}

void _LVITEM_WHITELIST::SetFileName(std::wstring fileName)
{
    m_strFileName = std::move(fileName);
    // The pinyin's output fits a key: 100 units, 99 characters at most.
    wchar_t key[kSearchKeyLength] = {};
    // The size is given in bytes, not characters.
    if (ToPinyin(m_strFileName.c_str(), key, sizeof key, false, true, false, nullptr))
        SetSearchKey(key);
    else
        SetSearchKey(m_strFileName.c_str());
}

void _LVITEM_WHITELIST::SetIcon(HICON icon)
{
    // reset destroys the icon held so far, and the row destroys the new one later, so one handle
    // must not be given to two rows.
    m_hIcon.reset(icon);
}
