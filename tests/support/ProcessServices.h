// The system's page services, one set for the test program's life, with
// the clock that follows the test's (SharedClock): for tests that start the
// page module in their process, or make pages themselves.
#pragma once

#include "TestClock.h"
#include "dll/SystemPageServices.h"
#include "dll/PageModule.h"

namespace uitest {

inline PageServices ProcessServices()
{
    static SystemPageServices services;
    static SharedClock clock;
    PageServices made = services.Services();
    made.clock = &clock;
    return made;
}

// The same for a page that a test makes itself rather than through the
// exports, once the module has started with ProcessServices(): what the
// module gives its pages, with its own driver-control library record
// (loaded only where the test loads it) and its own context.
inline PageServices DirectPageServices()
{
    return PageModuleServices();
}

}  // namespace uitest
