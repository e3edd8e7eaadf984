#include "monitor/MonitorLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "monitor/TrayOptions.h"

namespace {

constexpr wchar_t kDemoScriptName[] = L"demo";

uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

void AddToCounters(AttackCounters& counters, const peer::LogRecord& record)
{
    uint32_t* counter = nullptr;
    switch (record.kind) {
    case peer::kLogKindArpInbound: counter = &counters.arp; break;
    case peer::kLogKindArpOutbound: counter = &counters.outgoing; break;
    case peer::kLogKindIpConflict: counter = &counters.ipConflict; break;
    case peer::kLogKindDnsSpoofing: counter = &counters.dns; break;
    default: return;
    }
    *counter = SaturatingAdd(*counter, record.count);
}

int64_t CurrentTime()
{
    return static_cast<int64_t>(_time64(nullptr));
}

bool ParseUnsigned(const std::wstring& text, unsigned long long limit, unsigned long long& out)
{
    if (text.empty() || text[0] < L'0' || text[0] > L'9') return false;
    wchar_t* end = nullptr;
    errno = 0;
    out = std::wcstoull(text.c_str(), &end, 10);
    return end && *end == L'\0' && errno == 0 && out <= limit;
}

// "<ip>/<mac>/<count>[/<machine>[/<program>]]" after a lead field: the
// attacker's part of a record, the program taking the rest of the line.
bool ParseAttacker(const std::wstring& text, peer::LogRecord& record)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    while (fields.size() < 4) {
        const size_t slash = text.find(L'/', start);
        if (slash == std::wstring::npos) break;
        fields.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    fields.push_back(text.substr(start));
    if (fields.size() < 3) return false;

    uint32_t ip = 0;
    unsigned long long count = 0;
    if (!ParseIpText(fields[0], ip) || !ParseMacText(fields[1], record.mac) ||
        !ParseUnsigned(fields[2], UINT32_MAX, count))
        return false;
    std::memcpy(record.address, &ip, sizeof record.address);
    record.count = static_cast<uint32_t>(count);
    record.machineName.reset();
    record.program.reset();
    if (fields.size() > 3 && !fields[3].empty()) record.machineName = fields[3];
    if (fields.size() > 4 && !fields[4].empty()) record.program = fields[4];
    return true;
}

// "<lead>/<kind>/<attacker...>": the lead field as text and the record.
bool ParseRecordLine(const std::wstring& text, std::wstring& lead, peer::LogRecord& record)
{
    const size_t first = text.find(L'/');
    if (first == std::wstring::npos) return false;
    const size_t second = text.find(L'/', first + 1);
    if (second == std::wstring::npos) return false;
    unsigned long long kind = 0;
    if (!ParseUnsigned(text.substr(first + 1, second - first - 1), UINT32_MAX, kind)) return false;
    lead = text.substr(0, first);
    record.kind = static_cast<uint32_t>(kind);
    return ParseAttacker(text.substr(second + 1), record);
}

bool ParseLogRecordOption(const std::wstring& value, peer::LogRecord& record)
{
    std::wstring time;
    if (!ParseRecordLine(value, time, record)) return false;
    const bool beforeStart = !time.empty() && time[0] == L'-';
    unsigned long long seconds = 0;
    if (!ParseUnsigned(beforeStart ? time.substr(1) : time, LLONG_MAX, seconds)) return false;
    record.time = beforeStart ? CurrentTime() - static_cast<int64_t>(seconds)
                              : static_cast<int64_t>(seconds);
    return true;
}

bool ParseAttackStep(const std::wstring& value, AttackStep& step)
{
    std::wstring delay;
    unsigned long long ms = 0;
    if (!ParseRecordLine(value, delay, step.record) || !ParseUnsigned(delay, MAXDWORD, ms))
        return false;
    step.delayMs = static_cast<DWORD>(ms);
    return true;
}

}  // namespace

std::vector<uint8_t> CounterNoticePayload(const AttackCounters& counters)
{
    return peer::CounterNoticeBytes(counters.arp, counters.outgoing, counters.ipConflict,
                                    counters.dns);
}

std::vector<AttackStep> DemoAttackScript()
{
    static const wchar_t* const kSteps[] = {
        L"3000/1/192.168.1.23/00-1A-2B-3C-4D-17/12/WORKSTATION-07/",
        L"4000/1/192.168.1.23/00-1A-2B-3C-4D-17/30/WORKSTATION-07/",
        L"5000/3/192.168.1.88/00-1A-2B-3C-4D-58/1/LAPTOP-ZHANG/",
        L"5000/2/192.168.1.100/00-E0-4C-68-01-02/5//C:\\Program Files\\Tools\\netcut.exe",
        L"4000/4/192.168.1.1/00-0F-E2-11-22-33/2/GATEWAY/",
        L"6000/1/192.168.1.45/00-1A-2B-3C-4D-2D/8//",
    };
    std::vector<AttackStep> steps;
    for (const wchar_t* text : kSteps) {
        AttackStep step;
        if (ParseAttackStep(text, step)) steps.push_back(step);
    }
    return steps;
}

bool ApplyLogOption(const std::wstring& key, const std::wstring& value,
                    const std::wstring& exeFolder, MonitorLogOptions& options)
{
    if (key == L"logFile" || key == L"logSeed") {
        if (value.empty()) return false;
        const std::wstring path = BesideProgram(value, exeFolder);
        // A monitor takes up its own log unless it is given another to start with.
        if (key == L"logFile" && options.seedFile == options.logFile) options.seedFile = path;
        (key == L"logFile" ? options.logFile : options.seedFile) = path;
    } else if (key == L"logRecord") {
        peer::LogRecord record;
        if (!ParseLogRecordOption(value, record)) return false;
        options.records.push_back(record);
    } else if (key == L"attack") {
        AttackStep step;
        if (!ParseAttackStep(value, step)) return false;
        options.attackScript.push_back(step);
    } else if (key == L"attackScript") {
        if (value != kDemoScriptName) return false;
        for (const AttackStep& step : DemoAttackScript()) options.attackScript.push_back(step);
    } else if (key == L"attackLoop") {
        if (value != L"0" && value != L"1") return false;
        options.loopScript = value == L"1";
    }
    return true;
}

