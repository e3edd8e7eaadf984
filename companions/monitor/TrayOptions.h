// What the tray program is asked to do: from "Norvaktray.cfg" beside it
// (the page starts it without a command line) and from command-line flags,
// which win over the file.
//
//   Norvaktray.cfg, key=value lines     flag
//   record=<file>                       --record <file>
//   clearLogReply=<n>                   --clear-log-reply <n>
//   hang=0|1                            --hang
//   connectionKind=<n>                  --connection-kind <n>
//   exitAfterMs=<n>                     --exit-after-ms <n>
//   startDelayMs=<n>                    (a slow start: takes messages for n ms before making its windows)
//   startOnEvent=<name>                 (a start held back: takes messages until the named event,
//                                        made by whoever configured it, is set; none: at once)
//   settingsFile=<file>                 --settings-file <file>
//   whitelistFile=<file>                --whitelist-file <file>
//   applyCommands=0|1
//
// A record, settings or whitelist file named without a folder lies beside
// the program; the settings file is "param.ini" there unless named, the
// whitelist file "arpw.dat".
// applyCommands=0 makes a monitor that takes the setting commands and the
// guarded-address blocks without changing its settings.
//
// The settings the monitor starts with, in the file only (each line may
// come in any order; table rows are kept in the order of their lines):
//
//   settings.<Key>=<n>      a [Param] key by its name in the settings file,
//                           e.g. settings.AutoARP=0, settings.ActiveDefenseSpeed=20
//   guarded=<ip>/<mac>      one more row of the guarded address list (IPMACData),
//                           e.g. guarded=192.168.1.1/00-11-22-33-44-55
//   bound=<local ip>/<local mac>/<gateway ip>/<gateway mac>
//                           one more row of the binding table (IPBindData)
//   whitelist=<add time>|<path>[|<description>]
//                           one more whitelist entry, in the order of the lines
//                           (MonitorWhiteList.h)
//
// The protection log and the attack script (MonitorLog.h): logFile=, logSeed=,
// logRecord=, attack=, attackScript=demo, attackLoop=. The log is arp.log
// beside the program, and the monitor starts with what it holds.
//
// How the monitor answers a MAC search (312), in the file only:
//
//   macSearchDelayMs=<n>                 milliseconds until the answer (default 200)
//   macGateway=<ip>/<mac>|notfound|fail|silent
//                                        the answer for the default gateway
//                                        (default 192.168.1.1/00-50-56-C0-00-01)
//   macKnown=<ip>/<mac>                  one more typed address that is found
//   macUnknown=notfound|fail|silent      the answer for any other typed address
//
// An IP address is a dotted quad, a MAC address six pairs of hex digits
// joined by '-' or ':'.
//
// Lines starting with '#' or ';', lines without '=', unknown keys and
// values that are not understood are ignored.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/MonitorWindow.h"

constexpr wchar_t kTrayConfigFileName[] = L"Norvaktray.cfg";
constexpr wchar_t kTraySettingsFileName[] = L"param.ini";
constexpr wchar_t kTrayLogFileName[] = L"arp.log";

struct TrayOptions {
    MonitorWindow::Options monitor;
    DWORD exitAfterMs = 0;   // 0: run until the host window is closed
    DWORD startDelayMs = 0;  // how long the program waits before it makes its windows
    std::wstring startEvent;  // a named event set when the program may make its windows
};

// A file named in the options: a full path as it is, a bare name or a
// relative path beside the program. exeFolder ends with a backslash.
std::wstring BesideProgram(const std::wstring& name, const std::wstring& exeFolder);

// The options before the config file and the flags are applied. exeFolder
// ends with a backslash.
TrayOptions DefaultTrayOptions(const std::wstring& exeFolder);

// The text of a configuration file: UTF-16LE with a byte-order mark, else
// UTF-8 (with or without one).
std::wstring DecodeConfigText(const std::vector<uint8_t>& bytes);

// exeFolder ends with a backslash.
void ApplyConfigText(const std::wstring& text, const std::wstring& exeFolder,
                     TrayOptions& options);
// "<ip>/<mac>" as one guarded address row (padding zero).
bool ParseGuardedRow(const std::wstring& text, peer::GuardedPair& row);
// "192.168.1.1" as a 32-bit address in network byte order.
bool ParseIpText(const std::wstring& text, uint32_t& ip);
// "00-11-22-33-44-55" or "00:11:22:33:44:55".
bool ParseMacText(const std::wstring& text, uint8_t (&mac)[6]);

// args without the program name; false on an unknown flag or a missing or
// malformed value.
bool ApplyCommandLine(const std::vector<std::wstring>& args, const std::wstring& exeFolder,
                      TrayOptions& options);
