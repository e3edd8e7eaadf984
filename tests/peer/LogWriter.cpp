// Stands in for the protection service appending to its log while the page
// reads it: appends one record after another to an existing arp.log until
// told to stop, each through an open of its own without sharing, trying
// again whenever someone else holds the file. It writes the log's record
// layout with the stand-ins' own record writer; nothing of the page's is used.
//
//   log_writer.exe <log path> <name of the stop event>
//
// Exits with the number of records it appended, or with 0x80000000 and the
// Windows error of an open or a write that failed for another reason (a
// missing log is such a failure: the service's log is always there).
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "peer/PeerContract.h"

namespace {

constexpr uint32_t kMostRecords = 1000000;
constexpr int kFailed = static_cast<int>(0x80000000u);

// Record i: three attackers, each under all four kinds, so that most
// records repeat an earlier one; the counts 1 to 5.
std::vector<uint8_t> Record(uint32_t i)
{
    peer::LogRecord record;
    record.time = 1700000000 + static_cast<int64_t>(i);
    record.kind = 1 + i % 4;
    const uint8_t host = static_cast<uint8_t>(1 + i % 3);
    const uint8_t address[4] = {10, 0, 0, host};
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, host};
    std::memcpy(record.address, address, sizeof address);
    std::memcpy(record.mac, mac, sizeof mac);
    record.count = 1 + i % 5;
    record.machineName = std::wstring(L"PC-") + static_cast<wchar_t>(L'0' + host);
    return peer::LogRecordBytes(record);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return kFailed | ERROR_INVALID_PARAMETER;
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    if (!stop) return kFailed | static_cast<int>(GetLastError());
    uint32_t appended = 0;
    while (appended < kMostRecords && WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        HANDLE log = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION) continue;  // held: try again
            return kFailed | static_cast<int>(error);
        }
        const std::vector<uint8_t> bytes = Record(appended);
        DWORD put = 0;
        const bool ok = SetFilePointer(log, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                        WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                        put == bytes.size();
        const DWORD error = GetLastError();
        CloseHandle(log);
        if (!ok) return kFailed | static_cast<int>(error);
        ++appended;
    }
    CloseHandle(stop);
    return static_cast<int>(appended);
}
