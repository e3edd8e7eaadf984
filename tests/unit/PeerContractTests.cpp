// The page's protocol constants, record layouts and file codecs against
// the stand-ins' own copy of the contract: every number and window class,
// every field's size and offset, and the files and blocks each side writes
// read back by the other side's reader, byte for byte where both write.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Staging.h"
#include "formats/ArpLog.h"
#include "dialogs/DlgIPMACAdd.h"
#include "formats/WhiteListFile.h"
#include "protocol/HostCommands.h"
#include "protocol/PageMessages.h"
#include "peer/PeerContract.h"
#include "settings/ProtectionSettings.h"

namespace {

// Both values are widened to 64 bits so that constants of different integer types fit one table. A
// negative constant is widened with its sign: -1 held as a 32-bit signed number becomes
// 0xFFFFFFFFFFFFFFFF and would not equal an unsigned 0xFFFFFFFF on the other side.
struct Number {
    const char* name;
    uint64_t page;
    uint64_t peer;
};

TEST(PeerContract, EveryMessageNumberAndCodeIsTheSame)
{
    // A constant is checked once it has a row here, so a new one needs its row added. The label
    // goes into the failure message and is not compared with the value; the test ties the two
    // sides to each other, not to the number in the label.
    const Number numbers[] = {
        {"message 1425", kMsgHostCommand, peer::kMsgHostCommand},
        {"connection query 0x401", kMsgQueryConnectionKind, peer::kMsgConnectionKind},
        {"4025", kMsgQueryDriverState, peer::kMsgQueryDriverState},
        {"4034", kMsgSetDriverState, peer::kMsgSetDriverState},
        {"4035", kMsgGetDriverState, peer::kMsgGetDriverState},
        {"caller tag", static_cast<uint64_t>(kDriverCallerTag), static_cast<uint64_t>(peer::kDriverCallerTag)},
        {"4055", kMsgSetTipInArp, peer::kMsgSetTipInArp},
        {"4056", kMsgGetTipInArp, peer::kMsgGetTipInArp},
        {"4057", kMsgSetTipProcOutArp, peer::kMsgSetTipProcOutArp},
        {"4058", kMsgGetTipProcOutArp, peer::kMsgGetTipProcOutArp},
        {"4059", kMsgSetTipIpConflict, peer::kMsgSetTipIpConflict},
        {"4060", kMsgGetTipIpConflict, peer::kMsgGetTipIpConflict},
        {"4061", kMsgSetTipAttackCount, peer::kMsgSetTipAttackCount},
        {"4062", kMsgGetTipAttackCount, peer::kMsgGetTipAttackCount},
        {"notice 3", kNoticeOutgoingChanged, peer::kNoticeOutgoingChanged},
        {"notice 1001", kNoticeBindingTableChanged, peer::kNoticeBindingTableChanged},
        {"notice 1002", kNoticeAutoBindProgress, peer::kNoticeAutoBindProgress},
        {"1002 finding", static_cast<uint64_t>(kAutoBindFinding), static_cast<uint64_t>(peer::kAutoBindFinding)},
        {"1002 finished", static_cast<uint64_t>(kAutoBindFinished), static_cast<uint64_t>(peer::kAutoBindFinished)},
        {"command 1", kCmdBindMode, peer::kCmdBindMode},
        {"command 3", kCmdOutgoingIntercept, peer::kCmdOutgoingIntercept},
        {"command 4", kCmdIpConflictIntercept, peer::kCmdIpConflictIntercept},
        {"command 5", kCmdTipInArp, peer::kCmdTipInArp},
        {"command 6", kCmdTipProcOutArp, peer::kCmdTipProcOutArp},
        {"command 10", kCmdRemoveWhitelistEntry, peer::kCmdRemoveWhitelistEntry},
        {"command 14", kCmdTipIpConflict, peer::kCmdTipIpConflict},
        {"command 15", kCmdDefenceType, peer::kCmdDefenceType},
        {"command 16", kCmdDefenceSpeed, peer::kCmdDefenceSpeed},
        {"command 17", kCmdTipAttackCount, peer::kCmdTipAttackCount},
        {"command 18", kCmdStealth, peer::kCmdStealth},
        {"command 101", kCmdWriteSettings, peer::kCmdWriteSettings},
        {"command 102", kCmdUpdateLog, peer::kCmdUpdateLog},
        {"command 103", kCmdClearLog, peer::kCmdClearLog},
        {"command 104", kCmdUpdateWhitelist, peer::kCmdUpdateWhitelist},
        {"command 401", kCmdRegisterPage, peer::kCmdRegisterPage},
        {"command 402", kCmdUnregisterPage, peer::kCmdUnregisterPage},
        {"data 301", kDataAddWhitelistEntry, peer::kDataAddWhitelistEntry},
        {"data 308", kDataAddGuardedAddress, peer::kDataAddGuardedAddress},
        {"data 309", kDataRemoveGuardedAddress, peer::kDataRemoveGuardedAddress},
        {"data 312", kDataFindMacAddress, peer::kDataFindMacAddress},
        {"data 313", kDataMacFound, peer::kDataMacFound},
        {"data 314", kDataMacSearchFailed, peer::kDataMacSearchFailed},
        {"data 1000", kDataAttackCounters, peer::kDataAttackCounters},
        {"counter notice size", kCounterNoticeSize, peer::kCounterNoticeSize},
        {"log version", kArpLogVersion, peer::kLogVersion},
        {"log kind 1", kArpLogKindArpInbound, peer::kLogKindArpInbound},
        {"log kind 2", kArpLogKindArpOutbound, peer::kLogKindArpOutbound},
        {"log kind 3", kArpLogKindIpConflict, peer::kLogKindIpConflict},
        {"log kind 4", kArpLogKindDnsSpoofing, peer::kLogKindDnsSpoofing},
        {"whitelist version 1", kWhitelistVersion1, peer::kWhitelistVersion1},
        {"whitelist version 2", kWhitelistVersion2, peer::kWhitelistVersion2},
        {"add block header", kWhitelistAddHeaderSize, peer::kWhitelistAddHeaderSize},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names every
    // constant that differs.
    for (const Number& n : numbers) EXPECT_EQ(n.page, n.peer) << n.name;
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the ending. With "dir\x.log" (9 characters) and "\x.log" (6), the comparison starts at
// position 3. An empty ending matches any text.
bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(PeerContract, WindowClassesAndFileNamesAreTheSame)
{
    EXPECT_STREQ(kHostWindowClass, peer::kHostWindowClass);
    EXPECT_STREQ(kFloatingWindowClass, peer::kFloatingWindowClass);
    // The page keeps a relative path and the peer a bare file name. The backslash put before the
    // name makes the whole last path component match; without it "my.log" would pass for "y.log".
    EXPECT_TRUE(EndsWith(kTrayProgramRelativePath, std::wstring(L"\\") + peer::kTrayProgramName));
    EXPECT_TRUE(EndsWith(kSettingsRelativePath, std::wstring(L"\\") + peer::kSettingsFileName));
    EXPECT_TRUE(EndsWith(kArpLogRelativePath, std::wstring(L"\\") + peer::kLogFileName));
    EXPECT_TRUE(EndsWith(kWhitelistRelativePath, std::wstring(L"\\") + peer::kWhitelistFileName));
}

// Size is kept beside offset because two fields can start at the same place and still differ in
// width, and then one side would read bytes that belong to the next field.
struct Field {
    const char* name;
    size_t pageOffset, peerOffset, pageSize, peerSize;
};
// One member name serves both types, so a field renamed on one side stops the build instead of
// failing a test. The sizeof of a type's member needs no object, as its operand is not evaluated.
#define FIELD(PageType, PeerType, member)                                                         \
    Field { #member, offsetof(PageType, member), offsetof(PeerType, member),                      \
            sizeof(PageType::member), sizeof(PeerType::member) }

TEST(PeerContract, RecordLayoutsAgreeFieldByField)
{
    // Total sizes are compared as well as fields, since extra bytes at the end of a record would
    // change no field's offset. The size constants are then checked against the page's type, which
    // ties constant and both structures together.
    EXPECT_EQ(sizeof(GuardedAddressRecord), sizeof(peer::GuardedPair));
    EXPECT_EQ(peer::kGuardedPairSize, sizeof(GuardedAddressRecord));
    EXPECT_EQ(sizeof(BindStatusRecord), sizeof(peer::BindingRow));
    EXPECT_EQ(peer::kBindingRowSize, sizeof(BindStatusRecord));
    EXPECT_EQ(sizeof(MacSearchRequest), peer::kMacSearchRequestSize);
    // The message for a failing row is the bare member name. "ip" occurs for two record types, so
    // the offsets and sizes printed with it have to tell which one is meant.
    const Field fields[] = {
        FIELD(GuardedAddressRecord, peer::GuardedPair, mac),
        FIELD(GuardedAddressRecord, peer::GuardedPair, padding),
        FIELD(GuardedAddressRecord, peer::GuardedPair, ip),
        FIELD(BindStatusRecord, peer::BindingRow, localMac),
        FIELD(BindStatusRecord, peer::BindingRow, localPadding),
        FIELD(BindStatusRecord, peer::BindingRow, localIp),
        FIELD(BindStatusRecord, peer::BindingRow, gatewayMac),
        FIELD(BindStatusRecord, peer::BindingRow, gatewayPadding),
        FIELD(BindStatusRecord, peer::BindingRow, gatewayIp),
        FIELD(MacSearchRequest, peer::MacSearchRequest, answerWindow),
        FIELD(MacSearchRequest, peer::MacSearchRequest, ip),
    };
    for (const Field& f : fields) {
        EXPECT_EQ(f.pageOffset, f.peerOffset) << f.name;
        EXPECT_EQ(f.pageSize, f.peerSize) << f.name;
    }
}

// Copies the object as it lies in memory, in the machine's own byte order and with whatever
// padding it has. This suits flat records whose padding is a named, initialised field; for a type
// that holds pointers or strings the bytes would say nothing about the contents.
template <typename T>
std::vector<uint8_t> MemoryBytes(const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(bytes, bytes + sizeof value);
}

// Distinct bytes in every field, padding included, so that a field put in
// the wrong place shows.
TEST(PeerContract, TheBlocksThePageSendsAreTheBytesThePeerReads)
{
    // On a little-endian machine 0x0C0B0A09 lies in memory as 9, 10, 11, 12, so the whole record
    // reads as the run 1 to 12 and a misplaced field breaks the sequence.
    const GuardedAddressRecord pair = {{1, 2, 3, 4, 5, 6}, {7, 8}, 0x0C0B0A09};
    const std::vector<uint8_t> pairBytes = MemoryBytes(pair);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), pairBytes);
    peer::GuardedPair read = {};
    ASSERT_TRUE(peer::ReadPair(pairBytes.data(), pairBytes.size(), read));
    // Writing the parsed pair out again and comparing all twelve bytes checks each field at once,
    // the two padding bytes among them.
    EXPECT_EQ(pairBytes, peer::PairBytes(read));
    // Eleven bytes are one short of a record, and the reader has to refuse them rather than fill
    // in part of a pair.
    EXPECT_FALSE(peer::ReadPair(pairBytes.data(), 11, read));

    // The run goes on through the gateway half: 0x18171615 lies in memory as 21, 22, 23, 24. As no
    // byte repeats within the 24, swapping the local and gateway halves would show.
    const BindStatusRecord binding = {{1, 2, 3, 4, 5, 6}, {7, 8}, 0x0C0B0A09,
                                      {13, 14, 15, 16, 17, 18}, {19, 20}, 0x18171615};
    const peer::BindingRow row = {{1, 2, 3, 4, 5, 6}, {7, 8}, 0x0C0B0A09,
                                  {13, 14, 15, 16, 17, 18}, {19, 20}, 0x18171615};
    EXPECT_EQ(MemoryBytes(binding), peer::BindingBytes(row));

    const MacSearchRequest request = {0x12345678, 0x0101A8C0};
    const std::vector<uint8_t> requestBytes = MemoryBytes(request);
    peer::MacSearchRequest asked = {};
    ASSERT_TRUE(peer::ReadMacSearchRequest(requestBytes.data(), requestBytes.size(), asked));
    EXPECT_EQ(0x12345678u, asked.answerWindow);
    EXPECT_EQ(0x0101A8C0u, asked.ip);

    // The add block, both ways.
    const std::vector<uint8_t> block = BuildWhitelistAddBlock(0x1122334455667788LL, L"C:\\工具\\a.exe", L"说明");
    // The page is given a 64-bit time and the peer just its low half, yet the blocks must be
    // equal: 0x1122334455667788 goes into the block as 0x55667788, and the upper half is dropped.
    EXPECT_EQ(peer::WhitelistAddBlock(0x55667788u, L"C:\\工具\\a.exe", L"说明"), block);
    peer::WhitelistEntry entry;
    ASSERT_TRUE(peer::ParseWhitelistAddBlock(block.data(), block.size(), entry));
    EXPECT_EQ(0x55667788, entry.addTime);
    // value_or turns an absent string into an empty one. As the expected text is not empty, an
    // absent path still fails here, without an empty optional being dereferenced.
    EXPECT_EQ(L"C:\\工具\\a.exe", entry.path.value_or(L""));
    EXPECT_EQ(L"说明", entry.description.value_or(L""));
    WhitelistRecord record;
    const std::vector<uint8_t> peerBlock = peer::WhitelistAddBlock(7, L"D:\\b.exe", L"");
    ASSERT_TRUE(ParseWhitelistAddBlock(peerBlock.data(), peerBlock.size(), &record));
    EXPECT_EQ(7, record.addTime);
    EXPECT_EQ(L"D:\\b.exe", record.path.value_or(L""));
}

TEST(PeerContract, TheCounterNoticeIsFourLittleEndianCounts)
{
    // Each count has a nonzero byte in a different position besides its lowest: 0x102 gives 2, 1,
    // 0, 0, then 0x10003 gives 3, 0, 1, 0 and 0x1000004 gives 4, 0, 0, 1. A count out of order,
    // cut short or written high byte first would change the list.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 2, 1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1}),
              peer::CounterNoticeBytes(1, 0x102, 0x10003, 0x1000004));
}

