// The ways a monitor can let the page down, for the tests of a slow or
// broken monitor: an answer that comes late, and a monitor that goes away
// after taking a command without carrying it out, or that dies halfway
// through writing the settings file.
#include "monitor/MonitorWindow.h"

bool MonitorWindow::FailBeforeAnswer(UINT msg, WPARAM wParam)
{
    if (m_options.replyDelayMs) Sleep(m_options.replyDelayMs);
    if (msg == peer::kMsgHostCommand && m_options.dieOnCommand && wParam == m_options.dieOnCommand) {
        // The sender sees its message fail; the window is gone for the next one.
        if (HWND host = m_host) DestroyWindow(host);
        return true;
    }
    return false;
}

void MonitorWindow::CutSettingsFile()
{
    if (!m_options.settingsCutAt) return;
    HANDLE file = CreateFileW(m_options.settingsFile.c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart > m_options.settingsCutAt) {
        LARGE_INTEGER cut = {};
        cut.QuadPart = m_options.settingsCutAt;
        SetFilePointerEx(file, cut, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
    }
    CloseHandle(file);
}
