// One sheet that shows every image of the page module's skin, so that the
// artwork can be looked at in one place: the image strips of the buttons
// and switches frame by frame, the plain bitmaps at their own size and
// stretched the way the page stretches them, the PNG pictures frame by
// frame, and the icons. Each image is labelled with its resource id, what
// it is and the size it was loaded with.
//
// The images are a skin set built from the loaded page module and are drawn
// with the skin's own drawing functions, so the sheet shows what the page
// will show.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/SkinRes.h"

class SkinGallery {
public:
    explicit SkinGallery(HMODULE pageModule);
    ~SkinGallery();
    SkinGallery(const SkinGallery&) = delete;
    SkinGallery& operator=(const SkinGallery&) = delete;

    // The whole sheet's size in pixels.
    SIZE Size() const { return m_size; }
    // How many images the module lacks; each shows as a red note in its place.
    int MissingCount() const { return m_missing; }
    // Paints the whole sheet with its top left at the origin of dc.
    void Paint(HDC dc) const;

private:
    using DrawFn = std::function<void(HDC dc, int x, int y)>;

    // One drawing of an image: a frame, the whole image, a stretched or an
    // enlarged copy, with a caption under it.
    struct Tile {
        SIZE image;
        std::wstring caption;
        DrawFn draw;
        POINT imageAt = {};  // set by the layout, as are the rectangles below
        RECT captionRect = {};
    };
    // One image resource: a title line, a detail line and its tiles.
    struct Cell {
        std::wstring title;
        std::wstring detail;
        bool missing = false;
        std::vector<Tile> tiles;
        POINT at = {};
    };
    struct Section {
        std::wstring title;
        std::vector<Cell> cells;
        int top = 0;
    };

    void AddStrips(Section& section);
    void AddBitmaps(Section& section);
    void AddPictures(Section& section);
    void AddIcons(Section& section);
    Cell& AddCell(Section& section, UINT id, const wchar_t* what);
    void Layout();
    HFONT Font(HFONT skinFont) const;

    HMODULE m_module;
    CNorvakSkinRes m_skin;
    HBITMAP m_popupFrame = nullptr;  // not in the skin set: each popup loads its own copy
    std::vector<HICON> m_icons;
    std::wstring m_heading;
    std::wstring m_moduleLine;
    std::vector<Section> m_sections;
    SIZE m_size = {};
    int m_missing = 0;
    int m_headingHeight = 0;
    int m_sectionTitleHeight = 0;
    int m_lineHeight = 0;
};
