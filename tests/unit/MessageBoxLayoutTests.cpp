// What the message box shows for its flags and where its lines go, without
// a window: the button and icon tables, the headline's widening rule over a
// fake font of fixed widths, and the vertical placement of the lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/MessageBoxLayout.h"

namespace {

using Lines = std::vector<std::wstring>;

struct ButtonCase {
    uint32_t flags;
    const wchar_t* first;  // null: hidden
    int firstResult;
    const wchar_t* second;  // null: hidden
    int secondResult;
};

const ButtonCase kButtonCases[] = {
    {0, nullptr, 0, nullptr, 0},
    {MSGF_OK, L"确定", 1, nullptr, 0},
    {MSGF_OK | MSGF_CANCEL, L"确定", 1, L"取消", 2},
    {MSGF_CANCEL, nullptr, 0, L"取消", 2},
    {MSGF_NO, nullptr, 0, nullptr, 0},  // 否 only as YES's partner
    {MSGF_YES, L"是", 6, nullptr, 0},
    {MSGF_YES | MSGF_NO, L"是", 6, L"否", 7},
    {MSGF_YES | MSGF_CANCEL, L"是", 6, nullptr, 0},
    {MSGF_RESTART_NOW, L"立即重启", 1, nullptr, 0},
    {MSGF_RESTART_NOW | MSGF_CANCEL, L"立即重启", 1, L"暂不重启", 2},
    {MSGF_RESTART_NOW | MSGF_OK, L"确定", 1, nullptr, 0},
    {MSGF_CONTINUE_ENABLE | MSGF_CANCEL, L"继续开启", 1, L"暂不开启", 2},
    {MSGF_CONTINUE_BIND | MSGF_CANCEL, L"继续绑定", 1, L"暂不绑定", 2},
    // The first row that is set wins: OK, YES, RESTART_NOW, CONTINUE_ENABLE, CONTINUE_BIND.
    {MSGF_YES | MSGF_RESTART_NOW | MSGF_NO, L"是", 6, L"否", 7},
    {MSGF_RESTART_NOW | MSGF_CONTINUE_ENABLE | MSGF_CANCEL, L"立即重启", 1, L"暂不重启", 2},
    {MSGF_CONTINUE_ENABLE | MSGF_CONTINUE_BIND, L"继续开启", 1, nullptr, 0},
    // Icon flags choose no buttons.
    {0x80003, L"确定", 1, L"取消", 2},
    {0x20022, L"立即重启", 1, L"暂不重启", 2},
    {0x10012, L"继续开启", 1, L"暂不开启", 2},
    {0x80042, L"继续绑定", 1, L"暂不绑定", 2},
};

TEST(MessageBoxButtons, TheFirstFlagRowSetChoosesTheButtonsAndThePartnerFlagTheSecond)
{
    for (const ButtonCase& c : kButtonCases) {
        const MessageBoxButtons b = ChooseMessageButtons(c.flags);
        EXPECT_EQ(c.first != nullptr, b.first.shown) << std::hex << c.flags;
        EXPECT_EQ(c.second != nullptr, b.second.shown) << std::hex << c.flags;
        if (c.first) {
            EXPECT_STREQ(c.first, b.first.text) << std::hex << c.flags;
            EXPECT_EQ(c.firstResult, b.first.result) << std::hex << c.flags;
        }
        if (c.second) {
            EXPECT_STREQ(c.second, b.second.text) << std::hex << c.flags;
            EXPECT_EQ(c.secondResult, b.second.result) << std::hex << c.flags;
        }
    }
}

struct LookCase {
    uint32_t flags;
    int frame;
    uint32_t headline;
};

const LookCase kLookCases[] = {
    {0, kMessageIconNone, 0x000000},
    {MSGF_OK | MSGF_CANCEL, kMessageIconNone, 0x000000},
    {MSGF_ICON_INFO, kMessageIconInfo, 0xC26E18},
    {MSGF_ICON_WARNING, kMessageIconWarning, 0x0079F4},
    {MSGF_ICON_QUESTION, kMessageIconQuestion, 0xC26E18},
    {MSGF_ICON_ERROR, kMessageIconError, 0x0079F4},
    {MSGF_ICON_SUCCESS, kMessageIconSuccess, 0xC26E18},
    // Tested in the order info, warning, question, error, success.
    {MSGF_ICON_INFO | MSGF_ICON_WARNING, kMessageIconInfo, 0xC26E18},
    {MSGF_ICON_WARNING | MSGF_ICON_QUESTION | MSGF_ICON_ERROR, kMessageIconWarning, 0x0079F4},
    {MSGF_ICON_QUESTION | MSGF_ICON_ERROR, kMessageIconQuestion, 0xC26E18},
    {MSGF_ICON_ERROR | MSGF_ICON_SUCCESS, kMessageIconError, 0x0079F4},
};

TEST(MessageBoxLook, TheFirstIconFlagSetChoosesTheIconAndTheHeadlineColour)
{
    for (const LookCase& c : kLookCases) {
        const MessageBoxLook look = ChooseMessageLook(c.flags);
        EXPECT_EQ(c.frame, look.iconFrame) << std::hex << c.flags;
        EXPECT_EQ(c.headline, look.headlineColor) << std::hex << c.flags;
        EXPECT_EQ(0x555555u, look.detailColor) << std::hex << c.flags;
    }
}

// Every character 10 pixels wide, so a column of 45 holds four characters
// and the widened one (56) five.
class TenPixelFont : public ITextMeasurer {
public:
    int TextWidth(std::wstring_view text) const override
    {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
            if (pair) ++i;
            width += 10;
        }
        return width;
    }
};

