// The protection log: the buffered record file, reading arp.log, folding
// repeats and writing the folded log back without ever losing the old one.
// Every fixture is built here from bytes.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ArpLogReference.h"
#include "formats/ArpLog.h"
#include "formats/RecordFile.h"
#include "LogFixtures.h"
#include "LogWriterPeer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian writer of log bytes, so fixtures read like the file layout.
struct LogBytes {
    Bytes b;
    LogBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    LogBytes& I64(int64_t v)
    {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    LogBytes& Raw(const Bytes& raw)
    {
        b.insert(b.end(), raw.begin(), raw.end());
        return *this;
    }
    LogBytes& Str(const wchar_t* text)  // nullptr: no string
    {
        std::wstring s = text ? text : L"";
        U32(uint32_t(s.size() * 2));
        for (wchar_t c : s) { b.push_back(uint8_t(c)); b.push_back(uint8_t(c >> 8)); }
        return *this;
    }
    LogBytes& Record(const ArpLogRecord& r)
    {
        I64(r.time).U32(r.kind).Raw(Bytes(r.address, r.address + 4)).U32(r.count);
        Raw(Bytes(r.mac, r.mac + 6));
        Str(r.machineName ? r.machineName->c_str() : nullptr);
        return Str(r.program ? r.program->c_str() : nullptr);
    }
};

ArpLogRecord Rec(int64_t time, uint32_t kind, uint8_t lastOctet, uint32_t count,
                 const wchar_t* name = L"PC-1", const wchar_t* program = L"evil.exe")
{
    ArpLogRecord r;
    r.time = time;
    r.kind = kind;
    const uint8_t address[4] = {192, 168, 1, lastOctet};
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, lastOctet};
    std::memcpy(r.address, address, 4);
    std::memcpy(r.mac, mac, 6);
    if (name) r.machineName = name;
    if (program) r.program = program;
    r.count = count;
    return r;
}

bool SameRecord(const ArpLogRecord& a, const ArpLogRecord& b)
{
    return IsSameAttack(a, b) && a.time == b.time && a.count == b.count;
}

::testing::AssertionResult SameList(const ArpLogList& expected, const ArpLogList& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "expected " << expected.size() << " records, got " << actual.size();
    size_t i = 0;
    for (auto e = expected.begin(), a = actual.begin(); e != expected.end(); ++e, ++a, ++i)
        if (!SameRecord(*e, *a))
            return ::testing::AssertionFailure()
                   << "record " << i << " differs: time " << a->time << " count " << a->count
                   << ", expected time " << e->time << " count " << e->count;
    return ::testing::AssertionSuccess();
}

// A fresh folder under %TEMP% for one test, removed with what is in it.
class LogFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        wchar_t temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
        // A folder that an earlier process of the same id left is not ours.
        for (;;) {
            m_dir = std::wstring(temp) + L"arplog-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(++serial) + L"\\";
            if (CreateDirectoryW(m_dir.c_str(), nullptr)) break;
            ASSERT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
        }
        m_log = m_dir + L"arp.log";
    }
    void TearDown() override
    {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((m_dir + L"*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                std::wstring full = m_dir + name;
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(full.c_str());
                else
                    DeleteFileW(full.c_str());
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(m_dir.c_str());
    }

    static void Put(const std::wstring& path, const Bytes& bytes)
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD put = 0;
        ASSERT_TRUE(bytes.empty() || WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr));
        ASSERT_EQ(bytes.size(), put);
        CloseHandle(h);
    }
    static Bytes Get(const std::wstring& path) { return logfixtures::FileBytes(path); }
    static bool Exists(const std::wstring& path)
    {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::wstring m_dir, m_log;
};

// ---- RecordFile ----------------------------------------------------------

struct StringCase {
    const char* what;
    Bytes field;          // the bytes of the file after a 4-byte lead-in
    bool ok;
    bool present;
    std::wstring text;
};

Bytes Units(size_t count, uint8_t fill = 'x')
{
    Bytes b;
    for (size_t i = 0; i < count; ++i) { b.push_back(fill); b.push_back(0); }
    return b;
}

const StringCase kStringCases[] = {
    {"length 0 is no string", LogBytes().U32(0).b, true, false, L""},
    {"two units", LogBytes().U32(4).Raw({'A', 0, 'B', 0}).b, true, true, L"AB"},
    {"odd length drops the last byte", LogBytes().U32(3).Raw({'A', 0, 'B'}).b, true, true, L"A"},
    {"length 1 is present and empty", LogBytes().U32(1).Raw({'A'}).b, true, true, L""},
    {"text ends at an inner zero unit", LogBytes().U32(6).Raw({'A', 0, 0, 0, 'B', 0}).b,
     true, true, L"A"},
    {"length past the end", LogBytes().U32(8).Raw({'A', 0}).b, false, false, L""},
    {"length over one buffer", LogBytes().U32(4098).Raw(Units(2049)).b, false, false, L""},
    {"absurd length", LogBytes().U32(0xFFFFFFFF).Raw({'A', 0}).b, false, false, L""},
    {"a whole buffer", LogBytes().U32(4096).Raw(Units(2048)).b, true, true,
     std::wstring(2048, L'x')},
    {"4095 bytes", LogBytes().U32(4095).Raw(Units(2048)).b, true, true,
     std::wstring(2047, L'x')},
    {"length cut short", Bytes{2, 0}, false, false, L""},
};

