// The monitor's record file: one text line per event, appended and flushed
// at once, so that a test in another process can follow what the monitor
// received while it runs.
//
//   start <pid>                          a tray program started
//   exit <pid>                           a tray program ends
//   1425 <code> <value>                  a HostCommand (any message: number wParam lParam)
//   copydata <dwData> <size> <hex>       a WM_COPYDATA block (no hex when empty)
#pragma once

#include <string>

#include "monitor/MonitorWindow.h"

std::string RecordLine(const ReceivedMessage& message);

// Appends line and a line end to the file at path; false when it cannot.
bool AppendRecordLine(const std::wstring& path, const std::string& line);
