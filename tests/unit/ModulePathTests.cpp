/*
 * Checks how a folder and a relative path are joined, and how the last component is cut off a
 * path. The joins run from a table with a fresh output string for each row, and every row there
 * expects success. Refusals are tested apart, at the length limit, where one output string is
 * reused so that leftovers would show.
 */
#include <gtest/gtest.h>

#include "frame/ModulePath.h"

namespace {

struct CombineCase {
    const wchar_t* folder;
    const wchar_t* relative;
    bool ok;
    const wchar_t* result;
};

// The folder may itself end in a file name: with host.exe last, the first .. drops host.exe and
// the second drops bin, leaving C:\P.
const CombineCase kCombineCases[] = {
    {L"C:\\A\\B", L"..\\ostrel\\", true, L"C:\\A\\ostrel\\"},
    {L"C:\\A\\B", L"..\\ostrel\\param.ini", true, L"C:\\A\\ostrel\\param.ini"},
    {L"C:\\A\\B\\", L"..\\ostrel\\arp.log", true, L"C:\\A\\ostrel\\arp.log"},
    {L"C:\\P\\bin\\host.exe", L"..\\..\\ostrel\\Norvaktray.exe", true, L"C:\\P\\ostrel\\Norvaktray.exe"},
    {L"C:\\A", L".\\x\\.\\y", true, L"C:\\A\\x\\y"},
    {L"C:\\", L"..\\..\\ostrel", true, L"C:\\ostrel"},          // never above the root
    {L"C:\\A\\B", L"D:\\other.dll", true, L"D:\\other.dll"},    // absolute stands alone
    {L"\\\\srv\\share\\A", L"..\\..\\x", true, L"\\\\srv\\share\\x"},
    {L"C:\\A//B", L"c", true, L"C:\\A\\B\\c"},
};

TEST(ModulePath, CombinesAndResolvesSteps)
{
    for (const CombineCase& c : kCombineCases) {
        std::wstring out;
        EXPECT_EQ(c.ok, CombinePath(c.folder, c.relative, out)) << c.folder << L" + " << c.relative;
        EXPECT_EQ(std::wstring(c.result), out) << c.folder << L" + " << c.relative;
    }
}

// A path that does not fit must fail whole: a cut path names another file.
TEST(ModulePath, RefusesPathsBeyondTheLimit)
{
    const std::wstring folder = L"C:\\" + std::wstring(240, L'a');
    std::wstring out = L"stale";
    EXPECT_TRUE(CombinePath(folder, L"short.ini", out));  // 3 + 240 + 1 + 9 = 253
    EXPECT_FALSE(CombinePath(folder, L"0123456789012345.ini", out));  // 264 characters
    // A refusal also empties the output, which still held the 253-character path of the call
    // before.
    EXPECT_TRUE(out.empty());
    // Exactly 259 characters fit; 260 do not (one more is the terminator).
    EXPECT_TRUE(CombinePath(L"C:\\", std::wstring(256, L'x'), out));
    // The folder already ends in a backslash, so none is added: 3 + 256 = 259.
    EXPECT_EQ(259u, out.size());
    EXPECT_FALSE(CombinePath(L"C:\\", std::wstring(257, L'x'), out));
}

TEST(ModulePath, RemovesTheLastComponent)
{
    EXPECT_EQ(L"C:\\A\\B", RemoveFileSpec(L"C:\\A\\B\\Norvakarpfw.dll"));
    EXPECT_EQ(L"", RemoveFileSpec(L"Norvakarpfw.dll"));
}

}  // namespace
