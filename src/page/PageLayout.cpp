// The rectangles of the main page that follow its width: the progress bar,
// the frame of the network picture and the places of the link glyphs,
// recomputed at every size change.
#include "page/PageLayout.h"

#include "controls/SkinRes.h"
#include "page/MainDlg.h"
#include "page/NetworkAnimation.h"

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

void CMainDlg::UpdatePageLayout(int clientWidth)
{
    const CNorvakSkinRes& skin = GetSkinRes();
    const int R = clientWidth;

    m_rcProgress = {kProgressLeft, kProgressTop, kProgressLeft + kProgressWidth,
                    kProgressTop + BitmapSize(skin.bmpBarTrack).cy};

    const int frameHeight = BitmapSize(skin.bmpPictureFrame).cy;
    m_rcPanel = {kPanelLeft, 0, R - kPanelRightGap, frameHeight ? frameHeight : kPanelFallbackHeight};

    // Three glyphs between the computer and the label, three between the
    // label and the gateway, spread with the width of the frame.
    const int d = (m_rcPanel.right - m_rcPanel.left - 342) / 8;
    const int labelRight = (R - kSidePanelWidth + 150) / 2;
    for (int i = 0; i < kLinkGlyphCount / 2; ++i) {
        m_ptDots[i] = {m_rcPanel.left + 96 + (i + 1) * d, kDotsY};
        m_ptDots[i + kLinkGlyphCount / 2] = {labelRight + (i + 1) * d, kDotsY};
    }
}

// The resize map moves the controls first; then the rectangles follow the
// new width, and the whole page is drawn again, since the side panel and
// everything measured from the right edge have moved.
LRESULT CMainDlg::OnSize(UINT uMsg, WPARAM sizeType, LPARAM size, BOOL& bHandled)
{
    CDialogResize<CMainDlg>::OnSize(uMsg, sizeType, size, bHandled);
    if (sizeType != SIZE_MINIMIZED) {
        UpdatePageLayout(LOWORD(size));
        InvalidateRect(nullptr, FALSE);
    }
    return 0;
}
