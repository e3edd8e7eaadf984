// The monitor keeps the protection settings like the protection service:
// it starts with the settings it is given, the page's commands and
// guarded-address blocks change them, and HostCommand 101 writes them to
// the settings file through the system's profile functions. Each test
// reads that file back with the page's own reader.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "PeerConversions.h"
#include "Staging.h"
#include "UiTest.h"
#include "monitor/MonitorSettings.h"
#include "monitor/MonitorWindow.h"
#include "monitor/TrayOptions.h"
#include "settings/ProtectionSettings.h"

using namespace uitest;

namespace {

using uitest::Narrow;

using fixtures::Ip;
// The fixtures as the monitor holds them.
const peer::BindingRow kBinding = ToPeer(fixtures::kBinding);
const peer::GuardedPair kDns = ToPeer(fixtures::kDns);
const peer::GuardedPair kGateway = ToPeer(fixtures::kGateway);
const peer::GuardedPair kOther = ToPeer(fixtures::kOther);

// The two overloads share a name so that the ExpectTable template and SameSettings can turn either
// kind of row into bytes without knowing which table it comes from.
std::vector<uint8_t> Bytes(const peer::GuardedPair& row) { return peer::PairBytes(row); }
std::vector<uint8_t> Bytes(const peer::BindingRow& row) { return peer::BindingBytes(row); }

// Every key of the file, named here rather than taken from the monitor, so
// that a key the monitor forgets or misnames shows up.
struct KeyField {
    const char* name;
    // Two member pointers tie one key name to its field in the monitor's settings and to its field
    // in the page's settings, so a single loop can compare expected.*kept with read.*read for the
    // whole file.
    int32_t MonitorSettings::*kept;
    int32_t ProtectionSettings::*read;
};

// ExpectFileHolds, SameSettings and the test of the config file's key names all walk this table. A
// setting that is added to the two structs but not here is compared by none of them.
const KeyField kKeys[] = {
    {"StateARP", &MonitorSettings::StateARP, &ProtectionSettings::StateARP},
    {"AutoARP", &MonitorSettings::AutoARP, &ProtectionSettings::AutoARP},
    {"StateInARP", &MonitorSettings::StateInARP, &ProtectionSettings::StateInARP},
    {"StateOutAPP", &MonitorSettings::StateOutAPP, &ProtectionSettings::StateOutAPP},
    {"StateIPARP", &MonitorSettings::StateIPARP, &ProtectionSettings::StateIPARP},
    {"TipInARP", &MonitorSettings::TipInARP, &ProtectionSettings::TipInARP},
    {"TipProcOutARP", &MonitorSettings::TipProcOutARP, &ProtectionSettings::TipProcOutARP},
    {"TipIPConflict", &MonitorSettings::TipIPConflict, &ProtectionSettings::TipIPConflict},
    {"TipAttackCount", &MonitorSettings::TipAttackCount, &ProtectionSettings::TipAttackCount},
    {"HideMod", &MonitorSettings::HideMod, &ProtectionSettings::HideMod},
    {"ActiveDefenseType", &MonitorSettings::ActiveDefenseType, &ProtectionSettings::ActiveDefenseType},
    {"ActiveDefenseSpeed", &MonitorSettings::ActiveDefenseSpeed, &ProtectionSettings::ActiveDefenseSpeed},
};

// A different value for every key, none a default and none that the page
// corrects, so that a value written under the wrong key shows up too.
MonitorSettings Preloaded()
{
    MonitorSettings s;
    s.StateARP = 11;
    s.AutoARP = 0;
    s.StateInARP = 12;
    s.StateOutAPP = 13;
    s.StateIPARP = 14;
    s.TipInARP = 15;
    s.TipProcOutARP = 16;
    s.TipIPConflict = 17;
    // A negative number, so the sign has to survive being written as text and read back.
    s.TipAttackCount = -18;
    s.HideMod = 19;
    s.ActiveDefenseType = kDefenseStrong;
    s.ActiveDefenseSpeed = 42;
    // The order matters: ExpectTable compares by index, so the gateway has to come back as row 0
    // and the DNS server as row 1.
    s.IPMACData = {kGateway, kDns};
    s.IPBindData = {kBinding};
    return s;
}

// The monitor's rows as its contract lays them out, against the rows as
// the page read them.
template <typename Kept, typename Read>
void ExpectTable(const std::vector<Kept>& expected, int32_t count,
                 const std::unique_ptr<Read[]>& rows, const char* name)
{
    // The count is settled before any row is touched, because the loop below indexes the page's
    // array by the expected size and would run past its end if the page had read fewer rows. A
    // failed ASSERT returns from this function alone, which is also why it returns void.
    ASSERT_EQ(static_cast<int32_t>(expected.size()), count) << name;
    if (expected.empty()) {
        // For an empty table the page's reader is expected to leave the pointer null, not to
        // allocate an array of length zero.
        EXPECT_EQ(nullptr, rows) << name;
        return;
    }
    ASSERT_NE(nullptr, rows) << name;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const std::vector<uint8_t> bytes = Bytes(expected[i]);
        // The comparison below takes sizeof(Read) bytes from both sides, so the monitor's row must
        // be exactly as long as the page's record. A change of layout on one side stops here
        // instead of reading beyond the vector.
        ASSERT_EQ(sizeof(Read), bytes.size()) << name;
        EXPECT_EQ(0, std::memcmp(bytes.data(), &rows[i], sizeof(Read))) << name << " row " << i;
    }
}

