// The protection log: reading arp.log from any bytes, folding and writing
// it back; the one-pass folding against the step-by-step folding; and the
// record file's writer against its reader.
//
// The input is used three times. As file bytes: written to a log file that
// ReadArpLog reads and rewrites, through a copy and over the file itself,
// and reads again once nothing is left to fold. As a recipe of records: every 4 to 5 bytes
// make one record from a few values each, so that equal attacks are common;
// the recipe's log is folded both ways and also goes through a file. As a
// recipe of fields: every 3 bytes make one field of the record file, sized
// around the buffer's 4096 bytes, written, then read back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ArpLogReference.h"
#include "FuzzSupport.h"
#include "formats/ArpLog.h"
#include "formats/RecordFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One folder per fuzzing process, made at the first input.
const std::string& WorkFolder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/norvak-arplog-XXXXXX";
        FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
        return pattern;
    }();
    return folder;
}

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good());
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameRecords(const ArpLogList& a, const ArpLogList& b)
{
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!IsSameAttack(*i, *j) || i->time != j->time || i->count != j->count) return false;
    return true;
}

// The records as a file can hold them: a string field of length 0 is "no
// string", so an empty name is written as none (and a name whose first unit
// is zero reads as empty). Files are compared through this form.
ArpLogList AsStored(ArpLogList records)
{
    for (ArpLogRecord& r : records) {
        if (r.machineName && r.machineName->empty()) r.machineName.reset();
        if (r.program && r.program->empty()) r.program.reset();
    }
    return records;
}

// A folded log: no time 0, no two records of the same attack.
void CheckFolded(const ArpLogList& records)
{
    for (auto i = records.begin(); i != records.end(); ++i) {
        FUZZ_CHECK(i->time != 0);
        for (auto j = std::next(i); j != records.end(); ++j) FUZZ_CHECK(!IsSameAttack(*i, *j));
    }
}

// A record from 6 bytes, each field from a handful of values.
ArpLogRecord RecipeRecord(fuzz::ByteReader& in)
{
    static const wchar_t* const kNames[] = {nullptr, L"", L"PC", L"pc", L"PC-2"};
    static const uint32_t kCounts[] = {0, 1, 2, 7, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 1000};
    ArpLogRecord r;
    const uint8_t a = in.Byte(), b = in.Byte(), c = in.Byte(), d = in.Byte();
    r.time = (a & 3) == 0 ? 0 : int64_t(a) << 24 | in.Byte();
    r.kind = b % 6;
    r.address[3] = b / 6 % 3;
    r.mac[5] = c % 3;
    r.mac[0] = c / 3 % 2 ? 0xFF : 0;
    if (const wchar_t* name = kNames[c / 6 % 5]) r.machineName = name;
    if (const wchar_t* program = kNames[d % 5]) r.program = program;
    r.count = kCounts[d / 5 % 8];
    return r;
}

