// The optional feature rows that a page offers on the Windows the test runs
// on, asked of the system itself rather than of a page: the outgoing row on
// 32-bit Windows, the stealth row there or on a version after 6.0. The tests
// that run on both prefixes expect the rows of the rig's own platform.
#pragma once

#include <cstdint>

#include "system/SystemServices.h"

namespace uitest {

inline bool RigOffersOutgoingRow()
{
    return !Is64BitWindows();
}

inline bool RigOffersStealthRow()
{
    uint32_t major = 0, minor = 0;
    const bool known = GetWindowsVersion(&major, &minor, nullptr, nullptr);
    return !Is64BitWindows() || (known && (major > 6 || (major == 6 && minor != 0)));
}

}  // namespace uitest
