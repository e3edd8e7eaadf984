#include "settings/NetworkQueries.h"

// The sockets header must come before windows.h.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <ras.h>
#include <raserror.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "system/SystemLibrary.h"
#include "settings/AddressText.h"

static_assert(kRasStateConnected == RASCS_Connected, "the connected state of the RAS interface");

namespace {

constexpr size_t kHostNameRoom = 256;      // bytes for the local host name
constexpr wchar_t kRasLibrary[] = L"rasapi32.dll";

// Sockets are started once for the process on first use and stay started:
// queries run at every refresh, and the library must not be stopped from
// the DLL's detach. A failed start is tried again at the next query.
bool WinsockStarted()
{
    static std::mutex lock;
    static bool started = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!started) {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    return started;
}

// The remote-access interface, loaded by full path from the system folder
// on first use and kept; a computer without it has no remote-access
// connections.
struct RasApi {
    using EnumConnectionsFn = DWORD(WINAPI*)(LPRASCONNW, LPDWORD, LPDWORD);
    using GetConnectStatusFn = DWORD(WINAPI*)(HRASCONN, LPRASCONNSTATUSW);
    EnumConnectionsFn enumConnections = nullptr;
    GetConnectStatusFn getConnectStatus = nullptr;
};

template <typename Fn>
Fn Entry(HMODULE library, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

RasApi LoadRasApi()
{
    RasApi api;
    HMODULE library = LoadSystemLibrary(kRasLibrary);
    if (!library) return api;
    api.enumConnections = Entry<RasApi::EnumConnectionsFn>(library, "RasEnumConnectionsW");
    api.getConnectStatus = Entry<RasApi::GetConnectStatusFn>(library, "RasGetConnectStatusW");
    if (!api.enumConnections || !api.getConnectStatus) api = RasApi();
    return api;
}

const RasApi& Ras()
{
    static const RasApi api = LoadRasApi();
    return api;
}

}  // namespace

bool SystemNetwork::LocalHostAddresses(std::vector<uint32_t>& addresses)
{
    addresses.clear();
    if (!WinsockStarted()) return false;
    char name[kHostNameRoom] = {};
    if (gethostname(name, sizeof name) != 0) return false;
    name[sizeof name - 1] = '\0';
    const hostent* host = gethostbyname(name);
    if (!host) return false;
    if (host->h_addrtype == AF_INET && host->h_length == sizeof(uint32_t) && host->h_addr_list) {
        for (char** entry = host->h_addr_list; *entry; ++entry) {
            uint32_t address = 0;
            std::memcpy(&address, *entry, sizeof address);
            addresses.push_back(address);
        }
    }
    return true;
}

bool SystemNetwork::DnsServers(std::vector<std::string>& servers)
{
    servers.clear();
    try {
        // First the fixed structure alone, then once the size asked for.
        ULONG size = sizeof(FIXED_INFO);
        std::vector<uint8_t> buffer(size);
        DWORD result = GetNetworkParams(reinterpret_cast<FIXED_INFO*>(buffer.data()), &size);
        if (result == ERROR_BUFFER_OVERFLOW) {
            buffer.assign(std::max<size_t>(size, sizeof(FIXED_INFO)), 0);
            size = static_cast<ULONG>(buffer.size());
            result = GetNetworkParams(reinterpret_cast<FIXED_INFO*>(buffer.data()), &size);
        }
        if (result != ERROR_SUCCESS) return false;
        const auto* info = reinterpret_cast<const FIXED_INFO*>(buffer.data());
        for (const IP_ADDR_STRING* entry = &info->DnsServerList; entry; entry = entry->Next) {
            const char* text = entry->IpAddress.String;
            const size_t length = strnlen(text, sizeof entry->IpAddress.String);
            if (length) servers.emplace_back(text, length);
        }
        return true;
    } catch (const std::bad_alloc&) {
        servers.clear();
        return false;
    }
}

bool SystemNetwork::QueryHostConnection(uintptr_t& reply)
{
    return m_queryHost && m_queryHost(reply);
}

bool SystemNetwork::RemoteAccessConnections(std::vector<uintptr_t>& connections)
{
    connections.clear();
    const RasApi& ras = Ras();
    if (!ras.enumConnections) return false;
    try {
        // Asked without a buffer, the interface says how much it needs;
        // with no connection it answers at once.
        DWORD bytes = 0, count = 0;
        DWORD result = ras.enumConnections(nullptr, &bytes, &count);
        if (result == ERROR_SUCCESS) return true;
        if (result != ERROR_BUFFER_TOO_SMALL || bytes < sizeof(RASCONNW)) return false;

        std::vector<RASCONNW> entries((bytes + sizeof(RASCONNW) - 1) / sizeof(RASCONNW));
        entries[0].dwSize = sizeof(RASCONNW);
        bytes = static_cast<DWORD>(entries.size() * sizeof(RASCONNW));
        count = 0;
        if (ras.enumConnections(entries.data(), &bytes, &count) != ERROR_SUCCESS) return false;
        count = std::min<DWORD>(count, static_cast<DWORD>(entries.size()));
        for (DWORD i = 0; i < count; ++i)
            connections.push_back(reinterpret_cast<uintptr_t>(entries[i].hrasconn));
        return true;
    } catch (const std::bad_alloc&) {
        connections.clear();
        return false;
    }
}

bool SystemNetwork::RemoteAccessState(uintptr_t connection, uint32_t& state)
{
    const RasApi& ras = Ras();
    if (!ras.getConnectStatus) return false;
    RASCONNSTATUSW status = {};
    status.dwSize = sizeof status;
    if (ras.getConnectStatus(reinterpret_cast<HRASCONN>(connection), &status) != ERROR_SUCCESS)
        return false;
    state = static_cast<uint32_t>(status.rasconnstate);
    return true;
}

namespace {

// The dotted text of an address in the narrow form the prefix test takes;
// it holds only digits and dots.
std::string NarrowIpText(uint32_t address)
{
    const std::wstring wide = FormatIpAddress(address);
    return std::string(wide.begin(), wide.end());
}

// The system's address texts are ASCII; anything else would be a byte of
// the ANSI code page, kept as its own value rather than sign-extended.
std::wstring WidenAscii(const std::string& text)
{
    std::wstring wide;
    for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

bool SharesNetworkWithAny(const std::vector<uint32_t>& addresses, const char* text)
{
    for (uint32_t address : addresses)
        if (SharesAddressPrefix(NarrowIpText(address).c_str(), text)) return true;
    return false;
}

}  // namespace

bool GetLocalAddresses(NetworkSystem& system, std::vector<uint32_t>& addresses)
{
    addresses.clear();
    if (system.LocalHostAddresses(addresses)) return true;
    addresses.clear();
    return false;
}

bool GetLocalAddresses(std::vector<uint32_t>& addresses)
{
    SystemNetwork computer(nullptr);  // the computer alone: never asks the monitor
    return GetLocalAddresses(computer, addresses);
}

bool IsLocalNetworkAddress(NetworkSystem& system, const char* text)
{
    if (!text || !*text) return false;
    std::vector<uint32_t> addresses;
    return GetLocalAddresses(system, addresses) && SharesNetworkWithAny(addresses, text);
}

bool IsLocalNetworkAddress(const char* text)
{
    SystemNetwork computer(nullptr);  // the computer alone: never asks the monitor
    return IsLocalNetworkAddress(computer, text);
}

std::wstring GetLanDnsServer(NetworkSystem& system)
{
    std::vector<std::string> servers;
    if (!system.DnsServers(servers) || servers.empty()) return std::wstring();
    // The computer's addresses once for the whole list.
    std::vector<uint32_t> addresses;
    if (!GetLocalAddresses(system, addresses)) return std::wstring();
    for (const std::string& server : servers) {
        if (!server.empty() && SharesNetworkWithAny(addresses, server.c_str()))
            return WidenAscii(server);
    }
    return std::wstring();
}

std::wstring GetLanDnsServer()
{
    SystemNetwork computer(nullptr);  // the computer alone: never asks the monitor
    return GetLanDnsServer(computer);
}

std::wstring GetLocalIpText(NetworkSystem& system)
{
    std::vector<uint32_t> addresses;
    if (!GetLocalAddresses(system, addresses) || addresses.empty()) return std::wstring();
    return FormatIpAddress(addresses.front());
}

std::wstring GetLocalIpText()
{
    SystemNetwork computer(nullptr);  // the computer alone: never asks the monitor
    return GetLocalIpText(computer);
}

int GetConnectionKind(NetworkSystem& system)
{
    uintptr_t reply = 0;
    if (system.QueryHostConnection(reply) && reply != 0) return kConnection3G;

    std::vector<uintptr_t> connections;
    if (!system.RemoteAccessConnections(connections)) return kConnectionNone;
    for (uintptr_t connection : connections) {
        uint32_t state = 0;
        if (system.RemoteAccessState(connection, state) && state == kRasStateConnected)
            return kConnectionDialUp;
    }
    return kConnectionNone;
}