TEST_F(LogFolder, RecordFileReadsStringFields)
{
    for (const StringCase& c : kStringCases) {
        // The lead-in puts the field off the buffer's start, so a long one needs a refill.
        Put(m_log, LogBytes().U32(0xA5A5A5A5).Raw(c.field).b);
        RecordFile file;
        ASSERT_TRUE(file.OpenExisting(m_log.c_str())) << c.what;
        uint32_t lead = 0;
        ASSERT_TRUE(file.ReadUInt32(&lead)) << c.what;
        std::optional<std::wstring> text;
        EXPECT_EQ(c.ok, file.ReadString(&text)) << c.what;
        if (c.ok) {
            EXPECT_EQ(c.present, text.has_value()) << c.what;
            EXPECT_EQ(c.text, text.value_or(L"")) << c.what;
        }
    }
}

// The end is reached once the whole file is in the buffer. Reading 100
// bytes at a time, refills happen for the reads at 0 (up to 4096), 4000 (up
// to 8096) and 8000 (the rest), so only after that last one.
TEST_F(LogFolder, RecordFileReadsAcrossBuffersAndReportsTheEnd)
{
    Bytes bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    Put(m_log, bytes);
    RecordFile file;
    ASSERT_TRUE(file.OpenExisting(m_log.c_str()));
    Bytes back(bytes.size());
    for (size_t at = 0; at < back.size(); at += 100) {
        EXPECT_EQ(at > 8000, file.AtEnd()) << at;
        ASSERT_TRUE(file.ReadBytes(back.data() + at, 100)) << at;
    }
    EXPECT_EQ(bytes, back);
    EXPECT_TRUE(file.AtEnd());
    uint8_t more = 0;
    EXPECT_FALSE(file.ReadBytes(&more, 1));
}

// Strings at and around the size of the buffer, written after a few bytes
// are already waiting, must come back whole; one over the buffer is refused.
TEST_F(LogFolder, RecordFileWritesFieldsAsLargeAsTheBuffer)
{
    const size_t kUnits[] = {2046, 2047, 2048};
    for (size_t units : kUnits) {
        std::wstring text(units, L'\x4E2D');
        {
            RecordFile file;
            ASSERT_TRUE(file.Create(m_log.c_str()));
            ASSERT_TRUE(file.WriteUInt32(7));
            ASSERT_TRUE(file.WriteString(text)) << units;
            ASSERT_TRUE(file.WriteString(text)) << units;
            EXPECT_FALSE(file.WriteString(std::wstring(2049, L'y')));
            ASSERT_TRUE(file.Close());
        }
        EXPECT_EQ(4 + 2 * (4 + 2 * units), Get(m_log).size()) << units;
        RecordFile file;
        ASSERT_TRUE(file.OpenExisting(m_log.c_str()));
        uint32_t lead = 0;
        std::optional<std::wstring> first, second;
        ASSERT_TRUE(file.ReadUInt32(&lead));
        ASSERT_TRUE(file.ReadString(&first)) << units;
        ASSERT_TRUE(file.ReadString(&second)) << units;
        EXPECT_TRUE(file.AtEnd());
        EXPECT_EQ(text, first.value_or(L"")) << units;
        EXPECT_EQ(text, second.value_or(L"")) << units;
    }
}

