// The protection log: the records the service writes to arp.log for every
// blocked attack, their reading, and the folding of repeats into one record
// with a count. Free of window code, so it also compiles natively.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>

constexpr uint32_t kArpLogVersion = 2;
constexpr wchar_t kArpLogRelativePath[] = L"..\\ostrel\\arp.log";

// Attack kinds; any other value is kept and shown without a kind text.
constexpr uint32_t kArpLogKindArpInbound = 1;
constexpr uint32_t kArpLogKindArpOutbound = 2;
constexpr uint32_t kArpLogKindIpConflict = 3;
constexpr uint32_t kArpLogKindDnsSpoofing = 4;

struct ArpLogRecord {
    int64_t time = 0;                        // seconds since 1970-01-01 00:00:00 UTC
    uint32_t kind = 0;
    uint8_t address[4] = {};                 // attacker IPv4, first octet first
    uint8_t mac[6] = {};                     // attacker MAC, first byte first
    std::optional<std::wstring> machineName; // nullopt: the file had no name
    std::optional<std::wstring> program;
    uint32_t count = 0;                      // attacks this record stands for
};

// A log in file order.
using ArpLogList = std::list<ArpLogRecord>;

// Two records are the same attack when kind, address, MAC, machine name and
// program match; names compare exactly, and an absent name differs from a
// present one, even an empty one. Time and count do not take part.
bool IsSameAttack(const ArpLogRecord& a, const ArpLogRecord& b);

// Folds every group of the same attack into its first record with a
// non-zero time, which keeps its time and gets the count of itself and of
// every later record of the group, saturated at 4,294,967,295. Records
// with time 0 that precede their group's survivor (or have none) are
// dropped. The survivors keep file order. One pass, linear in the size.
void MergeArpLogRecords(ArpLogList& records);

// What a read did to the log file.
enum class ArpLogRewrite {
    None,      // nothing to change: the file was not written
    Replaced,  // a complete copy beside the log took its place
    InPlace,   // the held file was written over from its start and cut
    Failed,    // the rewrite failed; the file is as it was
};

// How a read writes the log back; the defaults are the page's. The others
// let tests and benchmarks take one way or stand in for a full disk.
struct ArpLogRewriteOptions {
    enum class Route {
        Best,     // a copy beside the log where one can stand for it, else in place
        InPlace,  // always in place
        Copy,     // a copy beside the log, even one that cannot take the
                  // log's creation time, attributes or access rules
    };
    Route route = Route::Best;
    uint64_t writeLimit = UINT64_MAX;  // bytes the rewrite may write
};

// Reads the log at path into records (which the caller has emptied), folds
// it and, when the folded log differs from the file byte for byte, writes it
// back. False, with the file untouched and the list empty, when the file is
// missing, held by another process, not of version 2, or damaged (the parse
// stopped while file data remained). A cut off last record is dropped.
//
// The log is held from the read until the rewrite is done, so the service
// cannot append a record in between that the rewrite would lose. The folded
// log goes to "<path>.tmp" beside it, which replaces the log once complete
// and flushed, while the log is still held, where that copy can take the
// log's creation time, attributes, owner and access rules. Where it cannot,
// or where the folder takes no new file or the copy's name would be longer
// than a path may be, the folded log is built in memory and written over
// the held file from its start; it is never longer than the file. A failed
// rewrite leaves the old log and the result is still true with the folded
// list. "<path>.tmp" is never read.
bool ReadArpLog(ArpLogList& records, const wchar_t* path);
bool ReadArpLog(ArpLogList& records, const wchar_t* path, const ArpLogRewriteOptions& options,
                ArpLogRewrite* rewrite = nullptr);

// Reads the log at path into records as the file holds them, without
// folding and without writing anything back: how the protection service
// takes up a log it kept before. False, with the list empty, in the same
// cases as ReadArpLog.
bool LoadArpLogRecords(ArpLogList& records, const wchar_t* path);

// Writes a complete log file (version and records) at path, creating it
// anew. True only if every byte reached the file and it was flushed.
bool WriteArpLog(const ArpLogList& records, const wchar_t* path,
                 uint64_t writeLimit = UINT64_MAX);
