/*
 * Keeps one activation context for the process, made on first use and cached in a global. A scope
 * object switches it on for the current thread and its destructor switches it off. The release
 * function drops the cached handle, after which a new scope would make it again.
 */
#include "frame/ActivationContext.h"

#include <commctrl.h>

namespace {

HANDLE g_context = INVALID_HANDLE_VALUE;

HANDLE ManifestContext(HINSTANCE module)
{
    // A failed creation leaves the invalid value in the cache, so the next scope tries again.
    if (g_context != INVALID_HANDLE_VALUE) return g_context;
    ACTCTXW context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.hModule = module;
    context.lpResourceName = MAKEINTRESOURCEW(2);  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID
    g_context = CreateActCtxW(&context);
    return g_context;
}

}  // namespace

ActivationContextScope::ActivationContextScope(HINSTANCE module)
{
    HANDLE context = ManifestContext(module);
    // m_active stays false, so the destructor has nothing to undo.
    if (context == INVALID_HANDLE_VALUE) return;
    m_active = ActivateActCtx(context, &m_cookie) != FALSE;
    if (m_active) {
        // Registers the version 6 control classes inside the context.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                                              ICC_INTERNET_CLASSES};
        InitCommonControlsEx(&controls);
    }
}

ActivationContextScope::~ActivationContextScope()
{
    // Activations stack per thread: a scope must end on its own thread, innermost first.
    if (m_active) DeactivateActCtx(0, m_cookie);
}

void ReleaseModuleActivationContext()
{
    if (g_context != INVALID_HANDLE_VALUE) ReleaseActCtx(g_context);
    g_context = INVALID_HANDLE_VALUE;
}
