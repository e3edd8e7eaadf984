// What a detail dialog is made with by its maker: the link to the monitor
// that it sends the user's changes and its own notes through, and the clock
// that its lists' type-ahead and its guards and waits read. Both must
// outlive the dialog.
#pragma once

#include "frame/HostLink.h"
#include "system/Clock.h"

struct DialogServices {
    HostLink& host;
    Clock& clock;
};
