// The log writer peer (tests/peer/LogWriter.cpp) from a test: a process of
// its own that appends records to a log in a tight loop, as the protection
// service does under attack, until it is stopped; and the records it
// appends, built here from their number as the peer writes them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "ArpLogReference.h"
#include "LogFixtures.h"
#include "Staging.h"
#include "formats/ArpLog.h"

namespace logwriter {

// Record i as the peer appends it.
inline ArpLogRecord Appended(uint32_t i)
{
    const uint8_t host = static_cast<uint8_t>(1 + i % 3);
    const std::wstring name = L"PC-" + std::to_wstring(host);
    ArpLogRecord r = logfixtures::Attack(1700000000 + i, 1 + i % 4, host, 1 + i % 5, name.c_str());
    const uint8_t address[4] = {10, 0, 0, host};
    std::memcpy(r.address, address, sizeof address);
    return r;
}

inline ArpLogList AppendedRecords(uint32_t count)
{
    ArpLogList records;
    for (uint32_t i = 0; i < count; ++i) records.push_back(Appended(i));
    return records;
}

class Writer {
public:
    // Starts the peer on the log at path, which must exist.
    explicit Writer(const std::wstring& path) : m_path(path), m_startSize(SizeOf(path))
    {
        static int serial = 0;
        m_stopName = L"norvak-log-writer-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(++serial);
        m_stop = CreateEventW(nullptr, TRUE, FALSE, m_stopName.c_str());
        std::wstring command = L"\"" + uitest::Artifact(L"log_writer.exe") + L"\" \"" + path +
                               L"\" " + m_stopName;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (m_stop && CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                     nullptr, &startup, &process)) {
            CloseHandle(process.hThread);
            m_process = process.hProcess;
        }
    }
    ~Writer()
    {
        uint32_t ignored = 0;
        if (m_process) Stop(&ignored);
        if (m_stop) CloseHandle(m_stop);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return m_process != nullptr; }
    bool Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

    // Waits (bounded) until the peer has appended its first record, so that
    // what the test does next meets a writer at work, however long the
    // peer's process took to start.
    bool AwaitFirstRecord(DWORD boundMs = 60000) const
    {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < boundMs; Sleep(1)) {
            if (SizeOf(m_path) > m_startSize) return true;
            if (!Running()) return false;
        }
        return false;
    }

    // Stops the peer and waits for it (10 seconds at most); appended gets the
    // number of records it appended.
    ::testing::AssertionResult Stop(uint32_t* appended)
    {
        if (!m_process) return ::testing::AssertionFailure() << "the log writer did not start";
        SetEvent(m_stop);
        const DWORD waited = WaitForSingleObject(m_process, 10000);
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        if (waited != WAIT_OBJECT_0) TerminateProcess(m_process, 1);
        CloseHandle(m_process);
        m_process = nullptr;
        if (waited != WAIT_OBJECT_0)
            return ::testing::AssertionFailure() << "the log writer did not stop";
        if (code & 0x80000000u)
            return ::testing::AssertionFailure()
                   << "the log writer failed with error " << (code & 0x7FFFFFFFu);
        *appended = code;
        return ::testing::AssertionSuccess();
    }

private:
    static ULONGLONG SizeOf(const std::wstring& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
        return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }

    std::wstring m_path;
    ULONGLONG m_startSize;
    std::wstring m_stopName;
    HANDLE m_stop = nullptr;
    HANDLE m_process = nullptr;
};

// Whether the log, folded, is the fold of expected: every record appended
// is in it, with the counts summed as the fold sums them.
inline ::testing::AssertionResult HoldsFolded(const std::wstring& path, ArpLogList expected)
{
    ArpLogList stored;
    if (!LoadArpLogRecords(stored, path.c_str()))
        return ::testing::AssertionFailure() << "the log cannot be read";
    QuadraticMerge(stored);
    QuadraticMerge(expected);
    uint64_t storedSum = 0, expectedSum = 0;
    for (const ArpLogRecord& r : stored) storedSum += r.count;
    for (const ArpLogRecord& r : expected) expectedSum += r.count;
    if (!logfixtures::SameRecords(expected, stored))
        return ::testing::AssertionFailure()
               << "the log folds to " << stored.size() << " records of " << storedSum
               << " attacks, the records appended to " << expected.size() << " of "
               << expectedSum;
    return ::testing::AssertionSuccess();
}

}  // namespace logwriter
