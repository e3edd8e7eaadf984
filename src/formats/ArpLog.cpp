#include "formats/ArpLog.h"

#include <cstring>
#include <functional>
#include <vector>

#include "formats/RecordFile.h"

namespace {

constexpr uint32_t kMaxCount = 0xFFFFFFFF;
constexpr wchar_t kCopySuffix[] = L".tmp";
constexpr size_t kMaxPathChars = 260;  // with the terminating zero

uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    return a > kMaxCount - b ? kMaxCount : a + b;
}

// A hash over what makes two records the same attack.
struct AttackHash {
    size_t operator()(const ArpLogRecord* r) const
    {
        size_t h = std::hash<uint32_t>()(r->kind);
        auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        uint64_t bytes = 0;
        std::memcpy(&bytes, r->address, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&bytes) + 4, r->mac, 4);
        mix(std::hash<uint64_t>()(bytes));
        mix(std::hash<uint32_t>()(uint32_t(r->mac[4]) << 8 | r->mac[5]));
        mix(r->machineName ? std::hash<std::wstring>()(*r->machineName) : 1);
        mix(r->program ? std::hash<std::wstring>()(*r->program) : 2);
        return h;
    }
};

// The survivor of each attack met so far, found by the attack's hash: open
// addressing in one array, so that a log of many distinct attacks costs no
// allocation per record.
class SurvivorTable {
public:
    explicit SurvivorTable(size_t records)
    {
        size_t capacity = 16;
        while (capacity < records * 2) capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
    }

    // The survivor of record's attack, or null after making record the
    // survivor when add is set (and leaving the table as it was if not).
    ArpLogRecord* Find(ArpLogRecord& record, bool add)
    {
        const size_t hash = AttackHash()(&record);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.record) {
                if (add) slot = Slot{hash, &record};
                return nullptr;
            }
            if (slot.hash == hash && IsSameAttack(*slot.record, record)) return slot.record;
        }
    }

private:
    struct Slot {
        size_t hash = 0;
        ArpLogRecord* record = nullptr;
    };
    std::vector<Slot> m_slots;  // at most half full: a search always ends
    size_t m_mask = 0;
};

bool ReadRecord(RecordFile& file, ArpLogRecord* record)
{
    return file.ReadInt64(&record->time) && file.ReadUInt32(&record->kind) &&
           file.ReadBytes(record->address, sizeof record->address) &&
           file.ReadUInt32(&record->count) && file.ReadBytes(record->mac, sizeof record->mac) &&
           file.ReadString(&record->machineName) && file.ReadString(&record->program);
}

bool WriteRecord(RecordFile& file, const ArpLogRecord& record)
{
    return file.WriteInt64(record.time) && file.WriteUInt32(record.kind) &&
           file.WriteBytes(record.address, sizeof record.address) &&
           file.WriteUInt32(record.count) && file.WriteBytes(record.mac, sizeof record.mac) &&
           file.WriteString(record.machineName) && file.WriteString(record.program);
}

// Opens the log and reads every complete record into records. False, with
// the list empty, when the file cannot be opened, is not of version 2 or is
// damaged (the parse stopped while file data remained). The file stays open
// for the caller.
bool ReadRecords(RecordFile& file, ArpLogList& records, const wchar_t* path, bool hold)
{
    uint32_t version = 0;
    if (!path || !(hold ? file.OpenForRewrite(path) : file.OpenExisting(path)) ||
        !file.ReadUInt32(&version) || version != kArpLogVersion)
        return false;
    for (;;) {
        ArpLogRecord record;
        if (!ReadRecord(file, &record))
            break;
        records.push_back(std::move(record));
    }
    if (!file.AtEnd()) {
        records.clear();
        return false;
    }
    return true;
}

// The length of the log file that WriteLog writes for records.
uint64_t EncodedLogSize(const ArpLogList& records)
{
    constexpr uint64_t kFixedRecordBytes = 8 + 4 + 4 + 4 + 6 + 4 + 4;  // the strings' lengths too
    uint64_t size = sizeof kArpLogVersion;
    for (const ArpLogRecord& record : records)
        size += kFixedRecordBytes + 2 * (record.machineName ? record.machineName->size() : 0) +
                2 * (record.program ? record.program->size() : 0);
    return size;
}

