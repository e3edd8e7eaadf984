// The folding of the protection log spelled out step by step, as plainly as
// it can be said, for checking the page's one-pass folding against it in the
// unit tests and the native fuzzer. Portable.
#pragma once

#include <cstdint>
#include <iterator>

#include "formats/ArpLog.h"

// Every record with a time takes the counts of the later records of its
// attack and stamps them 0; then every record stamped 0 goes. Counts
// saturate, as the page's do.
inline void QuadraticMerge(ArpLogList& records)
{
    for (auto r = records.begin(); r != records.end(); ++r) {
        if (r->time == 0) continue;
        for (auto later = std::next(r); later != records.end(); ++later) {
            if (!IsSameAttack(*r, *later)) continue;
            later->time = 0;
            const uint64_t sum = uint64_t(r->count) + later->count;
            r->count = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
        }
    }
    records.remove_if([](const ArpLogRecord& r) { return r.time == 0; });
}
