// What one page keeps of its painting for its own life: the line breaks of
// its wrapped texts and the steps of the network picture's animation. The
// painting makes it at the page's first paint.
#pragma once

struct PagePaintMemory;

struct PagePaintMemoryDeleter {
    void operator()(PagePaintMemory* memory) const;
};
