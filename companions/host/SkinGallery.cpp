#include "SkinGallery.h"

#include <algorithm>

#include "controls/PngBitmap.h"
#include "controls/SkinDraw.h"
#include "res/resource.h"
#include "toolkit/Gdi.h"

namespace {

constexpr int kSheetWidth = 1160;  // room for two large buttons in a row
constexpr int kMargin = 24;
constexpr int kSectionGap = 30;      // above each section title
constexpr int kRuleGap = 12;         // from a section title's rule to its first row
constexpr int kCellGapX = 36;
constexpr int kCellGapY = 24;
constexpr int kTileGap = 12;
constexpr int kLabelGap = 8;         // from the detail line to the images
constexpr int kCaptionGap = 4;       // from the tallest image of a cell to its captions

constexpr COLORREF kSheetColour = RGB(243, 245, 248);
constexpr COLORREF kImageEdgeColour = RGB(210, 216, 224);
constexpr COLORREF kHeadingColour = RGB(28, 40, 56);
constexpr COLORREF kTitleColour = RGB(34, 48, 66);
constexpr COLORREF kDetailColour = RGB(98, 108, 122);
constexpr COLORREF kCaptionColour = RGB(120, 128, 140);
constexpr COLORREF kMissingColour = RGB(200, 40, 40);
constexpr COLORREF kRuleColour = RGB(200, 207, 216);
constexpr COLORREF kTransparentKey = RGB(255, 0, 255);  // of the check-box strip

// Nine-part margins: left, top, right, bottom.
struct Margins {
    int left, top, right, bottom;
};

// A plain bitmap of the skin (a null member: the popup frame, which the
// skin set does not hold) and how the page draws it: frame by frame, as a
// nine-part stretch, or only 1:1. Tiny images are also shown enlarged.
struct BitmapEntry {
    UINT id;
    GdiObject<HBITMAP> CNorvakSkinRes::*bitmap;
    const wchar_t* what;
    int frames;        // > 1: a horizontal strip drawn frame by frame
    bool magentaKey;   // frames drawn with magenta transparent
    Margins margins;
    SIZE stretched;    // cx 0: not stretched by the page
    int zoom;          // > 1: also shown enlarged this many times
};

const BitmapEntry kBitmaps[] = {
    {IDB_PANEL, &CNorvakSkinRes::bmpPanel, L"面板背景", 1, false, {2, 150, 1, 10}, {160, 220}, 1},
    {IDB_SIDE_PANEL, &CNorvakSkinRes::bmpSidePanel, L"侧栏背景", 1, false, {2, 150, 1, 10},
     {160, 220}, 1},
    {IDB_PICTURE_FRAME, &CNorvakSkinRes::bmpPictureFrame, L"网络图边框", 1, false,
     {15, 0, 15, 0}, {220, 180}, 1},
    {IDB_POPUP_FRAME, nullptr, L"弹出窗口边框", 1, false, {6, 50, 6, 60}, {260, 200}, 1},
    {IDB_PILL_GREEN, &CNorvakSkinRes::bmpGreenPill, L"绿色状态标签", 1, false, {10, 0, 10, 0},
     {110, 21}, 1},
    {IDB_PILL_ORANGE, &CNorvakSkinRes::bmpOrangePill, L"橙色状态标签", 1, false, {10, 0, 10, 0},
     {110, 21}, 1},
    {IDB_STEP_HIGHLIGHT, &CNorvakSkinRes::bmpStepHighlight, L"当前步骤底色", 1, false,
     {10, 0, 10, 0}, {90, 24}, 1},
    {IDB_BAR_TRACK, &CNorvakSkinRes::bmpBarTrack, L"进度条底", 1, false, {5, 0, 5, 0}, {200, 15},
     1},
    {IDB_BAR_FILL, &CNorvakSkinRes::bmpBarFill, L"进度条完成部分", 1, false, {5, 0, 5, 0},
     {120, 15}, 1},
    {IDB_CHECK_BOXES, &CNorvakSkinRes::bmpCheckBoxes, L"复选框", kCheckBoxFrames, true,
     {0, 0, 0, 0}, {0, 0}, 1},
    {IDB_LIST_HEADER, &CNorvakSkinRes::bmpListHeader, L"列表表头", 1, false, {0, 0, 0, 0},
     {0, 0}, 4},
    {IDB_SORT_ARROWS, &CNorvakSkinRes::bmpSortArrows, L"排序箭头", kSortArrowFrames, false,
     {0, 0, 0, 0}, {0, 0}, 4},
    {IDB_LIST_ROW, &CNorvakSkinRes::bmpListRow, L"列表行", 1, false, {0, 0, 0, 0}, {200, 63}, 1},
    {IDB_LIST_ROW_SELECTED, &CNorvakSkinRes::bmpListRowSelected, L"列表选中行", 1, false,
     {0, 0, 0, 0}, {200, 63}, 1},
};

// What the frames of each strip are, in order.
constexpr wchar_t kButtonStates[] = L"正常、悬停、按下、禁用";
constexpr wchar_t kPressStates[] = L"正常、悬停、按下";
constexpr wchar_t kCheckBoxStates[] = L"未选、已选各有正常、悬停、按下、禁用";
constexpr wchar_t kSortStates[] = L"向下、向上";

struct StripEntry {
    UINT id;
    UniqueImageList CNorvakSkinRes::*list;
    const wchar_t* what;
    const wchar_t* frames;
};

const StripEntry kStrips[] = {
    {IDB_SWITCH_ON, &CNorvakSkinRes::ilSwitchOn, L"开关：已开启", kPressStates},
    {IDB_SWITCH_OFF, &CNorvakSkinRes::ilSwitchOff, L"开关：已关闭", kPressStates},
    {IDB_CLOSE_BUTTON, &CNorvakSkinRes::ilCloseButton, L"关闭按钮", kButtonStates},
    {IDB_BUTTON_60, &CNorvakSkinRes::ilButton60, L"按钮，宽 60", kButtonStates},
    {IDB_BUTTON_85, &CNorvakSkinRes::ilButton85, L"按钮，宽 85", kButtonStates},
    {IDB_BUTTON_120, &CNorvakSkinRes::ilButton120, L"按钮，宽 120", kButtonStates},
    {IDB_GREEN_BUTTON, &CNorvakSkinRes::ilGreenButton, L"绿色按钮", kButtonStates},
    {IDB_LARGE_ENABLE, &CNorvakSkinRes::ilEnableNow, L"大按钮“立即开启”", kPressStates},
    {IDB_LARGE_UPGRADE, &CNorvakSkinRes::ilUpgradeNow, L"大按钮“立即升级”", kPressStates},
    {IDB_LARGE_RESTART, &CNorvakSkinRes::ilRestartNow, L"大按钮“立即重启”", kPressStates},
};

struct PictureEntry {
    UINT id;
    std::unique_ptr<CPngBitmap> CNorvakSkinRes::*picture;
    const wchar_t* what;
    int frames;
    const wchar_t* frameNames;  // null for a single picture
    int zoom;
};

const PictureEntry kPictures[] = {
    {IDR_PNG_FEATURE_ICONS, &CNorvakSkinRes::pngFeatureIcons, L"功能图标", kFeatureIconFrames,
     L"服务器、盾牌、火焰、脉冲、列表", 1},
    {IDR_PNG_COMPUTER, &CNorvakSkinRes::pngComputer, L"本机", kNetworkDeviceFrames,
     L"正常、告警、告警带标记", 1},
    {IDR_PNG_ROUTER, &CNorvakSkinRes::pngRouter, L"网关路由器", kNetworkDeviceFrames,
     L"正常、告警、告警带标记", 1},
    {IDR_PNG_MESSAGE_ICONS, &CNorvakSkinRes::pngMessageIcons, L"消息图标", kMessageIconFrames,
     L"成功、警告、错误、信息、询问", 1},
    {IDR_PNG_LINK_GLYPHS, &CNorvakSkinRes::pngLinkGlyphs, L"连线动画符号", kLinkGlyphFrames,
     L"绿点、深绿点、橙色箭头", 1},
    {IDR_PNG_DIGITS, &CNorvakSkinRes::pngDigits, L"计数数字", kDigitFrames, L"0 到 9、分组符", 1},
    {IDR_PNG_STEP_NUMBERS, &CNorvakSkinRes::pngStepNumbers, L"步骤序号", kStepNumberFrames,
     L"“1.”、“2.”", 1},
    {IDR_PNG_TITLE_PLATE, &CNorvakSkinRes::pngTitlePlate, L"标题底板", 1, nullptr, 1},
    {IDR_PNG_CHEVRON, &CNorvakSkinRes::pngChevron, L"双箭头", 1, nullptr, 4},
    {IDR_PNG_NETWORK_DIAGRAM, &CNorvakSkinRes::pngNetworkDiagram, L"网络示意图", 1, nullptr, 1},
};

struct IconEntry {
    UINT id;
    const wchar_t* what;
    int sizes[3];  // 0 ends the list
};

const IconEntry kIcons[] = {
    {IDI_POPUP, L"弹出窗口图标", {48, 32, 16}},
    {IDI_PROGRAM, L"程序默认图标", {32, 16, 0}},
};

std::wstring SizeText(int width, int height)
{
    return std::to_wstring(width) + L"×" + std::to_wstring(height);
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// Part of a plain bitmap copied 1:1, optionally with the transparent key.
void BlitPart(HBITMAP bitmap, HDC dc, int x, int y, int sourceX, int width, int height,
              bool magentaKey)
{
    HDC source = ::CreateCompatibleDC(dc);
    if (!source) return;
    {
        SelectObjectScope selected(source, bitmap);
        if (magentaKey)
            ::TransparentBlt(dc, x, y, width, height, source, sourceX, 0, width, height,
                             kTransparentKey);
        else
            ::BitBlt(dc, x, y, width, height, source, sourceX, 0, SRCCOPY);
    }
    ::DeleteDC(source);
}

int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size = {};
    if (text.empty() || !::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()),
                                                 &size))
        return 0;
    return size.cx;
}

