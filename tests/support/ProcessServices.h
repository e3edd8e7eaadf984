// The system's page services, one set for the test program's life, on the
// system's clock: for tests that start the page module in their process, or
// make pages themselves. A test that steps a TestClock makes a
// SystemPageServices of its own with it instead.
#pragma once

#include "dll/SystemPageServices.h"
#include "dll/PageModule.h"

namespace uitest {

inline PageServices ProcessServices()
{
    static SystemPageServices services;
    return services.Services();
}

// The same for a page that a test makes itself rather than through the
// exports, once the module has started (with ProcessServices() or a set of
// the test's own): what the module gives its pages, with its own
// driver-control library record (loaded only where the test loads it) and
// its own context.
inline PageServices DirectPageServices()
{
    return PageModuleServices();
}

}  // namespace uitest