// A field of no bytes is read and written without touching its (null)
// buffer: the copy of zero bytes from or to a null pointer is undefined.
TEST_F(LogFolder, RecordFileTakesFieldsOfNoBytesWithoutABuffer)
{
    {
        RecordFile file;
        ASSERT_TRUE(file.Create(m_log.c_str()));
        EXPECT_TRUE(file.WriteBytes(nullptr, 0));
        ASSERT_TRUE(file.WriteUInt32(5));
        EXPECT_TRUE(file.WriteBytes(nullptr, 0));
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(LogBytes().U32(5).b, Get(m_log));
    RecordFile file;
    ASSERT_TRUE(file.OpenExisting(m_log.c_str()));
    EXPECT_TRUE(file.ReadBytes(nullptr, 0));  // nothing buffered yet
    uint32_t value = 0;
    ASSERT_TRUE(file.ReadUInt32(&value));
    EXPECT_EQ(5u, value);
    EXPECT_TRUE(file.ReadBytes(nullptr, 0));  // at the end
    EXPECT_TRUE(file.AtEnd());
}

TEST_F(LogFolder, RecordFileWriterReportsAFullDisk)
{
    RecordFile file;
    ASSERT_TRUE(file.Create(m_log.c_str()));
    file.SetWriteLimit(5000);
    Bytes block(3000, 0x55);
    EXPECT_TRUE(file.WriteBytes(block.data(), block.size()));  // still buffered
    EXPECT_FALSE(file.WriteBytes(block.data(), block.size()) && file.Flush());
    EXPECT_FALSE(file.Close());
}

// ---- Merge ---------------------------------------------------------------

struct MergeCase {
    const char* what;
    ArpLogList in;
    ArpLogList out;
};

const MergeCase kMergeCases[] = {
    {"three equal records fold into the first", {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2), Rec(300, 1, 5, 3)},
     {Rec(100, 1, 5, 6)}},
    {"program names compare with case", {Rec(100, 1, 5, 1, L"PC", L"a.exe"), Rec(200, 1, 5, 1, L"PC", L"A.exe")},
     {Rec(100, 1, 5, 1, L"PC", L"a.exe"), Rec(200, 1, 5, 1, L"PC", L"A.exe")}},
    {"an absent name differs from an empty one", {Rec(100, 1, 5, 1, nullptr), Rec(200, 1, 5, 1, L""), Rec(300, 1, 5, 1, nullptr)},
     {Rec(100, 1, 5, 2, nullptr), Rec(200, 1, 5, 1, L"")}},
    {"a lone time-0 record goes", {Rec(100, 1, 5, 1), Rec(0, 2, 6, 9)}, {Rec(100, 1, 5, 1)}},
    {"time 0 before the survivor goes uncounted", {Rec(0, 1, 5, 7), Rec(100, 1, 5, 1), Rec(0, 1, 5, 2)},
     {Rec(100, 1, 5, 3)}},
    {"kind, address and MAC each separate", {Rec(100, 1, 5, 1), Rec(101, 2, 5, 1), Rec(102, 1, 6, 1), Rec(103, 1, 5, 1)},
     {Rec(100, 1, 5, 2), Rec(101, 2, 5, 1), Rec(102, 1, 6, 1)}},
    {"file order kept across groups", {Rec(1, 1, 1, 1), Rec(2, 1, 2, 1), Rec(3, 1, 1, 1), Rec(4, 1, 3, 1), Rec(5, 1, 2, 1)},
     {Rec(1, 1, 1, 2), Rec(2, 1, 2, 2), Rec(4, 1, 3, 1)}},
    {"counts saturate instead of wrapping", {Rec(1, 1, 1, 0xFFFFFFF0), Rec(2, 1, 1, 0x20), Rec(3, 1, 1, 5)},
     {Rec(1, 1, 1, 0xFFFFFFFF)}},
    {"empty log", {}, {}},
};

TEST(ArpLogMerge, FoldsRepeatsIntoTheirFirstRecord)
{
    for (const MergeCase& c : kMergeCases) {
        ArpLogList records = c.in;
        MergeArpLogRecords(records);
        EXPECT_TRUE(SameList(c.out, records)) << c.what;
    }
}

TEST(ArpLogMerge, MatchesTheStepByStepFoldingOnRandomLogs)
{
    const wchar_t* kNames[] = {nullptr, L"", L"pc", L"PC"};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        ArpLogList records;
        size_t size = rng() % 300;
        for (size_t i = 0; i < size; ++i) {
            // Few distinct keys, many time-0 records and some huge counts.
            ArpLogRecord r = Rec(rng() % 4 == 0 ? 0 : 1 + rng() % 1000, 1 + rng() % 2,
                                 uint8_t(rng() % 3), rng() % 8 == 0 ? 0xF0000000u : rng() % 10,
                                 kNames[rng() % 4], kNames[rng() % 4]);
            records.push_back(r);
        }
        ArpLogList expected = records;
        QuadraticMerge(expected);
        MergeArpLogRecords(records);
        ASSERT_TRUE(SameList(expected, records)) << "seed " << seed;
    }
}

// ---- ReadArpLog ----------------------------------------------------------

Bytes Log(uint32_t version, const ArpLogList& records)
{
    LogBytes b;
    b.U32(version);
    for (const ArpLogRecord& r : records) b.Record(r);
    return b.b;
}