// Records of every shape: names absent and present, Chinese text, a kind
// without a text, times beyond 32 bits and before 1970.
ArpLogList PageRecords()
{
    ArpLogList records;
    ArpLogRecord a;
    a.time = 1700000000;
    a.kind = 1;
    const uint8_t address[4] = {192, 168, 1, 23};
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x17};
    std::memcpy(a.address, address, 4);
    std::memcpy(a.mac, mac, 6);
    a.machineName = L"工作站-07";
    a.count = 12;
    records.push_back(a);
    // The later records start as copies of the first, so they share its address and MAC and differ
    // just in what is set below.
    ArpLogRecord b = a;
    // This needs more than 32 bits. A codec that kept the low half would give back 0x3456789A.
    b.time = 0x123456789ALL;
    b.kind = 5;
    b.machineName.reset();
    b.program = L"C:\\Tools\\netcut.exe";
    b.count = 0xFFFFFFFF;
    records.push_back(b);
    ArpLogRecord c = a;
    c.time = -86400;
    c.kind = 4;
    // A name that is present but empty, unlike the reset one above. Both kinds have to be in the
    // list for the reading test to cover the case where the file merges them.
    c.machineName = L"";
    records.push_back(c);
    return records;
}

// Copies field by field because the two record types are separate and hold strings, so their
// memory cannot be compared or copied whole. The order is kept, which lets the tests walk both
// lists in step.
peer::LogRecords PeerRecords(const ArpLogList& page)
{
    peer::LogRecords records;
    for (const ArpLogRecord& r : page) {
        peer::LogRecord p;
        p.time = r.time;
        p.kind = r.kind;
        std::memcpy(p.address, r.address, 4);
        std::memcpy(p.mac, r.mac, 6);
        p.machineName = r.machineName;
        p.program = r.program;
        p.count = r.count;
        records.push_back(p);
    }
    return records;
}