struct HeadlineCase {
    const wchar_t* text;
    int width;
    Lines lines;
};

#define EXT_B L"\U00020000"  // a character outside the BMP: a surrogate pair

const HeadlineCase kHeadlineCases[] = {
    {L"", 45, {}},
    {L"abcd", 45, {L"abcd"}},
    {L"abcdefgh", 45, {L"abcd", L"efgh"}},
    // One character alone on the last line: broken again 11 pixels wider.
    {L"abcde", 45, {L"abcde"}},
    {L"abcdefghi", 45, {L"abcde", L"fghi"}},
    {L"abcd" EXT_B, 45, {L"abcd" EXT_B}},
    // Wider still does not help: the lone character stays alone.
    {L"abcdefghijklmnopqrstu", 45, {L"abcde", L"fghij", L"klmno", L"pqrst", L"u"}},
    // A single line of one character is no reason to widen; nor is a last
    // line of two characters.
    {L"a", 45, {L"a"}},
    {L"abcdef", 45, {L"abcd", L"ef"}},
    // The empty line a line feed adds is no single character.
    {L"abc\n", 45, {L"abc", L""}},
    {L"abc\nd", 45, {L"abc", L"", L"d"}},  // the widened column changes nothing here
};

TEST(MessageBoxHeadline, ALoneLastCharacterIsBrokenAgainElevenPixelsWider)
{
    const TenPixelFont font;
    for (const HeadlineCase& c : kHeadlineCases) {
        Lines lines = {L"old"};  // replaced, not appended to
        WrapHeadlineLines(c.text, font, c.width, lines);
        EXPECT_EQ(c.lines, lines) << c.text;
    }
}

struct PlacementCase {
    const char* name;
    Lines headline;
    Lines detail;
    std::vector<int> headlineTops;
    std::vector<int> detailTops;
};

const PlacementCase kPlacementCases[] = {
    {"no headline", {}, {L"d1", L"d2"}, {}, {50, 72}},
    {"one headline line", {L"h"}, {L"d"}, {50}, {81}},
    {"two headline lines", {L"h1", L"h2"}, {L"d"}, {50, 73}, {104}},
    {"three headline lines", {L"h1", L"h2", L"h3"}, {L"d"}, {50, 73, 96}, {125}},
    {"empty lines take 10", {L"h", L"", L"h"}, {L"d", L"", L"d"}, {50, 73, 83}, {112, 134, 144}},
    {"headline only", {L"h"}, {}, {50}, {}},
};

TEST(MessageBoxText, LinesArePlacedDownFromTheTopOfTheColumn)
{
    for (const PlacementCase& c : kPlacementCases) {
        const MessageTextPlacement placement = PlaceMessageText(c.headline, c.detail);
        EXPECT_EQ(c.headlineTops, placement.headlineTops) << c.name;
        EXPECT_EQ(c.detailTops, placement.detailTops) << c.name;
    }
}

}  // namespace