void ExpectFileHolds(const MonitorSettings& expected, const ProtectionSettings& read)
{
    // EXPECT lets the loop go on after a mismatch, so one run names each key that differs. Two
    // keys written under each other's names appear as two failures, such as 12 where 14 was
    // expected and 14 where 12 was.
    for (const KeyField& key : kKeys) EXPECT_EQ(expected.*key.kept, read.*key.read) << key.name;
    ExpectTable(expected.IPBindData, read.CntIPBind, read.IPBindData, "IPBindData");
    ExpectTable(expected.IPMACData, read.CntIPMAC, read.IPMACData, "IPMACData");
}

// Compares two settings in memory, for the config-file tests where no settings file is written. It
// answers with a plain bool, so a failure does not say which key or row differed.
bool SameSettings(const MonitorSettings& a, const MonitorSettings& b)
{
    for (const KeyField& key : kKeys)
        if (a.*key.kept != b.*key.kept) return false;
    // The sizes must be compared first. The form of std::equal used here takes no end for the
    // second range and walks it as far as the first one is long; the && chain stops before that
    // when the sizes differ.
    return a.IPBindData.size() == b.IPBindData.size() &&
           a.IPMACData.size() == b.IPMACData.size() &&
           std::equal(a.IPBindData.begin(), a.IPBindData.end(), b.IPBindData.begin(),
                      [](const peer::BindingRow& x, const peer::BindingRow& y) { return Bytes(x) == Bytes(y); }) &&
           std::equal(a.IPMACData.begin(), a.IPMACData.end(), b.IPMACData.begin(),
                      [](const peer::GuardedPair& x, const peer::GuardedPair& y) { return Bytes(x) == Bytes(y); });
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A monitor on its own thread that writes its settings into the test's
// install tree; the test sends to it as the page does.
class CompanionMonitorSettings : public testing::Test {
protected:
    // The name is joined directly, so the folder string has to end in a separator. The path
    // carries its folder because the profile functions look for a bare file name in the Windows
    // folder.
    std::wstring Path() const { return tree.Ostrel() + L"param.ini"; }

    // Has to run before Command, Data or WriteAndRead, which all go through the monitor pointer
    // set here.
    void Start(const MonitorSettings& settings = MonitorSettings(), bool applyCommands = true)
    {
        MonitorWindow::Options options;
        options.floatingWindow = false;
        options.settingsFile = Path();
        options.settings = settings;
        options.applyCommands = applyCommands;
        monitor = std::make_unique<MonitorThread>(options);
        ASSERT_NE(nullptr, monitor->Host());
    }

    // Sends as the page does: blocking, a second at most.
    bool Command(UINT code, int32_t value)
    {
        // Starts at a value no command should answer, so that the zero expected below can be told
        // from a reply that was not filled in.
        DWORD_PTR reply = 0xDEAD;
        const bool answered = SendMessageTimeoutW(monitor->Host(), peer::kMsgHostCommand, code, value,
                                                  SMTO_BLOCK, 1000, &reply) != 0;
        // Holds for the commands this fixture sends. Clearing the log is answered with a
        // configurable value, 1 by default, so it would fail this check and has no row in
        // kCommandCases.
        EXPECT_EQ(0u, reply) << "command " << code;
        return answered;
    }

    // Sends one block with no sender window in wParam. The result says only that the monitor
    // answered, which it does for blocks it ignores too; what a block changed is judged by the
    // next WriteAndRead.
    bool Data(ULONG_PTR code, const std::vector<uint8_t>& payload)
    {
        COPYDATASTRUCT block = {};
        block.dwData = code;
        block.cbData = static_cast<DWORD>(payload.size());
        // The cast is there because lpData is not const. Block and payload need to live only until
        // the call returns, since WM_COPYDATA is sent, not posted.
        block.lpData = const_cast<uint8_t*>(payload.data());
        DWORD_PTR reply = 0;
        return SendMessageTimeoutW(monitor->Host(), WM_COPYDATA, 0,
                                   reinterpret_cast<LPARAM>(&block), SMTO_BLOCK, 1000, &reply) != 0;
    }

    // HostCommand 101, then the page's read of the file.
    std::unique_ptr<ProtectionSettings> WriteAndRead()
    {
        // The send returns once the handler is done, so the file can be read straight away without
        // waiting. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(Command(peer::kCmdWriteSettings, 0));
        // A new object for each read, so a key missing from the file cannot keep the value of an
        // earlier round and pass.
        auto read = std::make_unique<ProtectionSettings>(Path());
        ReadProtectionSettings(*read);
        return read;
    }

    // Declared before the monitor on purpose: members are destroyed in reverse order, so the
    // monitor is gone before the tree that holds its settings file.
    StagedTree tree;
    std::unique_ptr<MonitorThread> monitor;
};

TEST_F(CompanionMonitorSettings, WritesThePreloadedSettingsAndTablesForThePagesReader)
{
    Start(Preloaded());
    EXPECT_FALSE(Exists(Path())) << "nothing is written before 101";
    auto read = WriteAndRead();
    ExpectFileHolds(Preloaded(), *read);
    // Written where it was asked to, and nothing left beside it.
    EXPECT_TRUE(Exists(Path()));
    EXPECT_FALSE(Exists(Path() + L".new"));
}

TEST_F(CompanionMonitorSettings, RewritesTheWholeFileEachTime)
{
    // A file changed by someone else, with keys the monitor does not hold.
    const wchar_t kForeignFile[] = L"[Param]\r\nHideMod=1\r\nStale=7\r\n"
                                   L"[IPMAC]\r\nCntIPMAC=1\r\nIPMACData=00112233445500000A00000175\r\n"
                                   L"[Other]\r\nKey=1\r\n";
    // The profile function hands back the default text when the section or the key is missing. A
    // key that is present but empty would give an empty string instead, and would fail this check.
    auto expectNoKey = [&](const wchar_t* section, const wchar_t* key) {
        wchar_t value[64];
        GetPrivateProfileStringW(section, key, L"(none)", value, 64, Path().c_str());
        EXPECT_STREQ(L"(none)", value) << Narrow(section) << "." << Narrow(key);
    };
    Start(Preloaded());
    // The same settings twice: the second write replaces the file as well.
    // Before the first, a new file left over from a write cut short.
    ASSERT_TRUE(tree.WriteText(Path() + L".new", kForeignFile));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Staged anew in each round, since the first write has already replaced it.
        ASSERT_TRUE(tree.WriteText(Path(), kForeignFile));
        ExpectFileHolds(Preloaded(), *WriteAndRead());
        // Stale and the Other section are what give away a merging write. HideMod and the IPMAC
        // keys of the foreign file would be overwritten with the right values even then, and
        // ExpectFileHolds would pass.
        expectNoKey(L"Param", L"Stale");
        expectNoKey(L"Other", L"Key");
    }
    // Tables that became empty leave no data keys behind.
    monitor->SetSettings(MonitorSettings());
    ExpectFileHolds(MonitorSettings(), *WriteAndRead());
    // Setting CntIPMAC from 2 to 0 is not enough: a write that updated keys in place would leave
    // the old row data standing in the section.
    expectNoKey(L"IPMAC", L"IPMACData");
    expectNoKey(L"IPBind", L"IPBindData");
}

