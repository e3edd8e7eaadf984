// The real services of a page, owned in one place: the system's clock and
// platform, the monitor's window, the module's own dialogs and this
// computer's network. The exports make the module with these; a host-side
// test makes one, replaces what it fakes and makes the module with that.
#pragma once

#include "dll/ModuleDialogs.h"
#include "frame/HostLink.h"
#include "page/PageServices.h"
#include "settings/NetworkQueries.h"
#include "system/Clock.h"
#include "system/SystemServices.h"

class SystemPageServices {
public:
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

private:
    SystemClock m_clock;
    WindowsPlatform m_platform;
    MonitorHostLink m_host;
    ModuleDialogs m_dialogs;
    SystemNetwork m_network{&QueryHostConnection};  // asks the monitor through the host link
};
