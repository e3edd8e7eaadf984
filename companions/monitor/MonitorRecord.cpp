#include "monitor/MonitorRecord.h"

#include <cstdio>

std::string RecordLine(const ReceivedMessage& message)
{
    if (message.message == WM_COPYDATA) {
        std::string line = "copydata " + std::to_string(message.dataCode) + " " +
                           std::to_string(message.payload.size());
        if (!message.payload.empty()) {
            line += ' ';
            char hex[3];
            for (uint8_t byte : message.payload) {
                std::snprintf(hex, sizeof hex, "%02X", byte);
                line += hex;
            }
        }
        return line;
    }
    // wParam and lParam as the 32-bit values the page sends.
    return std::to_string(message.message) + " " +
           std::to_string(static_cast<int32_t>(message.wParam)) + " " +
           std::to_string(static_cast<int32_t>(message.lParam));
}

bool AppendRecordLine(const std::wstring& path, const std::string& line)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                              nullptr) && written == text.size();
    CloseHandle(file);
    return ok;
}
