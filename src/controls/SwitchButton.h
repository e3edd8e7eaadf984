// The on/off switch of a feature row: a pill picture marked switched on or
// switched off, lit under the mouse and pressed while the left button is
// held. A click only tells the parent (WM_COMMAND, control id, BN_CLICKED,
// the switch's window); the switch shows the other picture only when its
// owner says so with SetChecked, after it has learnt the feature's new state.
//
//     m_swStealth.SubclassWindow(GetDlgItem(IDC_SW_STEALTH));  // 76 x 22 now
//     ...
//     m_swStealth.SetChecked(m_bStealthOn);
#pragma once

#include <windows.h>

#include "controls/BitmapButtonImpl.h"
#include "controls/SkinRes.h"

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CMySwitchBitmapButtonImpl : public CBitmapButtonImpl<T, TBase, TWinTraits> {
    using Base = CBitmapButtonImpl<T, TBase, TWinTraits>;

public:
    // Hover mode, sized to the picture, the strips belong to the skin.
    static constexpr DWORD kDefaultStyle =
        kBitmapButtonHover | kBitmapButtonAutoSize | kBitmapButtonSharedImages;

    // The skin's pills: on 5004, off 5005.
    CMySwitchBitmapButtonImpl()
        : CMySwitchBitmapButtonImpl(GetSkinRes().ilSwitchOn, GetSkinRes().ilSwitchOff)
    {
    }

    // Pictures of one's own choosing, with the pill's frames: normal 0,
    // pressed 2, hover 1; the disabled frame 3 is not in a three-frame strip,
    // so a disabled switch draws nothing.
    CMySwitchBitmapButtonImpl(HIMAGELIST onList, HIMAGELIST offList) : Base(kDefaultStyle)
    {
        this->m_images.list = onList;
        Base::SetFrames(this->m_images, 0, 2, 1, 3);
        m_offImages.list = offList;
        Base::SetFrames(m_offImages, 0, 2, 1, 3);
    }

    ~CMySwitchBitmapButtonImpl() override
    {
        if (!(this->m_dwExtendedStyle & kBitmapButtonSharedImages) && m_offImages.list &&
            m_offImages.list != this->m_images.list)
            ::ImageList_Destroy(m_offImages.list);
    }

    // Which picture set shows; the control is invalidated (erasing) and shows
    // it at its next paint.
    void SetChecked(bool on)
    {
        m_bOn = on;
        this->RepaintLater();
    }
    bool IsChecked() const { return m_bOn; }

    // The strip of the on or the off pictures; returns the previous one.
    // With the size-to-picture style the window takes the size of one frame.
    HIMAGELIST SetPictureList(bool on, HIMAGELIST list)
    {
        BitmapButtonImages& images = on ? this->m_images : m_offImages;
        const HIMAGELIST previous = images.list;
        images.list = list;
        if ((this->m_dwExtendedStyle & kBitmapButtonAutoSize) && ::IsWindow(this->m_hWnd))
            Base::SizeToImage(list);
        this->RepaintLater();
        return previous;
    }

    // The frames of the on or the off pictures; -1 leaves a look as it is.
    void SetPictureFrames(bool on, int normal, int pushed = -1, int hover = -1, int disabled = -1)
    {
        Base::SetFrames(on ? this->m_images : m_offImages, normal, pushed, hover, disabled);
        this->RepaintLater();
    }
    const BitmapButtonImages& GetPictures(bool on) const { return on ? this->m_images : m_offImages; }

    // A switch has two sets of pictures: name the set.
    HIMAGELIST SetImageList(HIMAGELIST) = delete;
    void SetImages(int, int, int, int) = delete;

    const BitmapButtonImages& ShownImages() const { return m_bOn ? this->m_images : m_offImages; }

    BEGIN_MSG_MAP(CMySwitchBitmapButtonImpl)
        CHAIN_MSG_MAP(Base)
    END_MSG_MAP()

private:
    BitmapButtonImages m_offImages;
    bool m_bOn = true;
};

class CMySwitchBitmapButton : public CMySwitchBitmapButtonImpl<CMySwitchBitmapButton> {
public:
    using CMySwitchBitmapButtonImpl<CMySwitchBitmapButton>::CMySwitchBitmapButtonImpl;
};