struct CommandCase {
    const char* name;
    UINT code;
    // Must differ from the field's default. Otherwise a command that was ignored would leave the
    // same file as one that was applied, and the case would prove nothing.
    int32_t value;
    int32_t MonitorSettings::*field;  // null: no setting changes
};

const CommandCase kCommandCases[] = {
    {"binding mode", peer::kCmdBindMode, 0, &MonitorSettings::AutoARP},
    {"outgoing interception", peer::kCmdOutgoingIntercept, 0, &MonitorSettings::StateOutAPP},
    {"IP conflict interception", peer::kCmdIpConflictIntercept, 0, &MonitorSettings::StateIPARP},
    {"notify on ARP attacks", peer::kCmdTipInArp, 0, &MonitorSettings::TipInARP},
    {"notify on outgoing attacks", peer::kCmdTipProcOutArp, 0, &MonitorSettings::TipProcOutARP},
    {"notify on IP conflicts", peer::kCmdTipIpConflict, 0, &MonitorSettings::TipIPConflict},
    {"defence type", peer::kCmdDefenceType, kDefenseStrong, &MonitorSettings::ActiveDefenseType},
    {"defence speed", peer::kCmdDefenceSpeed, 37, &MonitorSettings::ActiveDefenseSpeed},
    {"notify with attack counts", peer::kCmdTipAttackCount, 0, &MonitorSettings::TipAttackCount},
    {"stealth", peer::kCmdStealth, 1, &MonitorSettings::HideMod},
    {"whitelist removal", peer::kCmdRemoveWhitelistEntry, 0, nullptr},
    {"log update", peer::kCmdUpdateLog, 1, nullptr},
    {"page registration", peer::kCmdRegisterPage, 0x1234, nullptr},
};

