#include "dialogs/MessageBoxLayout.h"

namespace {

// One row of the button table: the flag that chooses the first button, its
// caption and result, and the flag, caption and result of its partner.
struct ButtonRow {
    uint32_t flag;
    const wchar_t* firstText;
    int firstResult;
    uint32_t partnerFlag;
    const wchar_t* secondText;
    int secondResult;
};

const ButtonRow kButtonRows[] = {
    {MSGF_OK, L"确定", kMsgResultOk, MSGF_CANCEL, L"取消", kMsgResultCancel},
    {MSGF_YES, L"是", kMsgResultYes, MSGF_NO, L"否", kMsgResultNo},
    {MSGF_RESTART_NOW, L"立即重启", kMsgResultOk, MSGF_CANCEL, L"暂不重启", kMsgResultCancel},
    {MSGF_CONTINUE_ENABLE, L"继续开启", kMsgResultOk, MSGF_CANCEL, L"暂不开启", kMsgResultCancel},
    {MSGF_CONTINUE_BIND, L"继续绑定", kMsgResultOk, MSGF_CANCEL, L"暂不绑定", kMsgResultCancel},
};

struct IconRow {
    uint32_t flag;
    int frame;
    uint32_t headlineColor;
};

// In the order the flags are tested.
const IconRow kIconRows[] = {
    {MSGF_ICON_INFO, kMessageIconInfo, kMsgHeadlineBlue},
    {MSGF_ICON_WARNING, kMessageIconWarning, kMsgHeadlineOrange},
    {MSGF_ICON_QUESTION, kMessageIconQuestion, kMsgHeadlineBlue},
    {MSGF_ICON_ERROR, kMessageIconError, kMsgHeadlineOrange},
    {MSGF_ICON_SUCCESS, kMessageIconSuccess, kMsgHeadlineBlue},
};

// Whether a line holds exactly one character (a surrogate pair is one).
bool IsSingleCharacter(const std::wstring& line)
{
    if (line.size() == 1) return true;
    return line.size() == 2 && line[0] >= 0xD800 && line[0] <= 0xDBFF && line[1] >= 0xDC00 &&
           line[1] <= 0xDFFF;
}

}  // namespace

MessageBoxButtons ChooseMessageButtons(uint32_t flags)
{
    MessageBoxButtons buttons;
    for (const ButtonRow& row : kButtonRows) {
        if (!(flags & row.flag)) continue;
        buttons.first = {true, row.firstText, row.firstResult};
        if (flags & row.partnerFlag) buttons.second = {true, row.secondText, row.secondResult};
        return buttons;
    }
    if (flags & MSGF_CANCEL) buttons.second = {true, L"取消", kMsgResultCancel};
    return buttons;
}

MessageBoxLook ChooseMessageLook(uint32_t flags)
{
    MessageBoxLook look;
    for (const IconRow& row : kIconRows) {
        if (!(flags & row.flag)) continue;
        look.iconFrame = row.frame;
        look.headlineColor = row.headlineColor;
        break;
    }
    return look;
}

void WrapHeadlineLines(std::wstring_view text, const ITextMeasurer& measure, int width,
                       std::vector<std::wstring>& lines)
{
    lines.clear();
    WrapTextLines(text, measure, width, lines);
    if (lines.size() > 1 && IsSingleCharacter(lines.back())) {
        lines.clear();
        WrapTextLines(text, measure, width + kMsgHeadlineWidening, lines);
    }
}

MessageTextPlacement PlaceMessageText(const std::vector<std::wstring>& headline,
                                      const std::vector<std::wstring>& detail)
{
    MessageTextPlacement placement;
    int y = kMsgTextTop;
    if (!headline.empty()) {
        for (const std::wstring& line : headline) {
            placement.headlineTops.push_back(y);
            y += line.empty() ? kMsgEmptyLineAdvance : kMsgHeadlineAdvance;
        }
        y += headline.size() <= 2 ? kMsgGapAfterShortHeadline : kMsgGapAfterLongHeadline;
    }
    for (const std::wstring& line : detail) {
        placement.detailTops.push_back(y);
        y += line.empty() ? kMsgEmptyLineAdvance : kMsgDetailAdvance;
    }
    return placement;
}