// The test framework builds a new fixture object for each test, so each has its own tree. Path
// joins the name directly and adds no separator of its own.
class PeerContractFiles : public testing::Test {
protected:
    std::wstring Path(const wchar_t* name) const { return tree.Ostrel() + name; }
    uitest::StagedTree tree;
};

TEST_F(PeerContractFiles, TheLogWrittenByEitherSideIsReadByTheOther)
{
    const ArpLogList page = PageRecords();
    const std::wstring pageFile = Path(L"page.log");
    ASSERT_TRUE(WriteArpLog(page, pageFile.c_str()));
    std::vector<uint8_t> pageBytes;
    ASSERT_TRUE(peer::ReadFileBytes(pageFile, pageBytes));
    // Comparing raw bytes is stricter than comparing parsed records: it also catches a difference
    // in bytes that a reader would skip.
    EXPECT_EQ(peer::LogFileBytes(PeerRecords(page)), pageBytes) << "the same records, the same bytes";

    peer::LogRecords read;
    ASSERT_TRUE(peer::ParseLogFile(pageBytes, read));
    // This must stop the test on a mismatch, because the iterator below advances with the loop and
    // is dereferenced without a check for the end.
    ASSERT_EQ(page.size(), read.size());
    auto p = page.begin();
    for (const peer::LogRecord& r : read) {
        EXPECT_EQ(p->time, r.time);
        EXPECT_EQ(p->kind, r.kind);
        EXPECT_EQ(0, std::memcmp(p->address, r.address, 4));
        EXPECT_EQ(0, std::memcmp(p->mac, r.mac, 6));
        // The file cannot tell an empty name from none.
        EXPECT_EQ(p->machineName.value_or(L""), r.machineName.value_or(L""));
        // Compared as it stands, without value_or: no record here has an empty program, so an
        // absent one must come back absent.
        EXPECT_EQ(p->program, r.program);
        EXPECT_EQ(p->count, r.count);
        ++p;
    }

    const std::wstring peerFile = Path(L"peer.log");
    ASSERT_TRUE(peer::ReplaceFileBytes(peerFile, peer::LogFileBytes(PeerRecords(page))));
    ArpLogList loaded;
    ASSERT_TRUE(LoadArpLogRecords(loaded, peerFile.c_str()));
    // The peer's file is compared with the page's own file after both went through the same
    // loader, so anything the loader does to the records affects both lists alike.
    ArpLogList written;
    ASSERT_TRUE(LoadArpLogRecords(written, pageFile.c_str()));
    ASSERT_EQ(written.size(), loaded.size());
    for (auto i = written.begin(), j = loaded.begin(); i != written.end(); ++i, ++j) {
        EXPECT_TRUE(IsSameAttack(*i, *j));
        EXPECT_EQ(i->time, j->time);
        EXPECT_EQ(i->count, j->count);
    }
    std::vector<uint8_t> other;
    EXPECT_FALSE(peer::ParseLogFile({1, 0, 0, 0}, read));
}

