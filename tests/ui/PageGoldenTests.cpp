// The eight views of the page window compared with reviewed pictures of
// them, kept in tests/ui/goldens (one set for each word size of Windows,
// whose view 1 and 5 differ by the outgoing row). The pictures are what the
// page paints itself; its buttons, switches and links are child windows,
// whose looks follow the pointer, and are left out. Run with
// NORVAK_MAKE_GOLDENS=1 to write the pictures afresh for review. A view
// that differs writes what it showed and a picture of the difference to the
// test's current folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "PageProbe.h"
#include "TestClock.h"
#include "UiTest.h"
#include "res/resource.h"
#include "system/SystemServices.h"

using namespace uitest;

namespace {

constexpr int kChannelTolerance = 8;  // of 255, per colour channel
constexpr int kDifferingPixels = 40;  // pixels beyond the tolerance a view may have

std::string GoldenPath(int view)
{
    return std::string(NORVAK_GOLDEN_DIR) + (Is64BitWindows() ? "/win64" : "/win32") + "/view-" +
           std::to_string(view) + ".png";
}

bool WritePng(const std::string& path, const Capture& picture)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (uint32_t p : picture.pixels) {
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

Capture ReadPng(const std::string& path)
{
    Capture picture;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    return picture;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        most = std::max(most, d);
    }
    return most;
}

// What changes with the time and the computer: the lit glyph of the link,
// the progress of an enable, the local address under the picture of view 5.
std::vector<RECT> Moving(int view)
{
    switch (view) {
    case 1: return {{131, 70, 420, 82}};
    case 4: return {{172, 198, 580, 213}};
    case 5: return {{131, 70, 420, 82}, {244, 150, 526, 166}};
    default: return {};
    }
}

void CompareWithGolden(int view, const Capture& shot)
{
    const std::string golden = GoldenPath(view);
    if (getenv("NORVAK_MAKE_GOLDENS")) {
        EXPECT_TRUE(WritePng(golden, shot)) << golden;
        return;
    }
    const Capture expected = ReadPng(golden);
    ASSERT_EQ(shot.width, expected.width) << "view " << view << ": " << golden;
    ASSERT_EQ(shot.height, expected.height) << "view " << view << ": " << golden;
    const std::vector<RECT> moving = Moving(view);
    Capture diff = shot;
    int differing = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            bool masked = false;
            for (const RECT& rc : moving) masked = masked || PtInRect(&rc, POINT{x, y});
            const bool differs = !masked && ChannelDistance(shot.At(x, y), expected.At(x, y)) > kChannelTolerance;
            differing += differs;
            diff.pixels[static_cast<size_t>(y) * shot.width + x] =
                differs ? 0xFF0000 : (shot.At(x, y) >> 2) & 0x3F3F3F;
        }
    if (differing > kDifferingPixels) {
        const std::string stem = std::string(Is64BitWindows() ? "win64" : "win32") + "-view-" + std::to_string(view);
        WritePng(stem + "-actual.png", shot);
        WritePng(stem + "-diff.png", diff);
        ADD_FAILURE() << "view " << view << ": " << differing << " pixels differ from " << golden
                      << "; wrote " << stem << "-actual.png and " << stem << "-diff.png";
    }
}

struct EnableShot {
    HWND page = nullptr;
    ULONGLONG deadline = 0;
    bool done = false;
    Capture shot;
};
EnableShot* g_enable = nullptr;

// In the nested loop of the enable: answers a question first, takes view 4
// while it waits, then cancels.
void CALLBACK ShootEnable(HWND, UINT, UINT_PTR, DWORD)
{
    EnableShot& e = *g_enable;
    if (e.done) return;
    if (pageprobe::AnswerQuestion(e.page)) return;
    const bool waiting = IsWindowVisible(GetDlgItem(e.page, IDC_BTN_CANCEL_ENABLE)) != FALSE;
    if (!waiting && GetTickCount64() < e.deadline) return;
    if (waiting) e.shot = CaptureWindow(e.page);
    e.done = true;
    PostMessageW(e.page, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
}

TEST(PageGolden, EveryViewLooksAsReviewed)
{
    // The enable's worker waits on this clock, which nothing steps: view 4
    // lasts until the cancel.
    uitest::TestClock clock;
    MonitorWindow::Options options;
    options.connectionKind = 1;  // a 3G line, for view 5
    PageFixture fixture(L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n", options, WithClock(clock));
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    CMainDlg& page = fixture.Page();
    const HWND window = fixture.PageWindow();
    auto driverState = [&](int state) {
        fixture.WriteDriverIni(L"state=" + std::to_wstring(state) + L"\r\ndrvInstall=0\r\nsetResult=1\r\n");
        SendMessageW(window, peer::kMsgQueryDriverState, 0, peer::kDriverCallerTag);
    };

    ASSERT_EQ(0, page.PageState());
    CompareWithGolden(0, CaptureWindow(window));

    EnableShot enable;
    enable.page = window;
    enable.deadline = GetTickCount64() + 20000;
    g_enable = &enable;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ShootEnable);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED), 0);
    KillTimer(nullptr, timer);
    g_enable = nullptr;
    ASSERT_LT(0, enable.shot.width) << "view 4 did not come";
    CompareWithGolden(4, enable.shot);

    driverState(1);
    ASSERT_EQ(1, page.PageState());
    ASSERT_TRUE(PumpUntil([&] { return page.RowsLoaded(); }));
    CompareWithGolden(1, CaptureWindow(window));

    SendMessageW(window, peer::kMsgHostCommand, peer::kNoticeAutoBindProgress, peer::kAutoBindFinished);
    ASSERT_EQ(5, page.PageState());
    CompareWithGolden(5, CaptureWindow(window));

    for (int view : {2, 3, 6, 7}) {
        driverState(view);
        ASSERT_EQ(view, page.PageState());
        CompareWithGolden(view, CaptureWindow(window));
    }
}

}  // namespace
