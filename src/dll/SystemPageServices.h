// The real services of a page, owned in one place: the system's clock (or
// one given) and platform, the monitor's window, the module's own dialogs
// and this computer's network, which all read the one clock. The exports
// make the module with these; a host-side test makes one, replaces what it
// fakes and makes the module with that.
#pragma once

#include "dll/ModuleDialogs.h"
#include "frame/HostLink.h"
#include "page/PageServices.h"
#include "settings/NetworkQueries.h"
#include "system/Clock.h"
#include "system/SystemServices.h"

class SystemPageServices {
public:
    // clock: the time that the page, its link to the monitor and its dialogs
    // read, null for the system's own; it must outlive these services.
    explicit SystemPageServices(Clock* clock = nullptr) : m_clock(clock ? *clock : m_systemClock) {}
    SystemPageServices(const SystemPageServices&) = delete;
    SystemPageServices& operator=(const SystemPageServices&) = delete;

    // The services, with no driver: the module uses its own library.
    PageServices Services()
    {
        PageServices services;
        services.clock = &m_clock;
        services.platform = &m_platform;
        services.host = &m_host;
        services.dialogs = &m_dialogs;
        services.network = &m_network;
        return services;
    }
    // The link to the monitor and the clock, as the module's dialogs are
    // made with them.
    DialogServices ForDialogs() { return {m_host, m_clock}; }
    MonitorHostLink& Host() { return m_host; }

private:
    SystemClock m_systemClock;
    Clock& m_clock;
    WindowsPlatform m_platform;
    MonitorHostLink m_host{m_clock};
    ModuleDialogs m_dialogs{ForDialogs()};
    // Asks the monitor through the same link, so that its timeouts count.
    SystemNetwork m_network{[this](uintptr_t& reply) { return m_host.QueryConnection(reply); }};
};
