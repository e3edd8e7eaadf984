// The program whitelist file arpw.dat (both versions, damaged and cut-off
// files) and the add block the page sends to the monitor. Every fixture is
// built here from bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "UiTest.h"
#include "formats/WhiteListFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian writer of whitelist bytes, so fixtures read like the layout.
struct FileBytes {
    // The chained calls return a reference to this object, so a fixture is written as one
    // expression and its bytes are taken at the end with .b.
    Bytes b;
    FileBytes& U32(uint32_t v)
    {
        // Lowest byte first: 0x23456789 becomes 89 67 45 23.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    FileBytes& I64(int64_t v)
    {
        // The cast to unsigned gives a negative time plain bit shifts: -5 comes out as FB followed
        // by seven FF bytes.
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    FileBytes& Str(const wchar_t* text)  // nullptr: absent
    {
        std::wstring s = text ? text : L"";
        // The length counts bytes, not units, and no terminator follows the text. nullptr and an
        // empty text both write a bare zero length, so the file cannot tell them apart.
        U32(uint32_t(s.size() * 2));
        for (wchar_t c : s) { b.push_back(uint8_t(c)); b.push_back(uint8_t(c >> 8)); }
        return *this;
    }
    FileBytes& Entry1(uint32_t time, const wchar_t* path, const wchar_t* description)
    {
        return U32(time).Str(path).Str(description);
    }
    FileBytes& Entry2(int64_t time, const wchar_t* path, const wchar_t* description)
    {
        return I64(time).Str(path).Str(description);
    }
    FileBytes& Raw(const Bytes& raw)
    {
        b.insert(b.end(), raw.begin(), raw.end());
        return *this;
    }
    // Drops bytes from the end to imitate a file that was cut off. The count must not exceed what
    // has been written, because the subtraction is unsigned and would wrap.
    FileBytes& Cut(size_t bytes)
    {
        b.resize(b.size() - bytes);
        return *this;
    }
};

// Holds bare pointers, so the texts must outlive the comparison. The tests use literals or strings
// that stay alive for the whole test body.
struct Expected {
    int64_t time;
    const wchar_t* path;         // nullptr: absent
    const wchar_t* description;
};

using uitest::Narrow;

::testing::AssertionResult HasEntries(const WhitelistList& records,
                                      const std::vector<Expected>& expected)
{
    // The counts are compared first, which keeps expected[i] in range in the loop below.
    if (records.size() != expected.size())
        return ::testing::AssertionFailure()
               << "expected " << expected.size() << " entries, got " << records.size();
    size_t i = 0;
    for (const WhitelistRecord& r : records) {
        const Expected& e = expected[i];
        // An absent text matches only nullptr. A text that is present but empty fails against
        // nullptr, so the two states stay distinct.
        auto same = [](const std::optional<std::wstring>& got, const wchar_t* want) {
            return want ? (got && *got == want) : !got;
        };
        if (r.addTime != e.time || !same(r.path, e.path) || !same(r.description, e.description))
            return ::testing::AssertionFailure()
                   << "entry " << i << ": time " << r.addTime << ", path "
                   << (r.path ? Narrow(*r.path) : "(absent)");
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// Gives each test its own file name in the temp folder. SetUp only makes up the name; the file
// appears when a test writes it, and TearDown deletes it.
class WhitelistFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        wchar_t temp[MAX_PATH] = {};
        ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
        // The process id separates test runs going on at the same time, and the serial separates
        // the tests within one process.
        m_path = std::wstring(temp) + L"arpw-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++serial) + L".dat";
    }
    void TearDown() override { DeleteFileW(m_path.c_str()); }

    // CREATE_ALWAYS replaces earlier content, so a loop can write one case after another to the
    // same path. The handle is closed before returning, since its share mode of 0 would block the
    // reader.
    void Write(const Bytes& bytes)
    {
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        // An empty fixture skips the write and leaves a file of zero bytes.
        ASSERT_TRUE(bytes.empty() ||
                    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }

    std::wstring m_path;
};

// A path of exactly n bytes of text (n even).
std::wstring TextOfBytes(size_t n) { return std::wstring(n / 2, L'p'); }

// The result and the entries are stated separately because a cut-off file still counts as read: it
// yields true with the entries that were whole.
struct ReadCase {
    const char* what;
    Bytes bytes;
    bool ok;
    std::vector<Expected> entries;
};

TEST_F(WhitelistFile, ReadsBothVersionsAndRefusesDamage)
{
    const std::wstring maxText = TextOfBytes(4096);
    // Enough entries to cross the 4096-byte buffer several times.
    FileBytes many;
    many.U32(2);
    std::vector<Expected> manyEntries;
    std::vector<std::wstring> manyPaths;
    // All paths are stored before any c_str() is taken. Growing the vector moves its strings,
    // which could leave earlier pointers dangling.
    for (int i = 0; i < 300; ++i) manyPaths.push_back(L"C:\\Programs\\tool" + std::to_wstring(i) + L".exe");
    // An entry takes 66 to 70 bytes here, so the file is about 20 KB and many fields straddle a
    // buffer edge.
    for (int i = 0; i < 300; ++i) {
        many.Entry2(1000 + i, manyPaths[i].c_str(), L"desc");
        manyEntries.push_back({1000 + i, manyPaths[i].c_str(), L"desc"});
    }
    // The same large file with a length over a buffer in its middle: the
    // parse stops while data remains unread.
    FileBytes overlong;
    // The length 5000 is over the 4096-byte buffer, yet the 9000 bytes after it cover it, so the
    // file does not simply end early. The read must fail and also give up the whole first entry.
    overlong.U32(2).Entry2(1, L"C:\\a.exe", L"a").I64(2).U32(5000);
    overlong.Raw(Bytes(9000, 0x41));

    // Some rows depend on exact sizes. Cut(10) removes the 6 bytes of the last description and 4
    // bytes of the path before it. U32(9).Cut(2) leaves half of a time. A length of 5 consumes 'c'
    // too, so the next length starts right after it, while the text keeps two units. In version 1,
    // 0xFFFFFFF0 must read as 4294967280, not -16.
    const ReadCase cases[] = {
        {"version 1, times widened without sign",
         FileBytes().U32(1).Entry1(1700000000, L"C:\\a.exe", L"工具").Entry1(0xFFFFFFF0u, L"D:\\b.exe", nullptr).b,
         true, {{1700000000, L"C:\\a.exe", L"工具"}, {0xFFFFFFF0ll, L"D:\\b.exe", nullptr}}},
        {"version 2, 64-bit times, absent strings",
         FileBytes().U32(2).Entry2(-5, nullptr, L"no path").Entry2(0x123456789ll, L"C:\\c.exe", nullptr).b,
         true, {{-5, nullptr, L"no path"}, {0x123456789ll, L"C:\\c.exe", nullptr}}},
        {"only the version", FileBytes().U32(2).b, true, {}},
        {"version 0", FileBytes().U32(0).Entry2(1, L"C:\\a.exe", nullptr).b, false, {}},
        {"version 3", FileBytes().U32(3).Entry2(1, L"C:\\a.exe", nullptr).b, false, {}},
        {"version cut short", Bytes{2, 0, 0}, false, {}},
        {"empty file", Bytes{}, false, {}},
        {"last entry cut inside its path",
         FileBytes().U32(2).Entry2(7, L"C:\\a.exe", L"a").Entry2(8, L"C:\\bbbb.exe", L"b").Cut(10).b,
         true, {{7, L"C:\\a.exe", L"a"}}},
        {"last entry cut inside its time",
         FileBytes().U32(1).Entry1(7, L"C:\\a.exe", nullptr).U32(9).Cut(2).b,
         true, {{7, L"C:\\a.exe", nullptr}}},
        {"length pointing past the end",
         FileBytes().U32(2).Entry2(7, L"C:\\a.exe", nullptr).I64(8).U32(1000).Raw({'x', 0}).b,
         true, {{7, L"C:\\a.exe", nullptr}}},
        {"odd byte length drops the last byte, the next field follows it",
         FileBytes().U32(2).I64(3).U32(5).Raw({'a', 0, 'b', 0, 'c'}).Str(L"d").b,
         true, {{3, L"ab", L"d"}}},
        {"a zero unit ends the text",
         FileBytes().U32(2).I64(3).U32(6).Raw({'a', 0, 0, 0, 'b', 0}).Str(nullptr).b,
         true, {{3, L"a", nullptr}}},
        {"a string of exactly one buffer",
         FileBytes().U32(2).Entry2(4, maxText.c_str(), L"x").b, true, {{4, maxText.c_str(), L"x"}}},
        {"entries across many buffers", many.b, true, manyEntries},
        {"length over a buffer with data left unread", overlong.b, false, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        WhitelistList records;
        records.push_back({});  // a read starts from an empty list
        EXPECT_EQ(c.ok, ReadWhitelist(records, m_path.c_str()));
        // Checked for refused files too: their expected list is empty, so the record put in
        // beforehand must be gone even when the read fails.
        EXPECT_TRUE(HasEntries(records, c.entries));
    }
}

TEST_F(WhitelistFile, MissingOrHeldFileReadsNothing)
{
    WhitelistList records;
    // Nothing has been written yet, so the path names no file.
    EXPECT_FALSE(ReadWhitelist(records, m_path.c_str()));
    EXPECT_FALSE(ReadWhitelist(records, nullptr));

    Write(FileBytes().U32(2).Entry2(1, L"C:\\a.exe", nullptr).b);
    // Share mode 0 denies every other open while this handle lives.
    HANDLE held = CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(ReadWhitelist(records, m_path.c_str()));
    EXPECT_TRUE(records.empty());
    CloseHandle(held);
    // The same bytes read well once the handle is closed, which shows that the refusal came from
    // the lock and not from the content.
    EXPECT_TRUE(ReadWhitelist(records, m_path.c_str()));
    EXPECT_EQ(1u, records.size());
}

TEST_F(WhitelistFile, WrittenFilesReadBack)
{
    // The first time needs 33 bits, so the two versions give different results for it. The second
    // record checks that absent texts come back absent.
    const WhitelistList written = {
        {0x1FFFFFFFFll, std::wstring(L"C:\\工具\\工具.exe"), std::wstring(L"说明")},
        {5, std::nullopt, std::nullopt},
    };
    WhitelistList read;
    ASSERT_TRUE(WriteWhitelist(written, m_path.c_str(), kWhitelistVersion2));
    ASSERT_TRUE(ReadWhitelist(read, m_path.c_str()));
    EXPECT_TRUE(HasEntries(read, {{0x1FFFFFFFFll, L"C:\\工具\\工具.exe", L"说明"}, {5, nullptr, nullptr}}));

    // Version 1 keeps the low 32 bits of a time.
    ASSERT_TRUE(WriteWhitelist(written, m_path.c_str(), kWhitelistVersion1));
    // The list still holds the two records of the previous read; finding two again shows that they
    // were replaced, not added to.
    ASSERT_TRUE(ReadWhitelist(read, m_path.c_str()));
    // 0x1FFFFFFFF loses its top bit and comes back as 4294967295, not as -1.
    EXPECT_TRUE(HasEntries(read, {{0xFFFFFFFFll, L"C:\\工具\\工具.exe", L"说明"}, {5, nullptr, nullptr}}));

    // The writer refuses a version number that the reader would not accept either.
    EXPECT_FALSE(WriteWhitelist(written, m_path.c_str(), 3));
}

TEST(WhitelistAddBlock, HoldsTimeSizesAndTerminatedTexts)
{
    // Unlike the strings in the file, both sizes here include the terminating zero. The block is
    // 12 bytes of header, 18 of path and 2 of description, 32 in all, and comparing it whole rules
    // out padding.
    const Bytes block = BuildWhitelistAddBlock(0x123456789ll, L"C:\\a.exe", L"");
    const Bytes expected = FileBytes()
                               .U32(0x23456789)  // the low 32 bits of the time
                               .U32(18)          // 8 units and the zero
                               .U32(2)           // an empty description: its zero only
                               .Raw({'C', 0, ':', 0, '\\', 0, 'a', 0, '.', 0, 'e', 0, 'x', 0, 'e', 0, 0, 0})
                               .Raw({0, 0})
                               .b;
    EXPECT_EQ(expected, block);

    WhitelistRecord parsed;
    ASSERT_TRUE(ParseWhitelistAddBlock(block.data(), block.size(), &parsed));
    EXPECT_EQ(0x23456789, parsed.addTime);
    EXPECT_EQ(L"C:\\a.exe", parsed.path.value_or(L"?"));
    // The fallback "?" makes an absent description fail. Here an empty text comes back present,
    // whereas a zero length in the file reads as absent.
    EXPECT_EQ(L"", parsed.description.value_or(L"?"));
}

TEST(WhitelistAddBlock, RefusesBlocksWhoseSizesDoNotFit)
{
    struct BadBlock {
        const char* what;
        Bytes bytes;
    };
    // With these two texts the fitting sizes are 4 and 2, and the rows that use them depart from
    // that in one respect each.
    const Bytes path = {'a', 0, 0, 0};
    const Bytes none = {0, 0};
    // In the wrapping row, 4 + 0xFFFFFFFE is 2 in 32 bits, so a 32-bit sum would seem to fit the
    // 18-byte block. A description size of 0 is refused because even an empty text has its 2-byte
    // zero. A path holding only its zero is refused, though an empty description is allowed.
    const BadBlock cases[] = {
        {"shorter than the header", Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
        {"path size past the end", FileBytes().U32(1).U32(40).U32(2).Raw(path).Raw(none).b},
        {"description size past the end", FileBytes().U32(1).U32(4).U32(40).Raw(path).Raw(none).b},
        {"sizes whose sum wraps", FileBytes().U32(1).U32(4).U32(0xFFFFFFFE).Raw(path).Raw(none).b},
        {"odd path size", FileBytes().U32(1).U32(3).U32(2).Raw(path).Raw(none).b},
        {"zero description size", FileBytes().U32(1).U32(4).U32(0).Raw(path).b},
        {"empty path", FileBytes().U32(1).U32(2).U32(2).Raw(none).Raw(none).b},
    };
    for (const BadBlock& c : cases) {
        WhitelistRecord parsed;
        EXPECT_FALSE(ParseWhitelistAddBlock(c.bytes.data(), c.bytes.size(), &parsed)) << c.what;
    }
}

}  // namespace