void MonitorLog::Start(HWND host, const MonitorLogOptions& options)
{
    m_host = host;
    m_options = options;
    peer::LogRecords records;
    std::vector<uint8_t> seed;
    if (!options.seedFile.empty() && peer::ReadFileBytes(options.seedFile, seed))
        peer::ParseLogFile(seed, records);
    // What the log file holds already is not written again.
    const size_t inFile = options.seedFile == options.logFile ? records.size() : 0;
    records.insert(records.end(), options.records.begin(), options.records.end());
    SetRecords(records);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_written = inFile;
    }
    m_nextStep = 0;
    ScheduleNextStep();
}

void MonitorLog::Stop()
{
    if (m_host) KillTimer(m_host, kAttackTimer);
    m_host = nullptr;
}

HANDLE MonitorLog::OpenLogFile() const
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        HANDLE file = CreateFileW(m_options.logFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            GetTickCount64() - start >= kLogBusyLimitMs)
            return file;
        Sleep(kLogBusyPauseMs);
    }
}

namespace {

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes)
{
    DWORD put = 0;
    return bytes.empty() ||
           (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
            put == bytes.size());
}

}  // namespace

bool MonitorLog::WriteLogFile()
{
    if (m_options.logFile.empty()) return false;
    std::vector<uint8_t> bytes;
    size_t records = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        records = m_records.size();
        auto it = m_records.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(std::min(m_written, records)));
        for (; it != m_records.end(); ++it) {
            const std::vector<uint8_t> record = peer::LogRecordBytes(*it);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
    }
    HANDLE file = OpenLogFile();
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) != FALSE;
    if (ok && size.QuadPart == 0) {
        const std::vector<uint8_t> version = peer::LogVersionBytes();
        bytes.insert(bytes.begin(), version.begin(), version.end());
    }
    LARGE_INTEGER end = {};
    ok = ok && SetFilePointerEx(file, end, nullptr, FILE_END) && WriteAll(file, bytes);
    ok = CloseHandle(file) && ok;
    if (ok) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_written = std::max(m_written, records);
    }
    return ok;
}

bool MonitorLog::Clear()
{
    SetRecords(peer::LogRecords());
    if (m_options.logFile.empty()) return true;
    HANDLE file = OpenLogFile();
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER start = {};
    const bool ok = SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
                    WriteAll(file, peer::LogVersionBytes());
    return CloseHandle(file) && ok;
}

void MonitorLog::RegisterPage(HWND page)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_page = page;
}

void MonitorLog::UnregisterPage(HWND page)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_page == page) m_page = nullptr;
}

bool MonitorLog::OnTimer(UINT_PTR timer)
{
    if (timer != kAttackTimer || !m_host) return false;
    KillTimer(m_host, kAttackTimer);
    if (m_nextStep < m_options.attackScript.size()) {
        peer::LogRecord record = m_options.attackScript[m_nextStep++].record;
        record.time = CurrentTime();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_stepsPlayed;
        }
        AddAttack(record);
    }
    if (m_nextStep >= m_options.attackScript.size() && m_options.loopScript) m_nextStep = 0;
    ScheduleNextStep();
    return true;
}

bool MonitorLog::AddAttack(const peer::LogRecord& record)
{
    AttackCounters counters;
    HWND page = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_records.push_back(record);
        AddToCounters(m_counters, record);
        counters = m_counters;
        page = m_page;
    }
    if (!page || !IsWindow(page)) return false;
    // Sent without SMTO_BLOCK: while the page takes the notice, this thread
    // still answers what the page sends it meanwhile (a 102 of its own).
    std::vector<uint8_t> payload = CounterNoticePayload(counters);
    COPYDATASTRUCT block = {peer::kDataAttackCounters, static_cast<DWORD>(payload.size()),
                            payload.data()};
    DWORD_PTR reply = 0;
    return SendMessageTimeoutW(page, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block),
                               SMTO_NORMAL | SMTO_ABORTIFHUNG, kNoticeTimeoutMs, &reply) != 0;
}

peer::LogRecords MonitorLog::Records() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_records;
}

void MonitorLog::SetRecords(const peer::LogRecords& records)
{
    const AttackCounters counters = Count(records);
    std::lock_guard<std::mutex> lock(m_lock);
    m_records = records;
    m_written = 0;
    m_counters = counters;
}

AttackCounters MonitorLog::Counters() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_counters;
}

HWND MonitorLog::PageWindow() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_page;
}

size_t MonitorLog::StepsPlayed() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stepsPlayed;
}

void MonitorLog::ScheduleNextStep()
{
    if (!m_host || m_nextStep >= m_options.attackScript.size()) return;
    // A zero delay still lets the window's other messages in between.
    const DWORD delay = m_options.attackScript[m_nextStep].delayMs;
    SetTimer(m_host, kAttackTimer, delay ? delay : USER_TIMER_MINIMUM, nullptr);
}

AttackCounters MonitorLog::Count(const peer::LogRecords& records)
{
    AttackCounters counters;
    for (const peer::LogRecord& record : records) AddToCounters(counters, record);
    return counters;
}