int LineHeight(HDC dc)
{
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
}

void DrawLine(HDC dc, const std::wstring& text, int x, int y, COLORREF colour)
{
    ::SetTextColor(dc, colour);
    ::TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

SkinGallery::SkinGallery(HMODULE pageModule)
    : m_module(pageModule), m_skin(pageModule)
{
    m_popupFrame = ::LoadBitmapW(pageModule, MAKEINTRESOURCEW(IDB_POPUP_FRAME));

    wchar_t path[MAX_PATH] = L"";
    ::GetModuleFileNameW(pageModule, path, MAX_PATH);
    m_heading = L"皮肤图片一览";
    m_moduleLine = std::wstring(L"取自 ") + path +
                   L"，用页面自己的绘制函数画出；图片外的细框只标出图片的边界。";

    m_sections.push_back({L"按钮与开关（图像列表，逐帧）", {}, 0});
    AddStrips(m_sections.back());
    m_sections.push_back({L"位图（原尺寸，以及页面使用时的拉伸效果）", {}, 0});
    AddBitmaps(m_sections.back());
    m_sections.push_back({L"PNG 图片（逐帧）", {}, 0});
    AddPictures(m_sections.back());
    m_sections.push_back({L"图标", {}, 0});
    AddIcons(m_sections.back());
    for (const Section& section : m_sections)
        for (const Cell& cell : section.cells)
            if (cell.missing) ++m_missing;
    Layout();
}

SkinGallery::~SkinGallery()
{
    for (HICON icon : m_icons) ::DestroyIcon(icon);
    if (m_popupFrame) ::DeleteObject(m_popupFrame);
}

SkinGallery::Cell& SkinGallery::AddCell(Section& section, UINT id, const wchar_t* what)
{
    section.cells.push_back(Cell());
    Cell& cell = section.cells.back();
    cell.title = std::to_wstring(id) + L"  " + what;
    return cell;
}

void SkinGallery::AddStrips(Section& section)
{
    for (const StripEntry& entry : kStrips) {
        Cell& cell = AddCell(section, entry.id, entry.what);
        HIMAGELIST list = m_skin.*entry.list;
        int width = 0;
        int height = 0;
        const int count = list ? ::ImageList_GetImageCount(list) : 0;
        if (!list || !::ImageList_GetIconSize(list, &width, &height) || count <= 0) {
            cell.missing = true;
            continue;
        }
        cell.detail = SizeText(width * count, height) + L"，" + std::to_wstring(count) +
                      L" 帧，每帧 " + std::to_wstring(width) + L"：" + entry.frames;
        for (int frame = 0; frame < count; ++frame) {
            cell.tiles.push_back({SIZE{width, height}, std::to_wstring(frame),
                                  [list, frame](HDC dc, int x, int y) {
                                      ::ImageList_Draw(list, frame, dc, x, y, ILD_NORMAL);
                                  }});
        }
    }
}

void SkinGallery::AddBitmaps(Section& section)
{
    for (const BitmapEntry& entry : kBitmaps) {
        Cell& cell = AddCell(section, entry.id, entry.what);
        const HBITMAP bitmap = entry.bitmap ? m_skin.*entry.bitmap : m_popupFrame;
        const SIZE size = BitmapSize(bitmap);
        if (size.cx <= 0 || size.cy <= 0) {
            cell.missing = true;
            continue;
        }
        cell.detail = SizeText(size.cx, size.cy);
        if (entry.frames > 1) {
            const int frameWidth = size.cx / entry.frames;
            cell.detail += L"，" + std::to_wstring(entry.frames) + L" 帧，每帧 " +
                           std::to_wstring(frameWidth) + L"：" +
                           (entry.magentaKey ? kCheckBoxStates : kSortStates);
            if (entry.magentaKey) cell.detail += L"；洋红透明";
            for (int frame = 0; frame < entry.frames; ++frame) {
                const bool key = entry.magentaKey;
                cell.tiles.push_back({SIZE{frameWidth, size.cy}, std::to_wstring(frame),
                                      [bitmap, frame, frameWidth, size, key](HDC dc, int x, int y) {
                                          BlitPart(bitmap, dc, x, y, frame * frameWidth,
                                                   frameWidth, size.cy, key);
                                      }});
            }
        } else {
            cell.tiles.push_back({size, L"原尺寸", [bitmap, size](HDC dc, int x, int y) {
                                      const RECT at = {x, y, x + size.cx, y + size.cy};
                                      DrawStretchedBitmap(bitmap, dc, at, 0, 0, 0, 0);
                                  }});
        }
        if (entry.stretched.cx > 0) {
            const Margins m = entry.margins;
            const bool plain = m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0;
            if (!plain) {
                cell.detail += L"；九宫格边距 " + std::to_wstring(m.left) + L", " +
                               std::to_wstring(m.top) + L", " + std::to_wstring(m.right) +
                               L", " + std::to_wstring(m.bottom);
            }
            const SIZE to = entry.stretched;
            cell.tiles.push_back({to, L"拉伸至 " + SizeText(to.cx, to.cy),
                                  [bitmap, to, m](HDC dc, int x, int y) {
                                      const RECT at = {x, y, x + to.cx, y + to.cy};
                                      DrawStretchedBitmap(bitmap, dc, at, m.left, m.top, m.right,
                                                          m.bottom);
                                  }});
        }
        if (entry.zoom > 1) {
            const SIZE to = {size.cx * entry.zoom, size.cy * entry.zoom};
            cell.tiles.push_back({to, L"放大 " + std::to_wstring(entry.zoom) + L" 倍",
                                  [bitmap, to](HDC dc, int x, int y) {
                                      const RECT at = {x, y, x + to.cx, y + to.cy};
                                      DrawStretchedBitmap(bitmap, dc, at, 0, 0, 0, 0);
                                  }});
        }
    }
}

void SkinGallery::AddPictures(Section& section)
{
    for (const PictureEntry& entry : kPictures) {
        Cell& cell = AddCell(section, entry.id, entry.what);
        const CPngBitmap* picture = (m_skin.*entry.picture).get();
        if (!picture || picture->IsNull()) {
            cell.missing = true;
            continue;
        }
        const int width = picture->GetWidth();
        const int height = picture->GetHeight();
        cell.detail = SizeText(width, height);
        const int count = entry.frames;
        const int frameWidth = width / count;
        if (count > 1) {
            cell.detail += L"，" + std::to_wstring(count) + L" 帧，每帧 " +
                           std::to_wstring(frameWidth) + L"：" + entry.frameNames;
        }
        cell.detail += picture->HasAlpha() ? L"；带透明度" : L"；不透明";
        for (int frame = 0; frame < count; ++frame) {
            cell.tiles.push_back({SIZE{frameWidth, height},
                                  count > 1 ? std::to_wstring(frame) : std::wstring(L"原尺寸"),
                                  [picture, count, frame](HDC dc, int x, int y) {
                                      DrawPngFrame(picture, dc, x, y, count, frame);
                                  }});
        }
        if (entry.zoom > 1) {
            const SIZE to = {width * entry.zoom, height * entry.zoom};
            cell.tiles.push_back({to, L"放大 " + std::to_wstring(entry.zoom) + L" 倍",
                                  [picture, to](HDC dc, int x, int y) {
                                      const RECT at = {x, y, x + to.cx, y + to.cy};
                                      const RECT all = {0, 0, picture->GetWidth(),
                                                        picture->GetHeight()};
                                      picture->DrawStretch(dc, at, all);
                                  }});
        }
    }
}

void SkinGallery::AddIcons(Section& section)
{
    for (const IconEntry& entry : kIcons) {
        Cell& cell = AddCell(section, entry.id, entry.what);
        for (int size : entry.sizes) {
            if (size == 0) break;
            HICON icon = static_cast<HICON>(::LoadImageW(m_module, MAKEINTRESOURCEW(entry.id),
                                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            if (!icon) {
                cell.missing = true;
                cell.tiles.clear();
                break;
            }
            m_icons.push_back(icon);
            cell.tiles.push_back({SIZE{size, size}, SizeText(size, size),
                                  [icon, size](HDC dc, int x, int y) {
                                      ::DrawIconEx(dc, x, y, icon, size, size, 0, nullptr,
                                                   DI_NORMAL);
                                  }});
        }
        if (!cell.missing)
            cell.detail = L"图标组，" + std::to_wstring(cell.tiles.size()) + L" 种尺寸";
    }
}

HFONT SkinGallery::Font(HFONT skinFont) const
{
    return skinFont ? skinFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Places the cells of each section in rows, left to right, a new row when
// the next cell would pass the sheet's right margin. Within a cell the
// tiles stand side by side, their tops aligned, the captions on one line
// under the tallest.
void SkinGallery::Layout()
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    SelectObjectScope font(dc, Font(m_skin.font16Bold));
    m_headingHeight = LineHeight(dc);
    ::SelectObject(dc, Font(m_skin.font14Bold));
    m_sectionTitleHeight = LineHeight(dc);
    ::SelectObject(dc, Font(m_skin.font12Bold));
    const int titleHeight = LineHeight(dc);
    ::SelectObject(dc, Font(m_skin.font12));
    m_lineHeight = std::max(LineHeight(dc), titleHeight);

    int y = kMargin + m_headingHeight + 4 + m_lineHeight;
    for (Section& section : m_sections) {
        y += kSectionGap;
        section.top = y;
        y += m_sectionTitleHeight + kRuleGap;
        int x = kMargin;
        int rowBottom = y;
        for (Cell& cell : section.cells) {
            ::SelectObject(dc, Font(m_skin.font12Bold));
            int width = TextWidth(dc, cell.title);
            ::SelectObject(dc, Font(m_skin.font12));
            width = std::max(width, TextWidth(dc, cell.missing ? L"未能从页面模块加载" : cell.detail));

            int tilesWidth = 0;
            int imageHeight = 0;
            for (const Tile& tile : cell.tiles) {
                if (tilesWidth > 0) tilesWidth += kTileGap;
                tilesWidth += std::max<int>(tile.image.cx, TextWidth(dc, tile.caption));
                imageHeight = std::max<int>(imageHeight, tile.image.cy);
            }
            width = std::max(width, tilesWidth);
            int height = 2 * m_lineHeight;
            if (!cell.tiles.empty()) height += kLabelGap + imageHeight + kCaptionGap + m_lineHeight;

            if (x > kMargin && x + width > kSheetWidth - kMargin) {
                x = kMargin;
                y = rowBottom + kCellGapY;
            }
            cell.at = POINT{x, y};
            int tileX = x;
            const int imageTop = y + 2 * m_lineHeight + kLabelGap;
            for (Tile& tile : cell.tiles) {
                const int tileWidth = std::max<int>(tile.image.cx, TextWidth(dc, tile.caption));
                tile.imageAt = POINT{tileX + (tileWidth - tile.image.cx) / 2, imageTop};
                const int captionTop = imageTop + imageHeight + kCaptionGap;
                tile.captionRect = RECT{tileX, captionTop, tileX + tileWidth,
                                        captionTop + m_lineHeight};
                tileX += tileWidth + kTileGap;
            }
            x += width + kCellGapX;
            rowBottom = std::max(rowBottom, y + height);
        }
        y = rowBottom;
    }
    m_size = SIZE{kSheetWidth, y + kMargin};
    ::DeleteDC(dc);
}

void SkinGallery::Paint(HDC dc) const
{
    SaveDCScope saved(dc);
    {
        GdiObject<HBRUSH> sheet(::CreateSolidBrush(kSheetColour));
        const RECT all = {0, 0, m_size.cx, m_size.cy};
        ::FillRect(dc, &all, sheet);
    }
    ::SetBkMode(dc, TRANSPARENT);
    GdiObject<HBRUSH> edge(::CreateSolidBrush(kImageEdgeColour));
    GdiObject<HPEN> rule(::CreatePen(PS_SOLID, 1, kRuleColour));

    ::SelectObject(dc, Font(m_skin.font16Bold));
    DrawLine(dc, m_heading, kMargin, kMargin, kHeadingColour);
    ::SelectObject(dc, Font(m_skin.font12));
    DrawLine(dc, m_moduleLine, kMargin, kMargin + m_headingHeight + 4, kDetailColour);

    for (const Section& section : m_sections) {
        ::SelectObject(dc, Font(m_skin.font14Bold));
        DrawLine(dc, section.title, kMargin, section.top, kHeadingColour);
        {
            SelectObjectScope pen(dc, rule);
            const int ruleY = section.top + m_sectionTitleHeight + kRuleGap / 2;
            ::MoveToEx(dc, kMargin, ruleY, nullptr);
            ::LineTo(dc, kSheetWidth - kMargin, ruleY);
        }
        for (const Cell& cell : section.cells) {
            ::SelectObject(dc, Font(m_skin.font12Bold));
            DrawLine(dc, cell.title, cell.at.x, cell.at.y, kTitleColour);
            ::SelectObject(dc, Font(m_skin.font12));
            if (cell.missing)
                DrawLine(dc, L"未能从页面模块加载", cell.at.x, cell.at.y + m_lineHeight,
                         kMissingColour);
            else
                DrawLine(dc, cell.detail, cell.at.x, cell.at.y + m_lineHeight, kDetailColour);

            for (const Tile& tile : cell.tiles) {
                RECT bounds = {tile.imageAt.x, tile.imageAt.y, tile.imageAt.x + tile.image.cx,
                               tile.imageAt.y + tile.image.cy};
                ::InflateRect(&bounds, 1, 1);
                ::FrameRect(dc, &bounds, edge);
                {
                    // Each drawing starts from the same state and leaves none behind.
                    SaveDCScope drawing(dc);
                    ::SetStretchBltMode(dc, COLORONCOLOR);
                    tile.draw(dc, tile.imageAt.x, tile.imageAt.y);
                }
                ::SetTextColor(dc, kCaptionColour);
                RECT caption = tile.captionRect;
                ::DrawTextW(dc, tile.caption.c_str(), static_cast<int>(tile.caption.size()),
                            &caption, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            }
        }
    }
}
