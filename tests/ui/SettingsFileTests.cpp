// Reading the settings file through the system's profile functions: keys,
// defaults, corrections and the two binary tables, from small files that
// each test writes.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "Staging.h"
#include "settings/ProtectionSettings.h"

using namespace uitest;

// The largest single allocation while tracking is on: reading a file with
// a huge count must not reserve memory for that count.
namespace {
// Switched on only around the measured read, so that the test's own strings and messages do not
// count. It is atomic because the replaced operators below serve every thread of the program.
std::atomic<bool> g_tracking{false};
// The largest single request, not a sum, so many small allocations do not add up to a failure.
// Only what goes through operator new is seen here.
std::atomic<size_t> g_largestAllocation{0};

// Returns null on failure instead of throwing, so that the throwing and the nothrow operators can
// share it. It must not use new itself, or it would call itself without end.
void* TrackedAllocate(size_t size) noexcept
{
    if (g_tracking) {
        size_t seen = g_largestAllocation;
        // A failed exchange loads the current maximum into seen, so the loop ends once this size
        // is stored or another thread has stored one at least as large.
        while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which the callers would take for a lack of memory; operator new
    // has to give a real pointer even for size 0.
    return std::malloc(size ? size : 1);
}
}  // namespace

// Replaces the global operator for the whole test program, which is how allocations made inside
// the settings reader get measured without a change to the reader.
void* operator new(size_t size)
{
    if (void* p = TrackedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    if (void* p = TrackedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return TrackedAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return TrackedAllocate(size); }
// All the delete forms are replaced together with the new forms, because memory that came from
// malloc has to go back through free. The sized forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// A structure value as the system writes it: two upper-case digits a byte
// and the byte sum modulo 256.
std::wstring StructText(const void* data, size_t size)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::wstring text;
    uint8_t sum = 0;
    // The loop runs one pass past the data, and that last pass writes the sum gathered so far. The
    // bytes 01 FF give "01FF00": 1 + 255 is 256, which wraps to 0 in the 8-bit sum.
    for (size_t i = 0; i <= size; ++i) {
        const uint8_t b = i < size ? bytes[i] : sum;
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
        sum = static_cast<uint8_t>(sum + b);
    }
    return text;
}

using fixtures::Ip;
using fixtures::kBinding;
using fixtures::kDns;
using fixtures::kGateway;
using fixtures::kOther;

// Compares raw memory, padding included, so a row counts as equal only if it was carried over byte
// for byte.
bool SameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// A test's own install tree with a settings file that the test writes.
class SettingsFile : public testing::Test {
protected:
    std::wstring Path() const { return tree.Ostrel() + L"param.ini"; }
    void Write(const std::wstring& text) { ASSERT_TRUE(tree.WriteText(Path(), text)); }
    // Reads the file into a fresh record.
    void Read() { ReadProtectionSettings(settings); }

    // Has to stay declared before settings: members are set up in order of declaration, and the
    // initializer of settings calls Path(), which uses the tree.
    StagedTree tree;
    // One record lasts for the whole test, and each Read() fills it again. That is what lets a
    // test see whether a value of an earlier read or of Scramble is left behind.
    ProtectionSettings settings{Path()};
};

// The label names the case in a failure message. An empty table means both a count of 0 and a null
// pointer, so the two are checked together.
void ExpectDefaults(const ProtectionSettings& s, const char* label)
{
    EXPECT_EQ(0, s.StateARP) << label;
    EXPECT_EQ(1, s.AutoARP) << label;
    EXPECT_EQ(1, s.StateInARP) << label;
    EXPECT_EQ(1, s.StateOutAPP) << label;
    EXPECT_EQ(1, s.StateIPARP) << label;
    EXPECT_EQ(1, s.TipInARP) << label;
    EXPECT_EQ(1, s.TipProcOutARP) << label;
    EXPECT_EQ(1, s.TipIPConflict) << label;
    EXPECT_EQ(1, s.TipAttackCount) << label;
    EXPECT_EQ(0, s.HideMod) << label;
    EXPECT_EQ(0, s.CntIPBind) << label;
    EXPECT_EQ(nullptr, s.IPBindData) << label;
    EXPECT_EQ(0, s.CntIPMAC) << label;
    EXPECT_EQ(nullptr, s.IPMACData) << label;
    EXPECT_EQ(0, s.ActiveDefenseType) << label;
    EXPECT_EQ(5, s.ActiveDefenseSpeed) << label;
}

// Every field away from its default, so that a read must set each one.
void Scramble(ProtectionSettings& s)
{
    // 77 is none of the defaults, which are 0, 1 and 5, and it is outside the ranges accepted for
    // type and speed, so a field that the read skipped shows up at once.
    for (int32_t* field : {&s.StateARP, &s.AutoARP, &s.StateInARP, &s.StateOutAPP, &s.StateIPARP,
                           &s.TipInARP, &s.TipProcOutARP, &s.TipIPConflict, &s.TipAttackCount,
                           &s.HideMod, &s.ActiveDefenseType, &s.ActiveDefenseSpeed})
        *field = 77;
    // The tables get one real row each, so that a read has to drop the rows as well as reset the
    // counts.
    s.CntIPMAC = 1;
    s.IPMACData.reset(new GuardedAddressRecord[1]{kGateway});
    s.CntIPBind = 1;
    s.IPBindData.reset(new BindStatusRecord[1]{kBinding});
}

// No read takes place here: the constructor alone has to give the defaults, with or without a
// path.
TEST(ProtectionSettingsRecord, StartsWithTheDefaults)
{
    ProtectionSettings explicitPath(L"C:\\x\\param.ini");
    ExpectDefaults(explicitPath, "explicit path");
    EXPECT_EQ(L"C:\\x\\param.ini", explicitPath.FilePath);

    // A record without a file.
    ProtectionSettings noFile;
    ExpectDefaults(noFile, "no file");
    EXPECT_EQ(L"", noFile.FilePath);
}

TEST_F(SettingsFile, NoFileOrNoSectionGivesTheDefaults)
{
    // A new record already holds the defaults, so without this step the check would pass even if
    // the read did nothing.
    Scramble(settings);
    Read();  // the file was never written
    ExpectDefaults(settings, "missing file");

    ProtectionSettings noPath(L"");
    Scramble(noPath);
    ReadProtectionSettings(noPath);
    ExpectDefaults(noPath, "empty path");

    // The keys in sections where they do not belong.
    Write(L"[Other]\r\nAutoARP=0\r\nHideMod=1\r\n"
          L"[IPMAC]\r\nStateIPARP=0\r\nActiveDefenseSpeed=9\r\nCntIPBind=1\r\n"
          L"[Param]\r\nCntIPMAC=1\r\nIPMACData=" + StructText(&kGateway, 12) + L"\r\n");
    // The read before left defaults in the record, so it is scrambled again. Each misplaced number
    // in the file differs from its default, and a reader that ignored the section names would be
    // caught.
    Scramble(settings);
    Read();
    ExpectDefaults(settings, "foreign sections");
}

TEST_F(SettingsFile, ReadsEveryKeyOfItsSection)
{
    // Every number differs from the default of its key, and 11 to 15 differ from each other, so a
    // skipped key or two swapped ones would show. They also show that the switches are kept as
    // read and not cut down to 0 or 1.
    Write(L"[Param]\r\nStateARP=11\r\nAutoARP=0\r\nStateInARP=12\r\nStateOutAPP=0\r\n"
          L"StateIPARP=13\r\nTipInARP=0\r\nTipProcOutARP=14\r\nTipIPConflict=0\r\n"
          L"TipAttackCount=15\r\nHideMod=1\r\nActiveDefenseType=3\r\nActiveDefenseSpeed=50\r\n"
          L"[IPBind]\r\nCntIPBind=1\r\nIPBindData=" + StructText(&kBinding, 24) + L"\r\n"
          L"[IPMAC]\r\nCntIPMAC=1\r\nIPMACData=" + StructText(&kDns, 12) + L"\r\n");
    Read();
    EXPECT_EQ(11, settings.StateARP);
    EXPECT_EQ(0, settings.AutoARP);
    EXPECT_EQ(12, settings.StateInARP);
    EXPECT_EQ(0, settings.StateOutAPP);
    EXPECT_EQ(13, settings.StateIPARP);
    EXPECT_EQ(0, settings.TipInARP);
    EXPECT_EQ(14, settings.TipProcOutARP);
    EXPECT_EQ(0, settings.TipIPConflict);
    EXPECT_EQ(15, settings.TipAttackCount);
    EXPECT_EQ(1, settings.HideMod);
    EXPECT_EQ(3, settings.ActiveDefenseType);
    EXPECT_EQ(50, settings.ActiveDefenseSpeed);
    ASSERT_EQ(1, settings.CntIPBind);
    ASSERT_NE(nullptr, settings.IPBindData);
    // A binding row takes 24 bytes and a guarded address row 12; the table tests below multiply
    // their counts by these sizes.
    EXPECT_TRUE(SameBytes(&kBinding, &settings.IPBindData[0], 24));
    ASSERT_EQ(1, settings.CntIPMAC);
    ASSERT_NE(nullptr, settings.IPMACData);
    EXPECT_TRUE(SameBytes(&kDns, &settings.IPMACData[0], 12));
}

struct ValueCase {
    const wchar_t* line;  // one line of [Param]
    // A pointer to a member, so that one loop can check a different field for each line.
    int32_t ProtectionSettings::*field;
    int32_t expected;
};
// A speed outside 1 to 50 becomes the default 5 and not the nearest limit: 51 gives 5, not 50. A
// type of 4 or -1 becomes 0. Text is converted up to the first character that is no digit, after
// leading blanks and a sign, so "  -2x" gives -2. A key that is present without digits gives 0
// even where the default is 1, and a number too large stops at 2147483647.
const ValueCase kValueCases[] = {
    {L"ActiveDefenseSpeed=0", &ProtectionSettings::ActiveDefenseSpeed, 5},
    {L"ActiveDefenseSpeed=51", &ProtectionSettings::ActiveDefenseSpeed, 5},
    {L"ActiveDefenseSpeed=-20", &ProtectionSettings::ActiveDefenseSpeed, 5},
    {L"ActiveDefenseSpeed=1", &ProtectionSettings::ActiveDefenseSpeed, 1},
    {L"ActiveDefenseSpeed=50", &ProtectionSettings::ActiveDefenseSpeed, 50},
    {L"ActiveDefenseSpeed=30pps", &ProtectionSettings::ActiveDefenseSpeed, 30},
    {L"ActiveDefenseType=4", &ProtectionSettings::ActiveDefenseType, 0},
    {L"ActiveDefenseType=-1", &ProtectionSettings::ActiveDefenseType, 0},
    {L"ActiveDefenseType=1", &ProtectionSettings::ActiveDefenseType, 1},
    {L"ActiveDefenseType=2", &ProtectionSettings::ActiveDefenseType, 2},
    {L"ActiveDefenseType=3", &ProtectionSettings::ActiveDefenseType, 3},
    {L"AutoARP=abc", &ProtectionSettings::AutoARP, 0},            // no digits: manual binding
    {L"AutoARP=", &ProtectionSettings::AutoARP, 0},               // present but empty
    {L"AutoARP=  -2x", &ProtectionSettings::AutoARP, -2},
    {L"StateARP=99999999999", &ProtectionSettings::StateARP, 2147483647},
    {L"TipInARP=0", &ProtectionSettings::TipInARP, 0},
    {L"HideMod=1", &ProtectionSettings::HideMod, 1},
    {L"HideMod=abc", &ProtectionSettings::HideMod, 0},
};

TEST_F(SettingsFile, ConvertsAndCorrectsNumbers)
{
    for (const ValueCase& c : kValueCases) {
        Write(std::wstring(L"[Param]\r\n") + c.line + L"\r\n");
        Read();
        // The member access c.field binds tighter than the .* operator, so this reads the field of
        // settings that the case points to.
        EXPECT_EQ(c.expected, settings.*c.field) << c.line;
    }
}

TEST_F(SettingsFile, ReadsAsManyRowsAsTheCountSays)
{
    // Two rows of 12 bytes lie next to each other without a gap, so the array can be written as
    // one value of 24 bytes.
    const GuardedAddressRecord rows[2] = {kGateway, kDns};
    Write(L"[IPMAC]\r\nCntIPMAC=2\r\nIPMACData=" + StructText(rows, 24) + L"\r\n");
    Read();
    ASSERT_EQ(2, settings.CntIPMAC);
    ASSERT_NE(nullptr, settings.IPMACData);
    EXPECT_TRUE(SameBytes(rows, settings.IPMACData.get(), 24));
}

// Each file has good Param keys and a good IPBind table beside an IPMAC
// table that must not be read; the rest of the file still is.
struct BadTableCase {
    const char* name;
    // The lines that go below the [IPMAC] heading; the test adds the heading and the last line
    // break.
    std::wstring ipmac;
};

TEST_F(SettingsFile, ATableThatDoesNotMatchItsCountIsEmpty)
{
    std::wstring wrongChecksum = StructText(&kGateway, 12);
    // Changes the low digit of the checksum to one that surely differs: a 0 becomes 1, and
    // anything else becomes 0. The data digits stay as they were.
    wrongChecksum.back() = wrongChecksum.back() == L'0' ? L'1' : L'0';
    const uint8_t eightBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // For the value that is too long: three rows next to a count of 1 must give no table, not the
    // first row alone.
    const GuardedAddressRecord threeRows[3] = {kGateway, kDns, kOther};
    const BadTableCase cases[] = {
        {"2 rows, 12 bytes", L"CntIPMAC=2\r\nIPMACData=" + StructText(&kGateway, 12)},
        {"1 row, 36 bytes", L"CntIPMAC=1\r\nIPMACData=" + StructText(threeRows, 36)},
        {"wrong checksum", L"CntIPMAC=1\r\nIPMACData=" + wrongChecksum},
        {"no data key", L"CntIPMAC=1"},
        {"negative count", L"CntIPMAC=-1\r\nIPMACData=" + StructText(&kGateway, 12)},
        // 357913942 x 12 bytes is 8 more than 32 bits hold: wrapped, the
        // size would match these 8 bytes.
        {"size beyond 32 bits", L"CntIPMAC=357913942\r\nIPMACData=" + StructText(eightBytes, 8)},
        {"count 0 with data", L"CntIPMAC=0\r\nIPMACData=" + StructText(&kGateway, 12)},
    };
    for (const BadTableCase& c : cases) {
        Write(L"[Param]\r\nAutoARP=0\r\nHideMod=1\r\nActiveDefenseSpeed=20\r\n"
              L"[IPBind]\r\nCntIPBind=1\r\nIPBindData=" + StructText(&kBinding, 24) + L"\r\n"
              L"[IPMAC]\r\n" + c.ipmac + L"\r\n");
        // Puts a row into each table and 77 into the number fields, so the empty IPMAC table below
        // must come from this read and not from the case before.
        Scramble(settings);
        Read();
        EXPECT_EQ(0, settings.CntIPMAC) << c.name;
        EXPECT_EQ(nullptr, settings.IPMACData) << c.name;
        EXPECT_EQ(0, settings.AutoARP) << c.name;
        EXPECT_EQ(1, settings.HideMod) << c.name;
        EXPECT_EQ(20, settings.ActiveDefenseSpeed) << c.name;
        // The file does not name this key, so it must be back at its default of 1 although the
        // record held 77.
        EXPECT_EQ(1, settings.StateIPARP) << c.name;
        ASSERT_EQ(1, settings.CntIPBind) << c.name;
        ASSERT_NE(nullptr, settings.IPBindData) << c.name;
        EXPECT_TRUE(SameBytes(&kBinding, settings.IPBindData.get(), 24)) << c.name;
    }
}

TEST_F(SettingsFile, ANegativeBindingCountGivesNoTable)
{
    // The value itself is a good one for one row, checksum included, so the sign of the count is
    // the only reason to refuse it.
    const BindStatusRecord rows[1] = {kBinding};
    Write(L"[IPBind]\r\nCntIPBind=-1\r\nIPBindData=" + StructText(rows, 24) + L"\r\n");
    Scramble(settings);
    Read();
    EXPECT_EQ(0, settings.CntIPBind);
    EXPECT_EQ(nullptr, settings.IPBindData);
}

// A count beyond 32 bits, and a count that fits but claims gigabytes next
// to a value of a few bytes: neither may reserve memory for the count.
TEST_F(SettingsFile, HugeCountsAllocateNothingForTheCount)
{
    // The counts are kept as text, since they go into the file as they stand. 178956971 x 24 is
    // 4294967304, which wraps to 8 in 32 bits, and -2147483648 x 12 wraps to 0, so a size worked
    // out in 32 bits would look small.
    const struct {
        const wchar_t* bindCount;
        const wchar_t* guardedCount;
    } cases[] = {
        {L"178956971", L"357913942"},    // sizes beyond 32 bits
        {L"2147483647", L"-2147483648"},
        {L"10000000", L"20000000"},      // 240 MB each: possible, but the values are short
    };
    for (const auto& c : cases) {
        Write(std::wstring(L"[IPBind]\r\nCntIPBind=") + c.bindCount + L"\r\nIPBindData=" +
              StructText(&kBinding, 24) + L"\r\n[IPMAC]\r\nCntIPMAC=" + c.guardedCount +
              L"\r\nIPMACData=" + StructText(&kGateway, 12) + L"\r\n");
        // Tracking starts after the file text was built and stops before the checks, as both may
        // allocate. The maximum is reset so that each case is judged alone.
        g_largestAllocation = 0;
        g_tracking = true;
        Read();
        g_tracking = false;
        EXPECT_EQ(0, settings.CntIPBind) << c.bindCount;
        EXPECT_EQ(nullptr, settings.IPBindData) << c.bindCount;
        EXPECT_EQ(0, settings.CntIPMAC) << c.guardedCount;
        EXPECT_EQ(nullptr, settings.IPMACData) << c.guardedCount;
        // The bound leaves room for ordinary small buffers, while reserving by the count in the
        // last case would ask for 240000000 bytes at once.
        EXPECT_LT(g_largestAllocation.load(), 64u * 1024) << c.bindCount << " / " << c.guardedCount;
    }
}

TEST_F(SettingsFile, ASecondReadHoldsOnlyItsOwnTables)
{
    const GuardedAddressRecord two[2] = {kGateway, kDns};
    Write(L"[IPMAC]\r\nCntIPMAC=2\r\nIPMACData=" + StructText(two, 24) + L"\r\n"
          L"[IPBind]\r\nCntIPBind=1\r\nIPBindData=" + StructText(&kBinding, 24) + L"\r\n");
    Read();
    ASSERT_EQ(2, settings.CntIPMAC);

    // Fewer rows than before and no [IPBind] section at all: the second row and the earlier
    // binding must both be gone after the read.
    Write(L"[IPMAC]\r\nCntIPMAC=1\r\nIPMACData=" + StructText(&kOther, 12) + L"\r\n");
    Read();
    ASSERT_EQ(1, settings.CntIPMAC);
    ASSERT_NE(nullptr, settings.IPMACData);
    EXPECT_TRUE(SameBytes(&kOther, settings.IPMACData.get(), 12));
    EXPECT_EQ(0, settings.CntIPBind);
    EXPECT_EQ(nullptr, settings.IPBindData);

    // With neither table in the file, the one row left from the second read has to go too.
    Write(L"[Param]\r\nAutoARP=0\r\n");
    Read();
    EXPECT_EQ(0, settings.CntIPMAC);
    EXPECT_EQ(nullptr, settings.IPMACData);
}

// The tables as the system's own structure writer stores them, in a file
// it creates, read back through the page's reader.
TEST_F(SettingsFile, ReadsTablesWrittenByTheSystemsStructureWriter)
{
    const std::wstring path = Path();
    const GuardedAddressRecord guarded[3] = {kGateway, kDns, kOther};
    BindStatusRecord bindings[2] = {kBinding, kBinding};
    // Makes the second row differ from the first near its start and its end, so rows that were
    // swapped or read twice would be noticed.
    bindings[1].localIp = Ip(10, 0, 0, 5);
    bindings[1].gatewayMac[5] = 0xFF;
    bindings[1].localPadding[1] = 0xA5;  // the padding travels with the row
    // The structure writer stores only the bytes and their checksum, so the number of rows has to
    // be written as a key of its own.
    ASSERT_TRUE(WritePrivateProfileStringW(L"IPMAC", L"CntIPMAC", L"3", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStructW(L"IPMAC", L"IPMACData", const_cast<GuardedAddressRecord*>(guarded),
                                           sizeof guarded, path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"IPBind", L"CntIPBind", L"2", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStructW(L"IPBind", L"IPBindData", bindings, sizeof bindings,
                                           path.c_str()));
    Read();
    ASSERT_EQ(3, settings.CntIPMAC);
    ASSERT_NE(nullptr, settings.IPMACData);
    EXPECT_TRUE(SameBytes(guarded, settings.IPMACData.get(), sizeof guarded));
    ASSERT_EQ(2, settings.CntIPBind);
    ASSERT_NE(nullptr, settings.IPBindData);
    EXPECT_TRUE(SameBytes(bindings, settings.IPBindData.get(), sizeof bindings));

    // And the value the writer made is the one this test writes by hand.
    wchar_t raw[128] = {};
    // 36 data bytes and the checksum byte make 74 digits, which fit into 128 characters with the
    // closing null. This check ties StructText, on which the other tests build their files, to the
    // system's own format.
    GetPrivateProfileStringW(L"IPMAC", L"IPMACData", L"", raw, 128, path.c_str());
    EXPECT_EQ(StructText(guarded, sizeof guarded), std::wstring(raw));
}

}  // namespace
