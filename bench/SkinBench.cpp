// Times building the whole skin set and decoding each PNG picture of the
// page module, next to libpng's simplified reading API on the same bytes in
// the same run. Prints figures only.
//
// The two decodes do not do quite the same work: DecodePng makes a DIB
// section, orders the channels blue-green-red and premultiplies alpha; the
// simplified API writes straight BGRA into a heap buffer. The ratio says
// what the DIB section and the premultiplying cost on top of libpng.
#include <windows.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "PageModule.h"
#include "controls/PngDecode.h"
#include "controls/SkinRes.h"
#include "res/resource.h"

namespace {

bool DecodeSimplified(const std::vector<uint8_t>& png, std::vector<uint8_t>& pixels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct Picture {
    UINT id;
    const char* name;
};

const Picture kPictures[] = {
    {IDR_PNG_FEATURE_ICONS, "feature icons"}, {IDR_PNG_COMPUTER, "computer"},
    {IDR_PNG_ROUTER, "router"},               {IDR_PNG_LINK_GLYPHS, "link glyphs"},
    {IDR_PNG_TITLE_PLATE, "title plate"},     {IDR_PNG_NETWORK_DIAGRAM, "network diagram"},
    {IDR_PNG_DIGITS, "digits"},               {IDR_PNG_STEP_NUMBERS, "step numbers"},
    {IDR_PNG_CHEVRON, "chevron"},             {IDR_PNG_MESSAGE_ICONS, "message icons"},
};

std::vector<uint8_t> ResourceBytes(HMODULE module, UINT id)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), kPngResourceType);
    if (!found) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

}  // namespace

int main()
{
    HMODULE module = LoadPageModule(LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    std::printf("libpng %s\n\n", PNG_LIBPNG_VER_STRING);

    const double build = TimePerRound([module] { CNorvakSkinRes skin(module); }, 1.0);
    std::printf("building the whole skin set (5 fonts, pen, 13 bitmaps, 10 strips, "
                "10 pictures): %.3f ms\n\n",
                build * 1e3);

    std::printf("%-16s %9s %7s %12s %12s %7s\n", "picture", "size", "bytes", "DecodePng",
                "simplified", "ratio");
    double ours = 0;
    double simplified = 0;
    std::vector<uint8_t> pixels;
    for (const Picture& p : kPictures) {
        const std::vector<uint8_t> png = ResourceBytes(module, p.id);
        HBITMAP probe = DecodePng(png.data(), png.size(), true);
        BITMAP info = {};
        if (probe) GetObjectW(probe, sizeof info, &info);
        if (probe) DeleteObject(probe);
        if (!probe || !DecodeSimplified(png, pixels)) {
            std::printf("%-16s does not decode\n", p.name);
            continue;
        }
        const double a = TimePerRound([&png] {
            HBITMAP dib = DecodePng(png.data(), png.size(), true);
            DeleteObject(dib);
        });
        const double b = TimePerRound([&png, &pixels] { DecodeSimplified(png, pixels); });
        ours += a;
        simplified += b;
        char size[32];
        std::snprintf(size, sizeof size, "%ldx%ld", info.bmWidth, info.bmHeight);
        std::printf("%-16s %9s %7u %9.1f us %9.1f us %7.2f\n", p.name, size,
                    unsigned(png.size()), a * 1e6, b * 1e6, a / b);
    }
    std::printf("%-16s %9s %7s %9.1f us %9.1f us %7.2f\n", "all ten", "", "", ours * 1e6,
                simplified * 1e6, simplified > 0 ? ours / simplified : 0.0);
    FreeLibrary(module);
    return 0;
}
