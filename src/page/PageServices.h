// What a page is made with: every service of the world around it that the
// page reads or drives goes through one of these, so that a host-side test
// can give a page chosen ones. The page module is given them when it starts
// and makes each of its pages with them.
#pragma once

class Clock;
class PlatformSystem;
class HostLink;
struct DriverControlLibrary;
class PageDialogs;
class NetworkSystem;
struct ModuleContext;

struct PageServices {
    // The time that the page and its enable worker read and wait on.
    Clock* clock = nullptr;
    // The word size and version of Windows, and its restart.
    PlatformSystem* platform = nullptr;
    // The traffic monitor's window.
    HostLink* host = nullptr;
    // The driver-control library; null where the module is given its
    // services: the module's own library, which InitPage loads, is used.
    DriverControlLibrary* driver = nullptr;
    // The detail dialogs and the page's questions.
    PageDialogs* dialogs = nullptr;
    // The computer's own connection.
    NetworkSystem* network = nullptr;
    // The module that makes the page: its folder, where the settings file
    // and the attack log are found, the closing event that the page sets
    // when it goes and watches, the shutdown-wait event that a running
    // enable worker holds reset, and the floating window's look-up. Null
    // where the module is given its services: the module's own is used.
    ModuleContext* module = nullptr;
};
