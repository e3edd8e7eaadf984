// What the page's message box shows for a set of flags, and where its texts
// go: the buttons with their captions and results, the icon and the text
// colours, the headline's line breaking and the vertical placement of the
// lines. Free of windows; compiles natively too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/TextLayout.h"

// Buttons. The first row of this list that is set chooses the first button
// (control 1503); its partner flag shows the second button (control 1502).
constexpr uint32_t MSGF_OK = 0x1;                // 确定; second with MSGF_CANCEL: 取消
constexpr uint32_t MSGF_CANCEL = 0x2;            // 取消 alone when no first button is set
constexpr uint32_t MSGF_YES = 0x4;               // 是; second with MSGF_NO: 否
constexpr uint32_t MSGF_NO = 0x8;
constexpr uint32_t MSGF_RESTART_NOW = 0x20;      // 立即重启; second with MSGF_CANCEL: 暂不重启
constexpr uint32_t MSGF_CONTINUE_ENABLE = 0x10;  // 继续开启; second with MSGF_CANCEL: 暂不开启
constexpr uint32_t MSGF_CONTINUE_BIND = 0x40;    // 继续绑定; second with MSGF_CANCEL: 暂不绑定

// Icons, tested in the order info, warning, question, error, success; the
// first that is set wins.
constexpr uint32_t MSGF_ICON_INFO = 0x10000;
constexpr uint32_t MSGF_ICON_WARNING = 0x20000;
constexpr uint32_t MSGF_ICON_ERROR = 0x40000;
constexpr uint32_t MSGF_ICON_QUESTION = 0x80000;
constexpr uint32_t MSGF_ICON_SUCCESS = 0x100000;

// Results of the message box.
constexpr int kMsgResultOk = 1;      // 确定, 立即重启, 继续开启, 继续绑定
constexpr int kMsgResultCancel = 2;  // 取消, 暂不重启, 暂不开启, 暂不绑定
constexpr int kMsgResultYes = 6;
constexpr int kMsgResultNo = 7;
constexpr int kMsgResultClosed = 8;  // the close button or WM_CLOSE

struct MessageBoxButton {
    bool shown = false;
    const wchar_t* text = L"";
    int result = 0;
};

struct MessageBoxButtons {
    MessageBoxButton first;   // control 1503
    MessageBoxButton second;  // control 1502
};

MessageBoxButtons ChooseMessageButtons(uint32_t flags);

// Frames of the skin's message-icon strip.
enum MessageIconFrame {
    kMessageIconNone = -1,
    kMessageIconSuccess = 0,
    kMessageIconWarning = 1,
    kMessageIconError = 2,
    kMessageIconInfo = 3,
    kMessageIconQuestion = 4,
};

// COLORREF values (0x00BBGGRR).
constexpr uint32_t kMsgHeadlineBlue = 0xC26E18;
constexpr uint32_t kMsgHeadlineOrange = 0x0079F4;
constexpr uint32_t kMsgHeadlinePlain = 0x000000;
constexpr uint32_t kMsgDetailColor = 0x555555;

struct MessageBoxLook {
    int iconFrame = kMessageIconNone;
    uint32_t headlineColor = kMsgHeadlinePlain;
    uint32_t detailColor = kMsgDetailColor;
};

MessageBoxLook ChooseMessageLook(uint32_t flags);

// The text column and the advances of its lines, in pixels.
constexpr int kMsgTextLeft = 76;
constexpr int kMsgTextRightMargin = 22;   // from the client's right edge
constexpr int kMsgTextTop = 50;
constexpr int kMsgHeadlineWidening = 11;  // see WrapHeadlineLines
constexpr int kMsgHeadlineAdvance = 23;
constexpr int kMsgDetailAdvance = 22;
constexpr int kMsgEmptyLineAdvance = 10;
constexpr int kMsgGapAfterShortHeadline = 8;  // one or two lines
constexpr int kMsgGapAfterLongHeadline = 6;

// Breaks the headline character by character (WrapTextLines) at `width`.
// When that leaves a single character alone on the last of several lines,
// the headline is broken again at width + 11, so that a lone last
// character joins the line before it where it then fits. Replaces the
// contents of `lines`.
void WrapHeadlineLines(std::wstring_view text, const ITextMeasurer& measure, int width,
                       std::vector<std::wstring>& lines);

// The top of every headline and detail line: from y = 50, a non-empty
// headline line takes 23 pixels and a detail line 22, an empty line 10;
// a headline is followed by a gap of 8 pixels when it has at most two
// lines, else 6. Without headline lines the detail starts at y = 50.
struct MessageTextPlacement {
    std::vector<int> headlineTops;
    std::vector<int> detailTops;
};

MessageTextPlacement PlaceMessageText(const std::vector<std::wstring>& headline,
                                      const std::vector<std::wstring>& detail);