Bytes CutOff(Bytes bytes, size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

struct ReadCase {
    const char* what;
    Bytes file;
    bool ok;
    ArpLogList records;  // what the list holds afterwards
    bool rewritten;      // the file then holds exactly version 2 and records
};

const ReadCase kReadCases[] = {
    {"only the version", Log(2, {}), true, {}, true},
    {"version 1 is not read", Log(1, {Rec(100, 1, 5, 1)}), false, {}, false},
    {"version 3 is not read", Log(3, {Rec(100, 1, 5, 1)}), false, {}, false},
    {"empty file", {}, false, {}, false},
    {"version cut short", {2, 0}, false, {}, false},
    {"three equal records", Log(2, {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2), Rec(300, 1, 5, 3)}), true,
     {Rec(100, 1, 5, 6)}, true},
    {"program names differing in case", Log(2, {Rec(100, 1, 5, 1, L"PC", L"a.exe"), Rec(200, 1, 5, 1, L"PC", L"A.EXE")}),
     true, {Rec(100, 1, 5, 1, L"PC", L"a.exe"), Rec(200, 1, 5, 1, L"PC", L"A.EXE")}, true},
    {"a time-0 record", Log(2, {Rec(0, 1, 5, 1), Rec(100, 2, 6, 1)}), true, {Rec(100, 2, 6, 1)}, true},
    {"last record cut off", CutOff(Log(2, {Rec(100, 1, 5, 1), Rec(200, 2, 6, 1)}), 3), true,
     {Rec(100, 1, 5, 1)}, true},
    {"kind 5 is kept", Log(2, {Rec(100, 5, 5, 1)}), true, {Rec(100, 5, 5, 1)}, true},
    {"no names at all", Log(2, {Rec(100, 1, 5, 1, nullptr, nullptr)}), true,
     {Rec(100, 1, 5, 1, nullptr, nullptr)}, true},
    // Within the first buffer a bad length is just a cut-off record.
    {"name length past the end", LogBytes().Raw(Log(2, {Rec(100, 1, 5, 1)})).I64(5).U32(1).U32(0)
         .U32(1).Raw({1, 2, 3, 4, 5, 6}).U32(0x7FFFFFFF).b, true, {Rec(100, 1, 5, 1)}, true},
    // A bad length with more than a buffer of data behind it: damaged, left alone.
    {"absurd length with data left", LogBytes().Raw(Log(2, {Rec(100, 1, 5, 1)})).I64(5).U32(1).U32(0)
         .U32(1).Raw({1, 2, 3, 4, 5, 6}).U32(0xFFFFFFFF).Raw(Bytes(9000, 0x41)).b, false, {}, false},
    {"length over a buffer with data left", LogBytes().Raw(Log(2, {Rec(100, 1, 5, 1)})).I64(5).U32(1).U32(0)
         .U32(1).Raw({1, 2, 3, 4, 5, 6}).U32(4098).Raw(Bytes(9000, 0x41)).b, false, {}, false},
};

TEST_F(LogFolder, ReadArpLogReadsFoldsAndRewrites)
{
    for (const ReadCase& c : kReadCases) {
        Put(m_log, c.file);
        ArpLogList records;
        EXPECT_EQ(c.ok, ReadArpLog(records, m_log.c_str())) << c.what;
        EXPECT_TRUE(SameList(c.records, records)) << c.what;
        EXPECT_EQ(c.rewritten ? Log(2, c.records) : c.file, Get(m_log)) << c.what;
        EXPECT_FALSE(Exists(m_log + L".tmp")) << c.what;
    }
}

TEST_F(LogFolder, ReadArpLogFailsOnAMissingFile)
{
    ArpLogList records;
    EXPECT_FALSE(ReadArpLog(records, m_log.c_str()));
    EXPECT_FALSE(Exists(m_log));
}

// A field of 4093 to 4096 bytes is read and written back whole; its length
// and text then span two write buffers.
TEST_F(LogFolder, ReadArpLogRewritesFieldsAsLargeAsTheBuffer)
{
    const size_t kFieldBytes[] = {4093, 4094, 4095, 4096};
    for (size_t bytes : kFieldBytes) {
        LogBytes file;
        file.Raw(Log(2, {Rec(100, 1, 5, 1)})).I64(200).U32(2).Raw({10, 0, 0, 1}).U32(4)
            .Raw({1, 2, 3, 4, 5, 6}).Str(L"PC").U32(uint32_t(bytes));
        for (size_t i = 0; i < bytes; ++i) file.b.push_back(i % 2 ? 0x4E : 0x2D);
        Put(m_log, file.b);
        ArpLogList records;
        ASSERT_TRUE(ReadArpLog(records, m_log.c_str())) << bytes;
        ASSERT_EQ(2u, records.size()) << bytes;
        const std::wstring& program = records.back().program.value();
        EXPECT_EQ(bytes / 2, program.size()) << bytes;
        EXPECT_EQ(Log(2, records), Get(m_log)) << bytes;
        ArpLogList again;
        ASSERT_TRUE(ReadArpLog(again, m_log.c_str())) << bytes;
        EXPECT_TRUE(SameList(records, again)) << bytes;
    }
}

// Thousands of records cross many buffer boundaries on the way in and out.
TEST_F(LogFolder, ReadArpLogKeepsALargeLogOfDistinctRecords)
{
    ArpLogList records;
    for (int i = 0; i < 3000; ++i) {
        std::wstring name = L"HOST-" + std::to_wstring(i) + std::wstring(i % 37, L'n');
        records.push_back(Rec(1000 + i, 1 + i % 4, uint8_t(i), 1 + i % 5, name.c_str(),
                              i % 3 ? L"c:\\tools\\scan.exe" : nullptr));
        records.back().address[2] = uint8_t(i >> 8);
    }
    Put(m_log, Log(2, records));
    ArpLogList read;
    ASSERT_TRUE(ReadArpLog(read, m_log.c_str()));
    EXPECT_TRUE(SameList(records, read));
    EXPECT_EQ(Log(2, records), Get(m_log));
}

