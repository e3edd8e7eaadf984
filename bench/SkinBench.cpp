// Times building the whole skin set and decoding each PNG picture of the
// page module, next to libpng's simplified reading API on the same bytes in
// the same run. Prints figures only.
//
// What each side does, timed: DecodePng makes a DIB section, writes every
// pixel into it in blue-green-red-alpha order and premultiplies alpha; the
// simplified API (png_image_begin_read_from_memory, png_image_finish_read,
// png_image_free) writes straight BGRA into one heap buffer kept from
// round to round, so its memory is already mapped and warm. Deleting the
// DIB section is not timed. A fresh DIB section costs the system call and
// the first touch of every page, which the simplified side never pays: the
// "fresh DIB" column times only that (made, every byte written), and the
// decode-only figure is DecodePng less it. The last column decodes with the
// simplified API into a fresh DIB section, the same container as DecodePng's.
// The floor is what no decoder built on libpng can go below: libpng's own
// reading of the rows as they are stored (palette indexes here, no
// transformation) into a warm buffer, plus a fresh DIB section.
//
// The sides take turns picture by picture in every round, so that a busy
// machine slows both alike, and each figure is the median over the rounds.
#include <windows.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchClock.h"
#include "PageModule.h"
#include "controls/PngDecode.h"
#include "controls/SkinRes.h"
#include "res/resource.h"

#include "BenchSupport.h"

namespace {

constexpr double kGoal = 1.2;
constexpr int kRounds = 300;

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

// A top-down 32-bit DIB section of the given size; null on failure.
HBITMAP FreshDib(int width, int height, void** bits)
{
    BITMAPINFO bi = {{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB}};
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The simplified API's decode of `png` to BGRA into `out`, 4 x width
// bytes a row; false when it fails.
bool DecodeSimplified(const std::vector<uint8_t>& png, void* out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_BGRA;
    const bool ok = png_image_finish_read(&image, nullptr, out, 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct MemoryCursor {
    const std::vector<uint8_t>* png;
    size_t position;
};

void PNGCBAPI ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    MemoryCursor* cursor = static_cast<MemoryCursor*>(png_get_io_ptr(png));
    if (length > cursor->png->size() - cursor->position) png_error(png, "read error");
    std::memcpy(out, cursor->png->data() + cursor->position, length);
    cursor->position += length;
}

void PNGCBAPI StopOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// libpng's low-level reading of the stored rows, untransformed, into `out`;
// false when it fails.
bool ReadStoredRows(const std::vector<uint8_t>& png, std::vector<uint8_t>& out)
{
    png_structp reader =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, nullptr);
    png_infop info = png_create_info_struct(reader);
    MemoryCursor cursor = {&png, 0};
    png_set_read_fn(reader, &cursor, ReadFromMemory);
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        return false;
    }
    png_read_info(reader, info);
    png_read_update_info(reader, info);
    const size_t rowBytes = png_get_rowbytes(reader, info);
    const png_uint_32 height = png_get_image_height(reader, info);
    if (out.size() < rowBytes * height) png_error(reader, "buffer too small");
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(reader, &out[y * rowBytes], nullptr);
    png_read_end(reader, nullptr);
    png_destroy_read_struct(&reader, &info, nullptr);
    return true;
}

struct Samples {
    std::vector<double> ours, simplified, freshDib, simplifiedInDib, storedRows;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

const char* Verdict(double ratio)
{
    return ratio <= kGoal ? "goal met" : "goal missed";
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

    const size_t count = sizeof kPictures / sizeof kPictures[0];
    std::vector<std::vector<uint8_t>> pngs(count);
    std::vector<BITMAP> sizes(count);
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < count; ++i) {
        pngs[i] = ResourceBytes(module, kPictures[i].id);
        HBITMAP probe = DecodePng(pngs[i].data(), pngs[i].size(), true);
        if (!probe || GetObjectW(probe, sizeof sizes[i], &sizes[i]) != sizeof sizes[i] ||
            sizes[i].bmBitsPixel != 32) {
            std::printf("%s does not decode to 32 bits per pixel\n", kPictures[i].name);
            return 1;
        }
        DeleteObject(probe);
        const size_t bytes = size_t(sizes[i].bmWidth) * size_t(sizes[i].bmHeight) * 4;
        buffer.resize(std::max(buffer.size(), bytes));
    }