TEST_F(PeerContractFiles, TheWhitelistWrittenByEitherSideIsReadByTheOther)
{
    WhitelistList page;
    // The three entries cover a time that fits 32 bits with both strings present, a time that does
    // not fit with no description, and an entry without a path.
    page.push_back({1700000000, L"C:\\Tools\\tool.exe", L"A tool"});
    page.push_back({0x1FFFFFFFFLL, L"D:\\工具.exe", std::nullopt});
    page.push_back({5, std::nullopt, L"没有路径"});
    peer::WhitelistEntries entries;
    for (const WhitelistRecord& r : page) entries.push_back({r.addTime, r.path, r.description});

    // Both passes use the same file names, so the second write has to replace the first file
    // completely. Bytes left over from version 1 would fail the comparison for version 2.
    for (uint32_t version : {kWhitelistVersion1, kWhitelistVersion2}) {
        SCOPED_TRACE(version);
        const std::wstring pageFile = Path(L"page.dat");
        ASSERT_TRUE(WriteWhitelist(page, pageFile.c_str(), version));
        std::vector<uint8_t> pageBytes;
        ASSERT_TRUE(peer::ReadFileBytes(pageFile, pageBytes));
        EXPECT_EQ(peer::WhitelistFileBytes(entries, version), pageBytes);
        peer::WhitelistEntries read;
        ASSERT_TRUE(peer::ParseWhitelistFile(pageBytes, read));
        // The count is enough in this direction, because the bytes were already found equal to
        // those the peer builds from the same entries.
        ASSERT_EQ(page.size(), read.size());

        const std::wstring peerFile = Path(L"peer.dat");
        ASSERT_TRUE(peer::ReplaceFileBytes(peerFile, peer::WhitelistFileBytes(entries, version)));
        WhitelistList loaded;
        ASSERT_TRUE(ReadWhitelist(loaded, peerFile.c_str()));
        ASSERT_EQ(page.size(), loaded.size());
        auto p = page.begin();
        for (const WhitelistRecord& r : loaded) {
            // Version 1 keeps the low 32 bits of the time, read back as unsigned: 0x1FFFFFFFF
            // returns as 0xFFFFFFFF, that is 4294967295 and not -1. Version 2 returns the full
            // value.
            const int64_t time = version == kWhitelistVersion1 ? static_cast<uint32_t>(p->addTime) : p->addTime;
            EXPECT_EQ(time, r.addTime);
            EXPECT_EQ(p->path, r.path);
            EXPECT_EQ(p->description, r.description);
            ++p;
        }
    }
}