using Route = ArpLogRewriteOptions::Route;
const Route kRoutes[] = {Route::Best, Route::InPlace, Route::Copy};

const char* RouteName(Route route)
{
    return route == Route::Best ? "best" : route == Route::InPlace ? "in place" : "copy";
}

// A rewrite whose writes fail at any point leaves the old log as it was,
// whether it went to a copy or over the file itself.
TEST_F(LogFolder, ReadArpLogKeepsTheOldFileWhenTheRewriteFails)
{
    const Bytes original = Log(2, {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2), Rec(300, 2, 6, 1)});
    const ArpLogList folded = {Rec(100, 1, 5, 3), Rec(300, 2, 6, 1)};
    const size_t foldedSize = Log(2, folded).size();
    const uint64_t kLimits[] = {0, 3, 4, 40, foldedSize - 1};
    for (Route route : kRoutes) {
        for (uint64_t limit : kLimits) {
            SCOPED_TRACE(std::string(RouteName(route)) + ", limit " + std::to_string(limit));
            Put(m_log, original);
            ArpLogList records;
            ArpLogRewrite rewrite = ArpLogRewrite::None;
            EXPECT_TRUE(ReadArpLog(records, m_log.c_str(), {route, limit}, &rewrite));
            EXPECT_EQ(ArpLogRewrite::Failed, rewrite);
            EXPECT_TRUE(SameList(folded, records));
            EXPECT_EQ(original, Get(m_log));
            EXPECT_FALSE(Exists(m_log + L".tmp"));
        }
        ArpLogList records;  // with room enough it goes through
        EXPECT_TRUE(ReadArpLog(records, m_log.c_str(), {route, foldedSize}));
        EXPECT_EQ(Log(2, folded), Get(m_log)) << RouteName(route);
    }
}

TEST_F(LogFolder, ReadArpLogFailsWhileAnotherProcessHoldsTheFile)
{
    const Bytes original = Log(2, {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2)});
    Put(m_log, original);
    HANDLE held = CreateFileW(m_log.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ArpLogList records;
    EXPECT_FALSE(ReadArpLog(records, m_log.c_str()));
    EXPECT_TRUE(records.empty());
    CloseHandle(held);
    EXPECT_EQ(original, Get(m_log));
}

// ---- Rewriting only what changed, and keeping the service's file --------

// What a rewrite may change about the file besides its bytes.
struct FileState {
    bool ok = false;
    DWORD attributes = 0;
    FILETIME created = {}, written = {};
    uint64_t index = 0;       // the file's identity on its volume
    std::wstring security;    // owner, group and access rules as text
};

FileState StateOf(const std::wstring& path)
{
    FileState state;
    HANDLE file = CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return state;
    BY_HANDLE_FILE_INFORMATION info = {};
    state.ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    state.attributes = info.dwFileAttributes;
    state.created = info.ftCreationTime;
    state.written = info.ftLastWriteTime;
    state.index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    const SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityW(path.c_str(), what, nullptr, 0, &size);
    std::vector<uint8_t> descriptor(size);
    wchar_t* text = nullptr;
    if (size && GetFileSecurityW(path.c_str(), what, descriptor.data(), size, &size) &&
        ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                             what, &text, nullptr)) {
        state.security = text;
        LocalFree(text);
    }
    return state;
}

