// A command that only the demo host sends to the stand-in monitor, outside
// the page's protocol: it changes what the monitor's binding table holds,
// so that one run can show both a bound gateway and a line without one.
#pragma once

#include <windows.h>

// HostCommand (message 1425) code. Value 0 empties the binding table;
// any other value gives it back the rows the monitor started with. The
// next HostCommand 101 writes the table as it is then.
constexpr UINT kCmdDemoBindingTable = 0x7E00;
