#include "monitor/MonitorMacSearch.h"

#include <cstring>
#include <cwchar>

#include "monitor/TrayOptions.h"

namespace {

bool ParseAnswerKind(const std::wstring& text, MacSearchAnswer::Kind& kind)
{
    struct Name {
        const wchar_t* text;
        MacSearchAnswer::Kind kind;
    };
    static const Name kNames[] = {
        {L"notfound", MacSearchAnswer::kNotFound},
        {L"fail", MacSearchAnswer::kFailed},
        {L"silent", MacSearchAnswer::kSilent},
    };
    for (const Name& name : kNames) {
        if (text == name.text) {
            kind = name.kind;
            return true;
        }
    }
    return false;
}

}  // namespace

MacSearchAnswer MacSearchOptions::DemoGateway()
{
    MacSearchAnswer answer;
    answer.kind = MacSearchAnswer::kFound;
    const uint8_t ip[4] = {192, 168, 1, 1};
    const uint8_t mac[6] = {0x00, 0x50, 0x56, 0xC0, 0x00, 0x01};
    std::memcpy(&answer.pair.ip, ip, sizeof ip);
    std::memcpy(answer.pair.mac, mac, sizeof mac);
    return answer;
}

MacSearchAnswer AnswerMacSearch(const MacSearchOptions& options, uint32_t ip)
{
    if (ip == 0) return options.gateway;
    MacSearchAnswer answer;
    for (const peer::GuardedPair& row : options.known) {
        if (row.ip != ip) continue;
        answer.kind = MacSearchAnswer::kFound;
        answer.pair = row;
        std::memset(answer.pair.padding, 0, sizeof answer.pair.padding);
        return answer;
    }
    answer.kind = options.unknown;
    return answer;
}

bool ApplyMacSearchSetting(const std::wstring& key, const std::wstring& value,
                           MacSearchOptions& options)
{
    if (key == L"macSearchDelayMs") {
        wchar_t* end = nullptr;
        const unsigned long delay = std::wcstoul(value.c_str(), &end, 10);
        if (value.empty() || !end || *end != L'\0' || delay > 60000) return false;
        options.delayMs = static_cast<DWORD>(delay);
    } else if (key == L"macGateway") {
        if (ParseAnswerKind(value, options.gateway.kind)) return true;
        peer::GuardedPair pair;
        if (!ParseGuardedRow(value, pair)) return false;
        options.gateway.kind = MacSearchAnswer::kFound;
        options.gateway.pair = pair;
    } else if (key == L"macKnown") {
        peer::GuardedPair pair;
        if (!ParseGuardedRow(value, pair)) return false;
        options.known.push_back(pair);
    } else if (key == L"macUnknown") {
        return ParseAnswerKind(value, options.unknown);
    }
    return true;
}

void MonitorMacSearch::SetOptions(const MacSearchOptions& options)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_options = options;
}

MacSearchOptions MonitorMacSearch::Options() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_options;
}

bool MonitorMacSearch::Request(HWND host, const std::vector<uint8_t>& payload)
{
    peer::MacSearchRequest request;
    if (!host || !peer::ReadMacSearchRequest(payload.data(), payload.size(), request)) return false;
    const MacSearchOptions options = Options();
    Pending pending;
    pending.target = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.answerWindow));
    pending.answer = AnswerMacSearch(options, request.ip);
    if (pending.answer.kind == MacSearchAnswer::kSilent) return false;
    pending.timer = m_nextTimer++;
    if (!::SetTimer(host, pending.timer, options.delayMs, nullptr)) return false;
    m_pending.push_back(pending);
    return true;
}

bool MonitorMacSearch::OnTimer(HWND host, UINT_PTR timerId)
{
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].timer != timerId) continue;
        ::KillTimer(host, timerId);
        const Pending pending = m_pending[i];
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        SendAnswer(pending);
        return true;
    }
    return false;
}

void MonitorMacSearch::SendAnswer(const Pending& pending)
{
    if (!::IsWindow(pending.target)) return;
    peer::GuardedPair pair = {};
    std::vector<uint8_t> bytes;
    COPYDATASTRUCT block = {};
    switch (pending.answer.kind) {
    case MacSearchAnswer::kFound:
        pair = pending.answer.pair;
        [[fallthrough]];
    case MacSearchAnswer::kNotFound:
        bytes = peer::PairBytes(pair);
        block.dwData = peer::kDataMacFound;
        block.cbData = static_cast<DWORD>(bytes.size());
        block.lpData = bytes.data();
        break;
    case MacSearchAnswer::kFailed:
        block.dwData = peer::kDataMacSearchFailed;
        break;
    case MacSearchAnswer::kSilent:
        return;
    }
    DWORD_PTR reply = 0;
    ::SendMessageTimeoutW(pending.target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block),
                          SMTO_BLOCK, kAnswerTimeoutMs, &reply);
}