// Writes the version and every record into file, a writer.
bool WriteLog(RecordFile& file, const ArpLogList& records)
{
    bool ok = file.WriteUInt32(kArpLogVersion);
    for (auto it = records.begin(); ok && it != records.end(); ++it)
        ok = WriteRecord(file, *it);
    return ok;
}

}  // namespace

bool IsSameAttack(const ArpLogRecord& a, const ArpLogRecord& b)
{
    return a.kind == b.kind && std::memcmp(a.address, b.address, sizeof a.address) == 0 &&
           std::memcmp(a.mac, b.mac, sizeof a.mac) == 0 && a.machineName == b.machineName &&
           a.program == b.program;
}

// The log may hold the same attack many times; fold repeats into one record
// with a count. Each record looks up its group's survivor once, so a large
// log costs one pass instead of a comparison of every pair. The table's
// entries point into the list, whose elements do not move.
void MergeArpLogRecords(ArpLogList& records)
{
    SurvivorTable survivors(records.size());
    for (auto it = records.begin(); it != records.end();) {
        if (ArpLogRecord* survivor = survivors.Find(*it, it->time != 0)) {
            survivor->count = SaturatingAdd(survivor->count, it->count);
            it = records.erase(it);
        } else if (it->time != 0) {
            ++it;  // now its attack's survivor
        } else {
            it = records.erase(it);  // no survivor before it: a time-0 record is dropped
        }
    }
}

bool WriteArpLog(const ArpLogList& records, const wchar_t* path, uint64_t writeLimit)
{
    RecordFile file;
    if (!file.Create(path))
        return false;
    file.SetWriteLimit(writeLimit);
    const bool ok = WriteLog(file, records);
    return file.Close() && ok;
}

bool LoadArpLogRecords(ArpLogList& records, const wchar_t* path)
{
    RecordFile file;
    return ReadRecords(file, records, path, false);
}

bool ReadArpLog(ArpLogList& records, const wchar_t* path)
{
    return ReadArpLog(records, path, ArpLogRewriteOptions());
}

bool ReadArpLog(ArpLogList& records, const wchar_t* path, const ArpLogRewriteOptions& options,
                ArpLogRewrite* rewrite)
{
    using Route = ArpLogRewriteOptions::Route;
    ArpLogRewrite done = ArpLogRewrite::None;
    if (rewrite) *rewrite = done;
    // A damaged file is left as it is. The file stays held from here on.
    RecordFile file;
    if (!ReadRecords(file, records, path, true))
        return false;
    MergeArpLogRecords(records);

    // A log with nothing to fold, no time-0 record, no cut-off tail and no
    // string that reads back shorter than it is stored is not touched. Each
    // of those makes the folded log shorter than the file, and without them
    // every field writes back the bytes it was read from: the folded log is
    // the file byte for byte exactly when it is as long as the file.
    if (EncodedLogSize(records) == file.BytesRead().size()) {
        file.Close();
        return true;
    }
    RecordFile image;
    image.CreateImage();
    const bool encoded = WriteLog(image, records);
    const std::vector<uint8_t> folded = image.TakeImage();
    if (!encoded) {
        done = ArpLogRewrite::Failed;
    } else if (folded != file.BytesRead()) {
        // A copy beside the log replaces it while it is held; where no copy
        // can be made or stand for the log, the held file is written over.
        const std::wstring copy = std::wstring(path) + kCopySuffix;
        RecordFile::ReplaceResult copied = RecordFile::ReplaceResult::NoCopy;
        file.SetWriteLimit(options.writeLimit);
        if (options.route != Route::InPlace && copy.size() < kMaxPathChars)
            copied = file.ReplaceHeldFile(path, copy.c_str(), folded, options.route == Route::Best);
        if (copied == RecordFile::ReplaceResult::Replaced)
            done = ArpLogRewrite::Replaced;
        else if (copied == RecordFile::ReplaceResult::NoCopy && file.RewriteInPlace(folded))
            done = ArpLogRewrite::InPlace;
        else
            done = ArpLogRewrite::Failed;
    }
    file.Close();
    if (rewrite) *rewrite = done;
    return true;
}
