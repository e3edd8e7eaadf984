// The arithmetic of skin drawing: −1 size defaults, nine-part cells, the
// size limit of decoded pictures and the "res://" path form.
#include <gtest/gtest.h>

#include <cstdint>

#include "controls/PngDecode.h"
#include "controls/ResourcePath.h"
#include "controls/SkinGeometry.h"

namespace {

// One axis of a draw call: dest and source are sizes where −1 asks for a default, origin is the
// offset into the source, and extent is the full picture size along that axis.
struct SpanCase {
    int dest, source, origin, extent;
    int wantDest, wantSource;
};

// With origin 3 and extent 10, 7 pixels remain. In {9, -1, 3, 10} the source first takes 9, is cut
// to 7, and the destination shrinks with it, so the picture is not stretched.
const SpanCase kSpanCases[] = {
    {-1, -1, 0, 10, 10, 10},  // the whole picture
    {-1, -1, 3, 10, 7, 7},    // the rest from the origin
    {-1, 4, 3, 10, 4, 4},     // destination takes the source size
    {5, -1, 3, 10, 5, 5},     // source takes the destination size
    {9, -1, 3, 10, 7, 7},     // ... cut at the edge
    {20, 4, 3, 10, 20, 4},    // no defaults: stretched
    {-2, 4, 0, 10, -2, 4},    // only −1 is a marker
};

TEST(SkinGeometry, ResolvesDrawDefaults)
{
    for (const SpanCase& c : kSpanCases) {
        const skin::DrawSpan span = skin::ResolveDrawSpan(c.dest, c.source, c.origin, c.extent);
        EXPECT_EQ(c.wantDest, span.destSize) << c.dest << " " << c.source << " " << c.origin;
        EXPECT_EQ(c.wantSource, span.sourceSize) << c.dest << " " << c.source << " " << c.origin;
    }
}

// low and high are the edges, lead and trail the fixed margins, and minMiddle the least size the
// middle strip may have. The arrays run leading, middle, trailing.
struct AxisCase {
    int low, high, lead, trail, minMiddle;
    int starts[3];
    int sizes[3];
};

// For {5, 205, 2, 1} the strips start at 5, 5+2=7 and 205-1=204, leaving 204-7=197 for the middle.
// With 0..6 and margins of 4 the middle would be 2-4=-2; it is raised to minMiddle, while the
// outer strips keep their size and overlap.
const AxisCase kAxisCases[] = {
    {0, 30, 10, 10, 1, {0, 10, 20}, {10, 10, 10}},
    {5, 205, 2, 1, 0, {5, 7, 204}, {2, 197, 1}},
    {0, 6, 4, 4, 0, {0, 4, 2}, {4, 0, 4}},   // smaller than the margins
    {0, 6, 4, 4, 1, {0, 4, 2}, {4, 1, 4}},   // a source middle is at least 1
    {0, 180, 0, 0, 0, {0, 0, 180}, {0, 180, 0}},
};

TEST(SkinGeometry, SplitsAnAxisIntoThreeStrips)
{
    for (const AxisCase& c : kAxisCases) {
        const skin::GridAxis axis =
            skin::SplitGridAxis(c.low, c.high, c.lead, c.trail, c.minMiddle);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.starts[i], axis.strip[i].start) << c.low << ".." << c.high << ", " << i;
            EXPECT_EQ(c.sizes[i], axis.strip[i].size) << c.low << ".." << c.high << ", " << i;
        }
    }
}

TEST(SkinGeometry, NineGridUsesColumnsAndRowsOfTheirOwn)
{
    // The four margins differ so that a swapped pair shows: columns use 5 and 7 (110-7-15=88),
    // rows use 6 and 8 (70-8=62, 62-26=36).
    const skin::NineGrid grid = skin::SplitNineGrid(10, 20, 110, 70, 5, 6, 7, 8, 0);
    EXPECT_EQ(15, grid.columns.strip[1].start);
    EXPECT_EQ(88, grid.columns.strip[1].size);
    EXPECT_EQ(62, grid.rows.strip[2].start);
    EXPECT_EQ(36, grid.rows.strip[1].size);
}

// Sizes are 64-bit so that the test can pass dimensions whose product overflows 32 bits. An
// expected count of 0 means the picture is refused.
struct LimitCase {
    uint64_t width, height;
    unsigned channels;
    uint64_t bytes;
};

const LimitCase kLimitCases[] = {
    {3, 2, 3, 24},                       // 9-byte rows padded to 12
    {4, 2, 4, 32},
    {4096, 4096, 4, 64ull << 20},        // the largest picture taken
    {4097, 4096, 4, 0},
    {65536, 16385, 4, 0},                // 2^32 + 2^18: wraps to 256 KiB in 32 bits
    {1000000, 1000000, 4, 0},
    {0, 10, 4, 0},
    {10, 0, 3, 0},
    {0xFFFFFFFFull, 0xFFFFFFFFull, 4, 0},
};

TEST(PngLimits, RefusesPicturesTooLargeOrEmpty)
{
    for (const LimitCase& c : kLimitCases)
        EXPECT_EQ(c.bytes, DecodedPictureBytes(c.width, c.height, c.channels))
            << c.width << " x " << c.height << " x " << c.channels;
}

// The module, type and id are compared for Resource rows alone; the other rows hold placeholders
// there.
struct PathCase {
    const wchar_t* path;
    ResourcePathKind kind;
    uintptr_t module;
    const wchar_t* type;
    uint16_t id;
};

// The prefix matches in either case, but the type keeps its spelling. An empty type is accepted,
// an empty id is not. For the cut id, 71547-65536=6011.
const PathCase kPathCases[] = {
    {L"res://268435456/PNG/6001", ResourcePathKind::Resource, 268435456, L"PNG", 6001},
    {L"RES://12/png/7", ResourcePathKind::Resource, 12, L"png", 7},
    {L"Res://12/PNG/71547", ResourcePathKind::Resource, 12, L"PNG", 6011},  // low 16 bits
    {L"res://x/PNG/abc", ResourcePathKind::Resource, 0, L"PNG", 0},         // no digits: 0
    {L"res://12//5", ResourcePathKind::Resource, 12, L"", 5},
    {L"res://12/PNG/", ResourcePathKind::Malformed, 0, nullptr, 0},
    {L"res://12/PNG", ResourcePathKind::Malformed, 0, nullptr, 0},
    {L"res://12", ResourcePathKind::Malformed, 0, nullptr, 0},
    {L"res://", ResourcePathKind::FilePath, 0, nullptr, 0},
    {L"res:/12/PNG/5", ResourcePathKind::FilePath, 0, nullptr, 0},
    {L"C:\\skin\\a.png", ResourcePathKind::FilePath, 0, nullptr, 0},
    {L"", ResourcePathKind::FilePath, 0, nullptr, 0},
};

TEST(ResourcePath, SplitsModuleTypeAndId)
{
    for (const PathCase& c : kPathCases) {
        ResourcePath parsed;
        EXPECT_EQ(c.kind, ParseResourcePath(c.path, &parsed)) << c.path;
        // Must come before the comparisons below: type is null in these rows, and building a
        // std::wstring from null is undefined.
        if (c.kind != ResourcePathKind::Resource) continue;
        EXPECT_EQ(c.module, parsed.module) << c.path;
        EXPECT_EQ(std::wstring(c.type), parsed.type) << c.path;
        EXPECT_EQ(c.id, parsed.id) << c.path;
    }
    // A null path counts as a file path, and the output pointer may then be null as well.
    EXPECT_EQ(ResourcePathKind::FilePath, ParseResourcePath(nullptr, nullptr));
}

}  // namespace
