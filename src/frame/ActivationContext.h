// Common controls 6 for the windows the page creates: the module's own
// manifest (resource 2) made into an activation context, active for the
// lifetime of a scope.
#pragma once

#include <windows.h>

class ActivationContextScope {
public:
    // module: the module whose manifest makes the context. The context is
    // made at the first scope and kept until it is released.
    explicit ActivationContextScope(HINSTANCE module);
    ~ActivationContextScope();
    ActivationContextScope(const ActivationContextScope&) = delete;
    ActivationContextScope& operator=(const ActivationContextScope&) = delete;

private:
    ULONG_PTR m_cookie = 0;
    bool m_active = false;
};

// Releases the module's activation context (at UnInitPage).
void ReleaseModuleActivationContext();