uint64_t Ticks(const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

// A last-write time long past, so that any write since shows.
const FILETIME kLongAgo = {0x8B5B8000, 0x01C0B3A1};  // 2001-01-20

void SetLastWriteTime(const std::wstring& path, const FILETIME& time)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

bool SetSecurity(const std::wstring& path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return false;
    const bool ok = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
    LocalFree(descriptor);
    return ok;
}

// Logs the read leaves alone: nothing folds, no time 0, no cut-off tail,
// and every field written back gives the same bytes.
const ReadCase kCompactLogs[] = {
    {"only the version", Log(2, {}), true, {}, false},
    {"distinct records", Log(2, {Rec(100, 1, 5, 1), Rec(200, 2, 5, 1), Rec(300, 1, 6, 4, nullptr)}),
     true, {}, false},
    {"a name as long as the buffer",
     Log(2, {Rec(100, 1, 5, 1, std::wstring(2048, L'n').c_str())}), true, {}, false},
};

// Logs that a read changes, and what it changes them to.
const ReadCase kLogsToRewrite[] = {
    {"one repeat", Log(2, {Rec(100, 1, 5, 1), Rec(200, 2, 6, 1), Rec(300, 1, 5, 2)}), true,
     {Rec(100, 1, 5, 3), Rec(200, 2, 6, 1)}, true},
    {"a time-0 record", Log(2, {Rec(100, 1, 5, 1), Rec(0, 2, 6, 1)}), true, {Rec(100, 1, 5, 1)}, true},
    {"a cut-off tail", CutOff(Log(2, {Rec(100, 1, 5, 1), Rec(200, 2, 6, 1)}), 5), true,
     {Rec(100, 1, 5, 1)}, true},
    {"a name of an odd length", LogBytes().U32(2).I64(100).U32(1).Raw({1, 2, 3, 4}).U32(1)
         .Raw({5, 6, 7, 8, 9, 10}).U32(3).Raw({'A', 0, 'B'}).U32(0).b, true,
     {}, true},
    {"a program that ends at an inner zero unit", LogBytes().U32(2).I64(100).U32(1)
         .Raw({1, 2, 3, 4}).U32(1).Raw({5, 6, 7, 8, 9, 10}).U32(0).U32(4).Raw({'A', 0, 0, 0}).b,
     true, {}, true},
};

TEST_F(LogFolder, ACompactLogIsNeitherWrittenNorFlushedOverTenReads)
{
    for (const ReadCase& c : kCompactLogs) {
        SCOPED_TRACE(c.what);
        Put(m_log, c.file);
        SetLastWriteTime(m_log, kLongAgo);
        const FileState before = StateOf(m_log);
        ASSERT_TRUE(before.ok);
        for (int read = 0; read < 10; ++read) {
            ArpLogList records;
            ArpLogRewrite rewrite = ArpLogRewrite::Failed;
            ASSERT_TRUE(ReadArpLog(records, m_log.c_str(), {}, &rewrite)) << read;
            EXPECT_EQ(ArpLogRewrite::None, rewrite) << read;
        }
        const FileState after = StateOf(m_log);
        EXPECT_EQ(c.file, Get(m_log));
        EXPECT_EQ(Ticks(before.written), Ticks(after.written));
        EXPECT_EQ(before.index, after.index);
        EXPECT_FALSE(Exists(m_log + L".tmp"));
    }
}

TEST_F(LogFolder, ALogThatFoldsIsRewrittenOnceAndThenLeftAlone)
{
    for (Route route : kRoutes) {
        for (const ReadCase& c : kLogsToRewrite) {
            SCOPED_TRACE(std::string(RouteName(route)) + ": " + c.what);
            Put(m_log, c.file);
            SetLastWriteTime(m_log, kLongAgo);
            ArpLogList first;
            ASSERT_TRUE(ReadArpLog(first, m_log.c_str(), {route}));
            const Bytes folded = Get(m_log);
            EXPECT_EQ(Log(2, first), folded);
            EXPECT_NE(c.file, folded);
            EXPECT_NE(Ticks(kLongAgo), Ticks(StateOf(m_log).written)) << "not written";
            SetLastWriteTime(m_log, kLongAgo);
            for (int read = 1; read < 10; ++read) {
                ArpLogList records;
                ArpLogRewrite rewrite = ArpLogRewrite::Failed;
                ASSERT_TRUE(ReadArpLog(records, m_log.c_str(), {route}, &rewrite)) << read;
                EXPECT_EQ(ArpLogRewrite::None, rewrite) << read;
                EXPECT_TRUE(SameList(first, records)) << read;
            }
            EXPECT_EQ(folded, Get(m_log));
            EXPECT_EQ(Ticks(kLongAgo), Ticks(StateOf(m_log).written));
        }
    }
}

// Waits, at most two seconds, until the clock has passed time by a margin,
// so that a file made from now on has a creation time of its own.
bool ClockPassed(const FILETIME& time)
{
    const uint64_t until = Ticks(time) + 50 * 10000;  // 50 ms
    for (DWORD start = GetTickCount(); GetTickCount() - start < 2000; Sleep(1)) {
        FILETIME now = {};
        GetSystemTimeAsFileTime(&now);
        if (Ticks(now) > until) return true;
    }
    return false;
}

// Whether this file system keeps a file's creation time when the file is
// written. Wine on Linux gives the time of the last change of the file's
// inode as its creation time, so every write moves it.
bool KeepsCreationTimes(const std::wstring& folder)
{
    const std::wstring probe = folder + L"creation-probe";
    logfixtures::PutFileBytes(probe, {1});
    const FileState made = StateOf(probe);
    bool kept = false;
    if (made.ok && ClockPassed(made.created)) {
        logfixtures::PutFileBytes(probe, {2});
        kept = Ticks(StateOf(probe).created) == Ticks(made.created);
    }
    DeleteFileW(probe.c_str());
    return kept;
}

// The service's log keeps what the service gave it: its attributes, its
// access rules and, where the file system keeps one, its creation time. A
// copy keeps the creation time only where one can be set, which is why the
// page's own choice writes over the file where that is not so.
TEST_F(LogFolder, TheRewrittenLogKeepsItsAttributesCreationTimeAndAccessRules)
{
    struct Case {
        Route route;
        bool creationTime;
    };
    const Case cases[] = {{Route::Best, true}, {Route::InPlace, true}, {Route::Copy, false}};
    const bool creationTimesKept = KeepsCreationTimes(m_dir);
    if (!creationTimesKept) std::printf("creation times are not kept here: not compared\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(RouteName(c.route));
        DeleteFileW(m_log.c_str());
        Put(m_log, Log(2, {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2)}));
        // Everyone may do all, users may read: a rule no new file gets.
        ASSERT_TRUE(SetSecurity(m_log, L"D:P(A;;FA;;;WD)(A;;FR;;;BU)"));
        ASSERT_TRUE(SetFileAttributesW(m_log.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        const FileState before = StateOf(m_log);
        ASSERT_TRUE(before.ok);
        ASSERT_TRUE(ClockPassed(before.created));
        ArpLogList records;
        ArpLogRewrite rewrite = ArpLogRewrite::None;
        ASSERT_TRUE(ReadArpLog(records, m_log.c_str(), {c.route}, &rewrite));
        EXPECT_NE(ArpLogRewrite::Failed, rewrite);
        EXPECT_EQ(Log(2, {Rec(100, 1, 5, 3)}), Get(m_log));
        const FileState after = StateOf(m_log);
        EXPECT_EQ(before.attributes, after.attributes);
        EXPECT_EQ(before.security, after.security);
        if (c.creationTime && creationTimesKept) {
            EXPECT_EQ(Ticks(before.created), Ticks(after.created));
        }
        EXPECT_FALSE(Exists(m_log + L".tmp"));
    }
}

// A folder that takes no new file: its access rules deny adding one and,
// under Wine, which does not apply those rules to files, the folder is made
// immutable on the Linux side as well (chattr +i), which even root obeys.
class RefusingFolder {
public:
    explicit RefusingFolder(const std::wstring& folder) : m_folder(folder)
    {
        // Everyone may do all but add a file.
        SetSecurity(folder, L"D:P(D;;0x2;;;WD)(A;OICI;FA;;;WD)");
        if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
            using UnixName = char* (CDECL*)(const wchar_t*);
            auto unixName = reinterpret_cast<UnixName>(
                reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
            if (char* name = unixName ? unixName(folder.c_str()) : nullptr) {
                m_unixFolder.assign(name, name + std::strlen(name));
                HeapFree(GetProcessHeap(), 0, name);
                SetImmutable(true);
            }
        }
    }
    ~RefusingFolder()
    {
        if (!m_unixFolder.empty()) {
            SetImmutable(false);
        }
        SetSecurity(m_folder, L"D:(A;OICI;FA;;;WD)");
        for (const std::wstring& probe : m_leftProbes) DeleteFileW(probe.c_str());
    }
    // Whether a new file in the folder is refused. Each look makes a probe
    // of a new name: the flag may take effect between a probe's creation and
    // its deletion, and a probe left then must not read as a refusal later.
    bool Refuses()
    {
        const std::wstring probe = m_folder + L"\\probe-" + std::to_wstring(m_probes++);
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return true;
        CloseHandle(file);
        // Wine unlinks a deleted file when its last handle closes and drops
        // a failure there, so only a look afterwards tells it is gone.
        DeleteFileW(probe.c_str());
        if (GetFileAttributesW(probe.c_str()) != INVALID_FILE_ATTRIBUTES) m_leftProbes.push_back(probe);
        return false;
    }

private:
    // Wine may end the process that stands for a Linux program before that
    // program is done, and on a loaded machine it may start late: wait for
    // the flag's effect, and run the program again when it had none.
    void SetImmutable(bool on)
    {
        for (int attempt = 0; attempt < 3 && Refuses() != on; ++attempt) {
            Chattr(on ? L"+i" : L"-i");
            WaitUntil([this, on] { return Refuses() == on; });
        }
    }

    template <typename Condition>
    static void WaitUntil(Condition condition)
    {
        for (DWORD start = GetTickCount(); !condition() && GetTickCount() - start < 5000;) Sleep(5);
    }

    void Chattr(const wchar_t* flag) const
    {
        std::wstring command = L"Z:\\usr\\bin\\chattr " + std::wstring(flag) + L" \"" + m_unixFolder + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return;
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    std::wstring m_folder;
    std::wstring m_unixFolder;
    unsigned m_probes = 0;
    std::vector<std::wstring> m_leftProbes;  // made just before the flag took effect
};

// Where no file can be made beside the log, the log is compacted over
// itself: the same file, the folded bytes, nothing left beside it.
TEST_F(LogFolder, ALogIsCompactedInPlaceWhereNoCopyCanBeMadeBesideIt)
{
    const Bytes original = Log(2, {Rec(100, 1, 5, 1), Rec(200, 2, 6, 1), Rec(300, 1, 5, 2)});
    const Bytes folded = Log(2, {Rec(100, 1, 5, 3), Rec(200, 2, 6, 1)});
    enum class Place { LongPath, RefusingFolder, FolderInTheCopysPlace };
    const struct {
        const char* what;
        Place place;
    } cases[] = {
        {"a path of 259 characters", Place::LongPath},
        {"a folder that takes no new file", Place::RefusingFolder},
        {"a folder where the copy would go", Place::FolderInTheCopysPlace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring folder = m_dir + L"in-place";
        if (c.place == Place::LongPath) {
            folder += L"-" + std::wstring(MAX_PATH - 1 - folder.size() - 1 - 8, L'd');
        }
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        const std::wstring log = folder + L"\\arp.log";
        if (c.place == Place::LongPath) {
            ASSERT_EQ(259u, log.size());
        }
        Put(log, original);
        if (c.place == Place::FolderInTheCopysPlace) {
            ASSERT_TRUE(CreateDirectoryW((log + L".tmp").c_str(), nullptr));
        }
        const FileState before = StateOf(log);
        ASSERT_TRUE(before.ok);
        ArpLogList records;
        ArpLogRewrite rewrite = ArpLogRewrite::None;
        {
            std::unique_ptr<RefusingFolder> refusing;
            if (c.place == Place::RefusingFolder) {
                refusing = std::make_unique<RefusingFolder>(folder);
                ASSERT_TRUE(refusing->Refuses()) << "the folder still takes new files";
            }
            EXPECT_TRUE(ReadArpLog(records, log.c_str(), {}, &rewrite));
        }
        EXPECT_EQ(ArpLogRewrite::InPlace, rewrite);
        EXPECT_TRUE(SameList({Rec(100, 1, 5, 3), Rec(200, 2, 6, 1)}, records));
        EXPECT_EQ(folded, Get(log));
        EXPECT_EQ(before.index, StateOf(log).index) << "not the same file";
        EXPECT_EQ(c.place == Place::FolderInTheCopysPlace,
                  (GetFileAttributesW((log + L".tmp").c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      Exists(log + L".tmp"));
        RemoveDirectoryW((log + L".tmp").c_str());
        DeleteFileW(log.c_str());
        EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "something was left beside the log";
    }
}

// "<path>.tmp" left by a rewrite that never finished is not the log: it is
// never read, and the next rewrite of the log does away with it.
TEST_F(LogFolder, ALeftoverCopyIsNeverReadAndTheNextRewriteReplacesIt)
{
    const Bytes leftover = Log(2, {Rec(900, 3, 9, 9), Rec(901, 3, 9, 1)});
    const std::wstring copy = m_log + L".tmp";
    struct Case {
        const char* what;
        Bytes log;       // empty: no log
        Route route;
        bool read;
        ArpLogList records;
        bool leftoverStays;
    };
    const Case cases[] = {
        {"no log", {}, Route::Best, false, {}, true},
        {"a compact log", Log(2, {Rec(100, 1, 5, 1)}), Route::Best, true, {Rec(100, 1, 5, 1)}, true},
        {"a log to fold", Log(2, {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2)}), Route::Best, true,
         {Rec(100, 1, 5, 3)}, false},
        {"a log to fold through a copy", Log(2, {Rec(100, 1, 5, 1), Rec(200, 1, 5, 2)}), Route::Copy,
         true, {Rec(100, 1, 5, 3)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(m_log.c_str());
        if (!c.log.empty()) Put(m_log, c.log);
        Put(copy, leftover);
        ArpLogList records;
        EXPECT_EQ(c.read, ReadArpLog(records, m_log.c_str(), {c.route}));
        EXPECT_TRUE(SameList(c.records, records));
        EXPECT_EQ(c.read ? Log(2, c.records) : Bytes(), Get(m_log));
        EXPECT_EQ(c.leftoverStays, Exists(copy));
        if (c.leftoverStays) {
            EXPECT_EQ(leftover, Get(copy));
        }
        DeleteFileW(copy.c_str());
    }
}

// The service appends in a tight loop from a process of its own, trying
// again while the page holds the log; the page reads and rewrites the log
// 500 times meanwhile. Not one record may be lost on the way.
TEST_F(LogFolder, NoRecordTheServiceAppendsWhileTheLogIsRewrittenIsLost)
{
    Put(m_log, Log(2, {}));
    logwriter::Writer writer(m_log);
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.AwaitFirstRecord()) << "the log writer appended nothing";
    int rewrites = 0, reads = 0;
    const DWORD start = GetTickCount();
    while (reads < 500 && writer.Running() && GetTickCount() - start < 60000) {
        ArpLogList records;
        ArpLogRewrite rewrite = ArpLogRewrite::None;
        if (!ReadArpLog(records, m_log.c_str(), {}, &rewrite)) continue;  // the writer held it
        ++reads;
        if (rewrite == ArpLogRewrite::InPlace || rewrite == ArpLogRewrite::Replaced) ++rewrites;
    }
    uint32_t appended = 0;
    ASSERT_TRUE(writer.Stop(&appended));
    EXPECT_EQ(500, reads) << "the log could not be read often enough";
    EXPECT_GT(rewrites, 100) << "too few reads had records to fold";
    EXPECT_GT(appended, 100u) << "the writer hardly got in";
    EXPECT_TRUE(logwriter::HoldsFolded(m_log, logwriter::AppendedRecords(appended)))
        << appended << " records appended, " << rewrites << " rewrites";
}

}  // namespace
