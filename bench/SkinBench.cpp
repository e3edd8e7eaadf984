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
// Where the fresh DIB's time goes is split further: the CreateDIBSection
// call alone (the bitmap and its memory, no page touched), and the first
// touch of its pages, one byte of each. The set-up both libpng sides pay
// for every picture is the read structures made, the chunks before the
// pixel data read and checked, and everything freed again.
//
// The sides take turns picture by picture in every round, so that a busy
// machine slows both alike, and each figure is the median over the rounds.
// Which of DecodePng and the simplified API is timed first in a picture's
// turn changes from round to round: the first one comes straight after the
// work on the previous picture, and under Wine that costs either side more
// than coming second, the simplified API most. The whole ratio of each order
// is printed too.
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

// libpng's low-level reading of the stored rows, untransformed, into *out;
// with no out, only libpng's fixed work for a picture: the read structures
// made, the chunks before the pixel data read, everything freed. False when
// it fails.
bool ReadStoredRows(const std::vector<uint8_t>& png, std::vector<uint8_t>* out)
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
    if (out) {
        png_read_update_info(reader, info);
        const size_t rowBytes = png_get_rowbytes(reader, info);
        const png_uint_32 height = png_get_image_height(reader, info);
        if (out->size() < rowBytes * height) png_error(reader, "buffer too small");
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(reader, &(*out)[y * rowBytes], nullptr);
        png_read_end(reader, nullptr);
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    return true;
}

// The pages a DIB section of `bytes` bytes takes, starting at a page boundary.
size_t PagesOf(size_t bytes)
{
    return (bytes + 4095) / 4096;
}

struct Samples {
    std::vector<double> ours, simplified, freshDib, simplifiedInDib, storedRows;
    std::vector<double> dibMade, pagesTouched, header;
    // The same samples of the two sides, by their place in the turn.
    std::vector<double> oursFirst, oursSecond, simplifiedFirst, simplifiedSecond;
};


double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The sum over the pictures of the medians of one kind of sample.
double SumOfMedians(const std::vector<Samples>& samples,
                    std::vector<double> Samples::*kind)
{
    double sum = 0;
    for (const Samples& s : samples) sum += Median(s.*kind) * 1e6;
    return sum;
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
            Samples& sample = samples[i];
            const bool oursFirst = round % 2 == 0;
            bool decoded = false;
            const auto timeOurs = [&] {
                const double start = Now();
                HBITMAP dib = DecodePng(png.data(), png.size(), true);
                const double seconds = Now() - start;
                DeleteObject(dib);
                sample.ours.push_back(seconds);
                (oursFirst ? sample.oursFirst : sample.oursSecond).push_back(seconds);
            };
            const auto timeSimplified = [&] {
                const double start = Now();
                decoded = DecodeSimplified(png, buffer.data());
                const double seconds = Now() - start;
                sample.simplified.push_back(seconds);
                (oursFirst ? sample.simplifiedSecond : sample.simplifiedFirst).push_back(seconds);
            };
            if (oursFirst) {
                timeOurs();
                timeSimplified();
            } else {
                timeSimplified();
                timeOurs();
            }

            // The split of the fresh DIB and libpng's fixed work come here, so
            // that the next picture's turn still follows the stored rows.
            void* bits = nullptr;
            double start = Now();
            HBITMAP dib = FreshDib(width, height, &bits);
            samples[i].dibMade.push_back(Now() - start);
            const size_t bytes = size_t(width) * height * 4;
            start = Now();
            if (bits) {
                volatile uint8_t* at = static_cast<volatile uint8_t*>(bits);
                for (size_t offset = 0; offset < bytes; offset += 4096) at[offset] = 0;
            }
            samples[i].pagesTouched.push_back(Now() - start);
            DeleteObject(dib);

            start = Now();
            const bool header = ReadStoredRows(png, nullptr);
            samples[i].header.push_back(Now() - start);

            start = Now();
            dib = FreshDib(width, height, &bits);
            if (bits) std::memset(bits, 0xA5, bytes);
            samples[i].freshDib.push_back(Now() - start);
            DeleteObject(dib);

            start = Now();
            dib = FreshDib(width, height, &bits);
            const bool decodedInDib = bits && DecodeSimplified(png, bits);
            samples[i].simplifiedInDib.push_back(Now() - start);
            DeleteObject(dib);

            start = Now();
            const bool read = ReadStoredRows(png, &buffer);
            samples[i].storedRows.push_back(Now() - start);

            if (!decoded || !decodedInDib || !read || !header) {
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
    const double timedFirst = Ratio(SumOfMedians(samples, &Samples::oursFirst),
                                    SumOfMedians(samples, &Samples::simplifiedSecond));
    const double timedSecond = Ratio(SumOfMedians(samples, &Samples::oursSecond),
                                     SumOfMedians(samples, &Samples::simplifiedFirst));
    std::printf("  the whole ratio in the rounds where DecodePng is timed first: %.2fx, "
                "second: %.2fx\n",
                timedFirst, timedSecond);

    std::printf("\nwhere a fresh DIB section's time goes, and libpng's fixed work a picture\n");
    std::printf("%-16s %6s %10s %13s %12s %14s\n", "picture", "pages", "fresh DIB",
                "CreateDIBSec.", "first touch", "libpng set-up");
    double made = 0, touched = 0, header = 0;
    size_t pages = 0;
    for (size_t i = 0; i < count; ++i) {
        const double m = Median(samples[i].dibMade) * 1e6;
        const double t = Median(samples[i].pagesTouched) * 1e6;
        const double h = Median(samples[i].header) * 1e6;
        const size_t p = PagesOf(size_t(sizes[i].bmWidth) * size_t(sizes[i].bmHeight) * 4);
        made += m;
        touched += t;
        header += h;
        pages += p;
        std::printf("%-16s %6u %10.1f %13.1f %12.1f %14.1f\n", kPictures[i].name, unsigned(p),
                    Median(samples[i].freshDib) * 1e6, m, t, h);
    }
    std::printf("%-16s %6u %10.1f %13.1f %12.1f %14.1f\n", "all ten", unsigned(pages), freshDib,
                made, touched, header);
    std::printf("first touch: %.2f us a page\n\n", pages ? touched / double(pages) : 0.0);

    std::printf("floor: libpng reading the stored rows into a warm buffer, %.1f us, plus a "
                "fresh DIB section, %.1f us: %.2fx of the simplified API\n",
                storedRows, freshDib, Ratio(storedRows + freshDib, simplified));
    FreeLibrary(module);
    return 0;
}
