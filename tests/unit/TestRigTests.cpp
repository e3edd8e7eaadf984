// What the other tests rely on: the Chinese ANSI code page, the Tahoma face
// that the page's fonts ask for, and the leak check of the long runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ResourceCounts.h"

TEST(TestRig, RunsUnderTheChineseAnsiCodePage)
{
    EXPECT_EQ(936u, GetACP()) << "LANG=zh_CN.UTF-8 needs the zh_CN.UTF-8 locale generated";
}

TEST(TestRig, DrawsChineseTextInTahoma)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ old = SelectObject(dc, font);
    // A glyph index of 0xFFFF means the face (with its linked fonts) has none.
    WORD glyphs[2] = {};
    GetGlyphIndicesW(dc, L"防护", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_NE(0xFFFF, glyphs[0]);
    EXPECT_NE(0xFFFF, glyphs[1]);
}

// What one case of the leak check's own test does in its batches: batch 0
// is the warm-up, 1 to 3 the measured ones.
struct LeakRigCase {
    const char* what;
    int leakFrom;     // from this batch on each operation keeps a brush; -1: never
    int oneOffIn;     // this batch keeps one brush once; -1: never
    int eventsFrom;   // from this batch on each operation keeps an event; -1: never
    int shortIn;      // this batch does one operation less than asked; -1: never
    bool passes;
};

const LeakRigCase kLeakRigCases[] = {
    {"nothing kept", -1, -1, -1, -1, true},
    {"a brush per operation from the start", 0, -1, -1, -1, false},
    {"a brush per operation from the second batch", 2, -1, -1, -1, false},
    {"a brush per operation in the last batch only", 3, -1, -1, -1, false},
    {"an event per operation from the start", 0, -1, 0, -1, false},
    {"one brush in the warm-up", -1, 0, -1, -1, true},
    {"one brush in the first batch", -1, 1, -1, -1, true},
    {"one brush in the second batch", -1, 2, -1, -1, true},
    {"the first batch did one operation less", -1, -1, -1, 1, false},
    {"the last batch did one operation less", -1, -1, -1, 3, false},
};

// Runs the cases of kLeakRigCases that pass or fail as asked: the leak
// check that the page's long-run tests rely on must tell each right.
static void CheckLeakRigCases(bool passing, bool fellShort)
{
    for (const LeakRigCase& c : kLeakRigCases) {
        if (c.passes != passing || (c.shortIn >= 0) != fellShort) continue;
        std::vector<HBRUSH> kept;
        std::vector<HANDLE> events;
        int index = 0;
        int operations = 0;
        const std::string leak = uitest::LeakAcrossBatches({4, 4}, [&](int asked) {
            const int batch = index++;
            if (batch == c.oneOffIn) kept.push_back(CreateSolidBrush(RGB(0, 0, 1)));
            const int todo = batch == c.shortIn ? asked - 1 : asked;
            for (int i = 0; i < todo; ++i, ++operations) {
                if (c.leakFrom >= 0 && batch >= c.leakFrom)
                    kept.push_back(CreateSolidBrush(RGB(i, batch, 0)));
                if (c.eventsFrom >= 0 && batch >= c.eventsFrom)
                    events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            }
            return todo;
        });
        EXPECT_EQ(4, index) << c.what << ": the warm-up and three batches";
        EXPECT_EQ(c.shortIn >= 0 ? 15 : 16, operations) << c.what;
        EXPECT_EQ(c.passes, leak.empty()) << c.what << ": " << leak;
        if (c.shortIn >= 0) EXPECT_NE(std::string::npos, leak.find("did 3 of 4")) << c.what << ": " << leak;
        for (HBRUSH brush : kept) DeleteObject(brush);
        // Each kind of handle goes back its own way: an event handle handed to
        // DeleteObject may name some live GDI object of the process.
        for (HANDLE event : events) CloseHandle(event);
    }
}

// An object kept per operation is a leak however late it starts.
TEST(TestRig, LeakCheckFailsALeakHoweverLateItStarts)
{
    CheckLeakRigCases(false, false);
}

// Nothing kept, or one object made once before the last batch, is no leak.
TEST(TestRig, LeakCheckPassesOneOffsBeforeTheLastBatch)
{
    CheckLeakRigCases(true, false);
}

// A batch that did less than asked fails the check, with nothing kept.
TEST(TestRig, LeakCheckFailsABatchThatDidLess)
{
    CheckLeakRigCases(false, true);
}
