// The arithmetic of skin drawing, free of any drawing: how the −1 size
// defaults of a picture draw resolve, and how a rectangle splits into the
// nine cells of a stretch with fixed margins. Compiles natively too.
#pragma once

#include <algorithm>

namespace skin {

// One axis of a draw: destination size, source origin and source size.
struct DrawSpan {
    int destSize;
    int sourceSize;
};

// Resolves the −1 markers of one axis of a draw from source offset `origin`
// of a picture `extent` pixels long. Only −1 is a marker; other values,
// negative ones included, are kept as they are.
//   both −1        → both become extent − origin (the rest of the picture)
//   destination −1 → the destination takes the source size
//   source −1      → the source takes the destination size, and both are
//                    cut to extent − origin when that runs past the edge
inline DrawSpan ResolveDrawSpan(int destSize, int sourceSize, int origin, int extent)
{
    if (destSize == -1 && sourceSize == -1) return {extent - origin, extent - origin};
    if (destSize == -1) return {sourceSize, sourceSize};
    if (sourceSize == -1) {
        if (origin + destSize > extent) return {extent - origin, extent - origin};
        return {destSize, destSize};
    }
    return {destSize, sourceSize};
}

// A cell of a nine-part stretch: position and size on one axis.
struct GridStrip {
    int start;
    int size;
};

// The three strips of one axis of the range [low, high) with fixed margins
// `lead` and `trail`; the middle strip is at least `minMiddle` long.
struct GridAxis {
    GridStrip strip[3];
};

inline GridAxis SplitGridAxis(int low, int high, int lead, int trail, int minMiddle)
{
    GridAxis axis;
    axis.strip[0] = {low, lead};
    axis.strip[1] = {low + lead, std::max(high - low - lead - trail, minMiddle)};
    axis.strip[2] = {high - trail, trail};
    return axis;
}

// The nine cells of a rectangle, row by row (top-left first): cell (row,
// column) is columns.strip[column] by rows.strip[row]. Source cells of a
// picture use a minimum middle of 1, destination cells one of 0.
struct NineGrid {
    GridAxis columns;
    GridAxis rows;
};

inline NineGrid SplitNineGrid(int left, int top, int right, int bottom, int marginLeft,
                              int marginTop, int marginRight, int marginBottom, int minMiddle)
{
    return {SplitGridAxis(left, right, marginLeft, marginRight, minMiddle),
            SplitGridAxis(top, bottom, marginTop, marginBottom, minMiddle)};
}

}  // namespace skin