    std::vector<Samples> samples(count);
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < count; ++i) {
            const std::vector<uint8_t>& png = pngs[i];
            const int width = sizes[i].bmWidth;
            const int height = sizes[i].bmHeight;
            double start = Now();
            HBITMAP dib = DecodePng(png.data(), png.size(), true);
            samples[i].ours.push_back(Now() - start);
            DeleteObject(dib);

            start = Now();
            const bool decoded = DecodeSimplified(png, buffer.data());
            samples[i].simplified.push_back(Now() - start);

            void* bits = nullptr;
            start = Now();
            dib = FreshDib(width, height, &bits);
            if (bits) std::memset(bits, 0xA5, size_t(width) * height * 4);
            samples[i].freshDib.push_back(Now() - start);
            DeleteObject(dib);

            start = Now();
            dib = FreshDib(width, height, &bits);
            const bool decodedInDib = bits && DecodeSimplified(png, bits);
            samples[i].simplifiedInDib.push_back(Now() - start);
            DeleteObject(dib);

            start = Now();
            const bool read = ReadStoredRows(png, buffer);
            samples[i].storedRows.push_back(Now() - start);
            if (!decoded || !decodedInDib || !read) {
                std::printf("%s: a libpng decode fails\n", kPictures[i].name);
                return 1;
            }
        }
    }

    std::printf("medians of %d rounds, microseconds\n", kRounds);
    std::printf("%-16s %8s %6s %9s %10s %6s %9s %11s %6s %13s %6s\n", "picture", "size",
                "bytes", "DecodePng", "simplified", "ratio", "fresh DIB", "decode only",
                "ratio", "simpl. in DIB", "ratio");
    double ours = 0, simplified = 0, freshDib = 0, simplifiedInDib = 0, storedRows = 0;
    for (size_t i = 0; i < count; ++i) {
        const double a = Median(samples[i].ours) * 1e6;
        const double b = Median(samples[i].simplified) * 1e6;
        const double d = Median(samples[i].freshDib) * 1e6;
        const double s = Median(samples[i].simplifiedInDib) * 1e6;
        ours += a;
        simplified += b;
        freshDib += d;
        simplifiedInDib += s;
        storedRows += Median(samples[i].storedRows) * 1e6;
        char size[32];
        std::snprintf(size, sizeof size, "%ldx%ld", sizes[i].bmWidth, sizes[i].bmHeight);
        std::printf("%-16s %8s %6u %9.1f %10.1f %6.2f %9.1f %11.1f %6.2f %13.1f %6.2f\n",
                    kPictures[i].name, size, unsigned(pngs[i].size()), a, b, Ratio(a, b), d,
                    a - d, Ratio(a - d, b), s, Ratio(a, s));
    }
    std::printf("%-16s %8s %6s %9.1f %10.1f %6.2f %9.1f %11.1f %6.2f %13.1f %6.2f\n",
                "all ten", "", "", ours, simplified, Ratio(ours, simplified), freshDib,
                ours - freshDib, Ratio(ours - freshDib, simplified), simplifiedInDib,
                Ratio(ours, simplifiedInDib));

    std::printf("\ngoal: DecodePng within %.2fx of the simplified API over all ten\n", kGoal);
    const double total = Ratio(ours, simplified);
    const double decodeOnly = Ratio(ours - freshDib, simplified);
    const double sameContainer = Ratio(ours, simplifiedInDib);
    std::printf("  whole DecodePng against the simplified API:            %.2fx  %s\n", total,
                Verdict(total));
    std::printf("  DecodePng less a fresh DIB section, against it:        %.2fx  %s\n",
                decodeOnly, Verdict(decodeOnly));
    std::printf("  whole DecodePng against the simplified API into a DIB: %.2fx  %s\n",
                sameContainer, Verdict(sameContainer));
    std::printf("floor: libpng reading the stored rows into a warm buffer, %.1f us, plus a "
                "fresh DIB section, %.1f us: %.2fx of the simplified API\n",
                storedRows, freshDib, Ratio(storedRows + freshDib, simplified));
    FreeLibrary(module);
    return 0;
}
