// The add dialog's search for an address pair, asked of the traffic
// monitor's window with WM_COPYDATA; the answers (313, 314) come back to
// the window the request names.
#pragma once

#include <cstdint>

// The search request (WM_COPYDATA 312): where the answer goes and the
// address to search for, 0 for the default gateway.
struct MacSearchRequest {
    uint32_t answerWindow;  // the add dialog's window handle
    uint32_t ip;            // network byte order
};
static_assert(sizeof(MacSearchRequest) == 8, "the search request is 8 bytes");