// The peer's settings file, with a value in every key that the page keeps
// as it is and rows whose padding is not zero, read by the page's reader.
TEST_F(PeerContractFiles, TheSettingsFileThePeerWritesIsWhatThePageReads)
{
    peer::Settings written;
    int32_t value = 11;
    // Each key gets its own number, counting up from 11, so a reader that mixed up two keys would
    // show.
    for (const peer::SettingKey& key : peer::ParamKeys()) written.*key.field = value++;
    // These three assignments must follow the loop, which would otherwise overwrite them. They
    // replace the running numbers with values expected to come back from the page's reader
    // unchanged.
    written.AutoARP = 0;
    written.ActiveDefenseType = 3;
    written.ActiveDefenseSpeed = 42;
    written.IPMACData = {{{1, 2, 3, 4, 5, 6}, {7, 8}, 0x0C0B0A09}, {{9, 9, 9, 9, 9, 9}, {0, 0}, 0x0101A8C0}};
    written.IPBindData = {{{1, 2, 3, 4, 5, 6}, {7, 8}, 0x0C0B0A09, {13, 14, 15, 16, 17, 18}, {19, 20}, 0x18171615}};
    const std::wstring path = Path(L"param.ini");
    ASSERT_TRUE(peer::WriteSettingsFile(written, path));

    ProtectionSettings read(path);
    ReadProtectionSettings(read);
    // Pointers to members let one table serve two comparisons: the values read from the file, and
    // further down the defaults of fresh records.
    struct Key {
        const char* name;
        int32_t ProtectionSettings::*page;
        int32_t peer::Settings::*peer;
    };
    const Key keys[] = {
        {"StateARP", &ProtectionSettings::StateARP, &peer::Settings::StateARP},
        {"AutoARP", &ProtectionSettings::AutoARP, &peer::Settings::AutoARP},
        {"StateInARP", &ProtectionSettings::StateInARP, &peer::Settings::StateInARP},
        {"StateOutAPP", &ProtectionSettings::StateOutAPP, &peer::Settings::StateOutAPP},
        {"StateIPARP", &ProtectionSettings::StateIPARP, &peer::Settings::StateIPARP},
        {"TipInARP", &ProtectionSettings::TipInARP, &peer::Settings::TipInARP},
        {"TipProcOutARP", &ProtectionSettings::TipProcOutARP, &peer::Settings::TipProcOutARP},
        {"TipIPConflict", &ProtectionSettings::TipIPConflict, &peer::Settings::TipIPConflict},
        {"TipAttackCount", &ProtectionSettings::TipAttackCount, &peer::Settings::TipAttackCount},
        {"HideMod", &ProtectionSettings::HideMod, &peer::Settings::HideMod},
        {"ActiveDefenseType", &ProtectionSettings::ActiveDefenseType, &peer::Settings::ActiveDefenseType},
        {"ActiveDefenseSpeed", &ProtectionSettings::ActiveDefenseSpeed, &peer::Settings::ActiveDefenseSpeed},
    };
    // A key added to the peer's list without a row above fails here instead of going untested.
    // Just the counts are compared, not the names.
    EXPECT_EQ(std::size(keys), peer::ParamKeys().size());
    for (const Key& k : keys) EXPECT_EQ(written.*k.peer, read.*k.page) << k.name;
    // The counts and pointers are asserted before the rows are touched; otherwise a failed read
    // would make the loop below index past the data or through a null pointer.
    ASSERT_EQ(2, read.CntIPMAC);
    ASSERT_NE(nullptr, read.IPMACData);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(peer::PairBytes(written.IPMACData[i]), MemoryBytes(read.IPMACData[i])) << i;
    ASSERT_EQ(1, read.CntIPBind);
    ASSERT_NE(nullptr, read.IPBindData);
    EXPECT_EQ(peer::BindingBytes(written.IPBindData[0]), MemoryBytes(read.IPBindData[0]));

    // A fresh peer record and a fresh page record hold the same defaults.
    const peer::Settings fresh;
    // ReadProtectionSettings is not called on this object, so it holds what construction alone
    // gives it.
    ProtectionSettings defaults(L"");
    for (const Key& k : keys) EXPECT_EQ(fresh.*k.peer, defaults.*k.page) << k.name;
}

}  // namespace