TEST_F(CompanionMonitorSettings, EachSettingCommandChangesItsKeyInTheNextWrite)
{
    Start();
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        // Back to the defaults, so that each case stands alone and the rows of the table can be
        // reordered or extended freely.
        monitor->SetSettings(MonitorSettings());
        ASSERT_TRUE(Command(c.code, c.value));
        MonitorSettings expected;
        // Starts from the defaults and changes one field. For the defence speed case that means 37
        // under ActiveDefenseSpeed and the defaults under the other eleven keys, so a command that
        // touches a second key fails as well.
        if (c.field) expected.*c.field = c.value;
        ExpectFileHolds(expected, *WriteAndRead());
    }
}

TEST_F(CompanionMonitorSettings, GuardedAddressBlocksAddAndRemoveRows)
{
    // Same address and same MAC, but other padding bytes. Adding it must be seen as a duplicate
    // that leaves the stored row as it was, and removing with it must still find the gateway.
    peer::GuardedPair gatewayOtherPadding = kGateway;
    gatewayOtherPadding.padding[0] = 0xAA;
    gatewayOtherPadding.padding[1] = 0xBB;
    std::vector<uint8_t> twoRows = Bytes(kOther);
    twoRows.insert(twoRows.end(), twoRows.begin(), twoRows.end());
    // A block counts only when it is exactly one row long. This one is a byte short and twoRows is
    // twice the length; both must leave the list alone, rather than adding the part that fits.
    std::vector<uint8_t> shortRow = Bytes(kOther);
    shortRow.pop_back();

    struct Step {
        const char* name;
        ULONG_PTR code;
        std::vector<uint8_t> payload;
        std::vector<peer::GuardedPair> listed;  // afterwards
    };
    // The steps build on each other, because the monitor is not reset between them: the list grows
    // to gateway and DNS server, shrinks to the DNS server, then to nothing. Inserting or moving a
    // step changes what the later ones must list.
    const Step steps[] = {
        {"add the gateway", peer::kDataAddGuardedAddress, Bytes(kGateway), {kGateway}},
        {"add the DNS server", peer::kDataAddGuardedAddress, Bytes(kDns), {kGateway, kDns}},
        {"the same address again", peer::kDataAddGuardedAddress, Bytes(gatewayOtherPadding), {kGateway, kDns}},
        {"a short block", peer::kDataAddGuardedAddress, shortRow, {kGateway, kDns}},
        {"two rows in one block", peer::kDataAddGuardedAddress, twoRows, {kGateway, kDns}},
        {"an empty block", peer::kDataAddGuardedAddress, {}, {kGateway, kDns}},
        {"remove an address not listed", peer::kDataRemoveGuardedAddress, Bytes(kOther), {kGateway, kDns}},
        {"remove the gateway", peer::kDataRemoveGuardedAddress, Bytes(gatewayOtherPadding), {kDns}},
        {"remove with a short block", peer::kDataRemoveGuardedAddress, std::vector<uint8_t>(11, 0), {kDns}},
        {"remove the DNS server", peer::kDataRemoveGuardedAddress, Bytes(kDns), {}},
        {"a block of another code", peer::kDataFindMacAddress, Bytes(kOther), {}},
    };
    Start();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Data(step.code, step.payload));
        MonitorSettings expected;
        expected.IPMACData = step.listed;
        ExpectFileHolds(expected, *WriteAndRead());
    }
}

