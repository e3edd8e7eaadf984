// What one page keeps of its painting for its own life: the line breaks of
// its wrapped texts, the steps of the network picture's animation and the
// stretched bitmaps it draws at every paint. The painting makes it at the
// page's first paint.
#pragma once

struct PagePaintMemory;

struct PagePaintMemoryDeleter {
    void operator()(PagePaintMemory* memory) const;
};