bool SameBytes(const Bytes& bytes, const uint8_t* data, size_t size)
{
    return bytes.size() == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

void FuzzFileBytes(const uint8_t* data, size_t size)
{
    const std::string path = WorkFolder() + "/arp.log";
    WriteFile(path, data, size);
    ArpLogList records;
    ArpLogRewrite rewrite = ArpLogRewrite::Failed;
    const bool read = ReadArpLog(records, Wide(path).c_str(), {}, &rewrite);
    if (!read) {
        // Refused: untouched, nothing shown, nothing left beside it.
        FUZZ_CHECK(records.empty());
        FUZZ_CHECK(SameBytes(ReadFile(path), data, size));
        FUZZ_CHECK(access((path + ".tmp").c_str(), F_OK) != 0);
        return;
    }
    CheckFolded(records);
    // Written exactly when the folded log differs from the file.
    const Bytes first = ReadFile(path);
    FUZZ_CHECK(rewrite == ArpLogRewrite::None || rewrite == ArpLogRewrite::Replaced);
    FUZZ_CHECK((rewrite == ArpLogRewrite::None) == SameBytes(first, data, size));

    // Over the file itself: the same list, the same bytes, the same file.
    const std::string inPlace = WorkFolder() + "/in-place.log";
    WriteFile(inPlace, data, size);
    struct stat before, after;
    FUZZ_CHECK(stat(inPlace.c_str(), &before) == 0);
    ArpLogList overItself;
    ArpLogRewrite rewriteInPlace = ArpLogRewrite::Failed;
    FUZZ_CHECK(ReadArpLog(overItself, Wide(inPlace).c_str(),
                          {ArpLogRewriteOptions::Route::InPlace}, &rewriteInPlace));
    FUZZ_CHECK(SameRecords(overItself, records));
    FUZZ_CHECK(ReadFile(inPlace) == first);
    FUZZ_CHECK(rewriteInPlace ==
               (rewrite == ArpLogRewrite::None ? ArpLogRewrite::None : ArpLogRewrite::InPlace));
    FUZZ_CHECK(stat(inPlace.c_str(), &after) == 0 && after.st_ino == before.st_ino);

    // The rewritten log reads back as the folded records in their stored
    // form; from then on there is nothing left to fold and no read writes.
    ArpLogList again, expected = AsStored(records);
    QuadraticMerge(expected);
    FUZZ_CHECK(ReadArpLog(again, Wide(path).c_str()));
    FUZZ_CHECK(SameRecords(again, expected));
    const Bytes rewritten = ReadFile(path);
    ArpLogList third;
    ArpLogRewrite rewriteThird = ArpLogRewrite::Failed;
    FUZZ_CHECK(ReadArpLog(third, Wide(path).c_str(), {}, &rewriteThird));
    FUZZ_CHECK(rewriteThird == ArpLogRewrite::None);
    FUZZ_CHECK(SameRecords(third, again));
    FUZZ_CHECK(ReadFile(path) == rewritten);
    FUZZ_CHECK(access((path + ".tmp").c_str(), F_OK) != 0);
}

void FuzzRecipe(const uint8_t* data, size_t size)
{
    fuzz::ByteReader in(data, size);
    ArpLogList recipe;
    while (in.Left() >= 4) recipe.push_back(RecipeRecord(in));

    ArpLogList onePass = recipe, pairwise = recipe;
    MergeArpLogRecords(onePass);
    QuadraticMerge(pairwise);
    FUZZ_CHECK(SameRecords(onePass, pairwise));
    CheckFolded(onePass);

    // Through a file: written whole, read, folded and rewritten.
    const std::string path = WorkFolder() + "/recipe.log";
    FUZZ_CHECK(WriteArpLog(recipe, Wide(path).c_str()));
    ArpLogList read, stored = AsStored(recipe);
    FUZZ_CHECK(ReadArpLog(read, Wide(path).c_str()));
    QuadraticMerge(stored);
    FUZZ_CHECK(SameRecords(read, stored));
}

// One field of the record file: raw bytes, a number or a string.
struct Field {
    enum Kind { kBytes, kUInt32, kInt64, kString } kind;
    Bytes bytes;
    uint64_t number = 0;
    std::optional<std::wstring> text;
};

Field RecipeField(fuzz::ByteReader& in)
{
    // Sizes near the ends of the buffer and of a field that still fits it.
    static const size_t kSizes[] = {0, 1, 3, 4, 7, 100, 2046, 2047, 2048, 2049, 4092, 4093, 4094, 4095, 4096};
    const uint8_t a = in.Byte(), b = in.Byte(), c = in.Byte();
    Field f{static_cast<Field::Kind>(a % 4), {}, uint64_t(b) << 56 | uint64_t(c) << 8 | a, {}};
    const size_t size = kSizes[b % (sizeof kSizes / sizeof *kSizes)];
    if (f.kind == Field::kBytes) f.bytes.assign(size, c);
    // A string of 2049 units is over the buffer: its write is refused.
    if (f.kind == Field::kString && c % 5) f.text = std::wstring(size / 2 + (c & 1), wchar_t(L'a' + c % 26));
    return f;
}

bool WriteField(RecordFile& file, const Field& f)
{
    switch (f.kind) {
    case Field::kBytes: return file.WriteBytes(f.bytes.data(), f.bytes.size());
    case Field::kUInt32: return file.WriteUInt32(static_cast<uint32_t>(f.number));
    case Field::kInt64: return file.WriteInt64(static_cast<int64_t>(f.number));
    case Field::kString: return file.WriteString(f.text);
    }
    return false;
}

bool ReadsBack(RecordFile& file, const Field& f)
{
    switch (f.kind) {
    case Field::kBytes: {
        Bytes got(f.bytes.size());
        return file.ReadBytes(got.data(), got.size()) && got == f.bytes;
    }
    case Field::kUInt32: {
        uint32_t v = 0;
        return file.ReadUInt32(&v) && v == static_cast<uint32_t>(f.number);
    }
    case Field::kInt64: {
        int64_t v = 0;
        return file.ReadInt64(&v) && v == static_cast<int64_t>(f.number);
    }
    case Field::kString: {
        std::optional<std::wstring> v;
        const bool empty = !f.text || f.text->empty();
        return file.ReadString(&v) && (empty ? !v : v == f.text);
    }
    }
    return false;
}

// Whatever fields are written, the reader gets the same fields back in
// order, and then is at the end; a field the writer refuses leaves no trace.
void FuzzRecordFields(const uint8_t* data, size_t size)
{
    fuzz::ByteReader in(data, size);
    std::vector<Field> written;
    const std::wstring path = Wide(WorkFolder() + "/fields.dat");
    {
        RecordFile file;
        FUZZ_CHECK(file.Create(path.c_str()));
        while (in.Left() >= 3) {
            Field f = RecipeField(in);
            const bool tooLong = f.kind == Field::kString && f.text && f.text->size() * 2 > RecordFile::kBufferSize;
            FUZZ_CHECK(WriteField(file, f) == !tooLong);
            if (!tooLong) written.push_back(std::move(f));
        }
        FUZZ_CHECK(file.Close());
    }
    RecordFile file;
    FUZZ_CHECK(file.OpenExisting(path.c_str()));
    for (const Field& f : written) FUZZ_CHECK(ReadsBack(file, f));
    FUZZ_CHECK(file.AtEnd());
    uint8_t extra = 0;
    FUZZ_CHECK(!file.ReadBytes(&extra, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFileBytes(data, size);
    FuzzRecipe(data, size);
    FuzzRecordFields(data, size);
    return 0;
}