TEST_F(CompanionMonitorSettings, AMonitorThatDoesNotApplyCommandsWritesTheFileAsItWas)
{
    Start(Preloaded(), false);
    for (const CommandCase& c : kCommandCases) ASSERT_TRUE(Command(c.code, c.value)) << c.name;
    ASSERT_TRUE(Data(peer::kDataAddGuardedAddress, Bytes(kOther)));
    ASSERT_TRUE(Data(peer::kDataRemoveGuardedAddress, Bytes(kGateway)));
    // The two blocks were chosen to show if they were applied: kOther is not in the preloaded list
    // and the gateway is. The write command itself still works with applyCommands off.
    ExpectFileHolds(Preloaded(), *WriteAndRead());
    // It still received and recorded all of it.
    EXPECT_EQ(std::size(kCommandCases) + 3, monitor->Received().size());
}

// ---------------------------------------------------------------------------
// The starting settings in the tray program's config file

TEST(CompanionTrayOptions, TheSettingsFileLiesBesideTheProgramUnlessNamed)
{
    struct Case { const wchar_t* config; std::vector<std::wstring> args; const wchar_t* file; bool apply; };
    // A bare name is joined to the program's folder, so other.ini becomes C:\T\other.ini, while a
    // name with a drive stays as given. An empty name or a value other than 0 or 1, such as "no",
    // leaves the default in place.
    const Case cases[] = {
        {L"", {}, L"C:\\T\\param.ini", true},
        {L"settingsFile=other.ini\r\napplyCommands=0\r\n", {}, L"C:\\T\\other.ini", false},
        {L"settingsFile=D:\\S\\p.ini\r\napplyCommands=1\r\n", {}, L"D:\\S\\p.ini", true},
        {L"settingsFile=\r\napplyCommands=no\r\n", {}, L"C:\\T\\param.ini", true},
        {L"settingsFile=a.ini\r\n", {L"--settings-file", L"E:\\b.ini"}, L"E:\\b.ini", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.config));
        TrayOptions options = DefaultTrayOptions(L"C:\\T\\");
        // The order sets the precedence: defaults, then the config text, then the command line. In
        // the last case a.ini is taken first and E:\b.ini replaces it.
        ApplyConfigText(c.config, L"C:\\T\\", options);
        EXPECT_TRUE(ApplyCommandLine(c.args, L"C:\\T\\", options));
        EXPECT_EQ(std::wstring(c.file), options.monitor.settingsFile);
        EXPECT_EQ(c.apply, options.monitor.applyCommands);
    }
}

