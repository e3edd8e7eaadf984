#include "controls/MyStatic.h"

namespace {

// The system's hand cursor, loaded when a link first needs it. A system
// cursor is shared and never destroyed, so it is kept for the process.
HCURSOR LinkCursor()
{
    static HCURSOR cursor = nullptr;
    if (!cursor) cursor = ::LoadCursorW(nullptr, IDC_HAND);
    return cursor;
}

}  // namespace

// Shows the hand cursor over the link. Without one, the static control's
// own handling shows the arrow.
LRESULT CMyStaticImpl::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    HCURSOR cursor = LinkCursor();
    if (!cursor) {
        bHandled = FALSE;
        return 0;
    }
    ::SetCursor(cursor);
    return TRUE;
}
