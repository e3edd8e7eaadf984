// Pictures of the host's windows as PNG files in one folder, for the demo's
// screenshot run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A top-down picture, 0x00RRGGBB per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The client area of a shown window as it is on its surface (children
// included); empty when the window has no area.
Picture CaptureClientArea(HWND window);

// A picture of width x height pixels that paint draws on a memory surface
// (its top left at the origin); empty when the surface cannot be made.
Picture RenderPicture(int width, int height, const std::function<void(HDC)>& paint);

// Writes an 8-bit RGB PNG; false when it cannot.
bool WritePng(const Picture& picture, const std::wstring& path);

class ScreenshotWriter {
public:
    explicit ScreenshotWriter(const std::wstring& folder);

    // Creates the folder (and its parents) when missing.
    bool Prepare() const;

    // Captures the window's client area into <folder>\<name>.png and
    // returns the file's path, empty on failure.
    std::wstring Save(HWND window, const std::wstring& name) const;
    // Writes a picture made otherwise into <folder>\<name>.png; as above.
    std::wstring Save(const Picture& picture, const std::wstring& name) const;

private:
    std::wstring m_folder;  // with a trailing backslash
};