TEST(CompanionTrayOptions, ReadsEveryStartingSettingByItsKeyName)
{
    std::wstring config;
    int32_t value = -3;
    for (const KeyField& key : kKeys)
        config += L"settings." + std::wstring(key.name, key.name + std::strlen(key.name)) + L"=" +
                  std::to_wstring(value++) + L"\r\n";
    TrayOptions options;
    ApplyConfigText(config, L"C:\\T\\", options);
    value = -3;
    for (const KeyField& key : kKeys) EXPECT_EQ(value++, options.monitor.settings.*key.kept) << key.name;
}

TEST(CompanionTrayOptions, ReadsTableRowsInTheOrderOfTheirLines)
{
    TrayOptions options;
    // The lines also cover the accepted spellings: blanks around the equals sign, dashes or colons
    // in the MAC, and hex digits in either case. The bound line stands between two guarded ones,
    // which must still end up next to each other in their own table.
    ApplyConfigText(L"guarded=192.168.1.1/00-1A-2B-3C-4D-5E\r\n"
                    L"bound = 192.168.1.7/00:0c:29:11:22:33/192.168.1.1/00-1a-2b-3c-4d-5e\r\n"
                    L"guarded=10.0.0.1/00:50:56:c0:00:08\r\n",
                    L"C:\\T\\", options);
    MonitorSettings expected;
    expected.IPMACData = {kGateway, kDns};
    expected.IPBindData = {kBinding};
    EXPECT_TRUE(SameSettings(expected, options.monitor.settings));
}

TEST(CompanionTrayOptions, IgnoresStartingSettingsItDoesNotUnderstand)
{
    const wchar_t* const kBadLines[] = {
        L"settings.Bogus=1",
        L"settings.=1",
        L"settings.hidemod=1",               // key names as the file spells them
        L"settings.AutoARP=x",
        L"settings.AutoARP=",
        L"settings.AutoARP=0 1",
        L"settings.HideMod=4294967296",      // beyond 32 bits
        L"guarded=",
        L"guarded=192.168.1.1",
        L"guarded=192.168.1/00-1A-2B-3C-4D-5E",
        L"guarded=192.168.1.256/00-1A-2B-3C-4D-5E",
        L"guarded=192.168.1.1.1/00-1A-2B-3C-4D-5E",
        L"guarded=192.168..1/00-1A-2B-3C-4D-5E",
        L"guarded=192.168.1.-1/00-1A-2B-3C-4D-5E",
        L"guarded=192.168.1.1/00-1A-2B-3C-4D",
        L"guarded=192.168.1.1/00-1A-2B-3C-4D-5E-6F",
        L"guarded=192.168.1.1/00-1A:2B-3C-4D-5E",
        L"guarded=192.168.1.1/00-1A-2B-3C-4D-5G",
        L"guarded=192.168.1.1/001A2B3C4D5E",
        L"guarded=192.168.1.1/00-1A-2B-3C-4D-5E/extra",
        L"bound=192.168.1.7/00-0C-29-11-22-33/192.168.1.1",
        L"bound=////",
        L"bound=192.168.1.7/00-0C-29-11-22-33/192.168.1.1/00-1A-2B-3C-4D-5",
    };
    std::wstring all;
    for (const wchar_t* line : kBadLines) {
        SCOPED_TRACE(Narrow(line));
        TrayOptions options;
        // Each bad line gets options of its own and no line end, so a failure points to one line
        // and cannot be hidden by another.
        ApplyConfigText(line, L"C:\\T\\", options);
        EXPECT_TRUE(SameSettings(MonitorSettings(), options.monitor.settings));
        all += line;
        all += L"\r\n";
    }
    // Good lines among the bad ones still count.
    TrayOptions options;
    // The good lines come after all the bad ones, so a parser that gave up at the first line it
    // could not read would miss them.
    ApplyConfigText(all + L"settings.HideMod=1\r\nguarded=172.16.5.4/FE-DC-BA-98-76-54\r\n", L"C:\\T\\",
                    options);
    MonitorSettings expected;
    expected.HideMod = 1;
    expected.IPMACData = {kOther};
    EXPECT_TRUE(SameSettings(expected, options.monitor.settings));
}

}  // namespace
