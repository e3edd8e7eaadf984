// Facts about the computer's own connection that decide what the page
// shows: its IPv4 addresses, the configured DNS server inside the local
// network, and whether it is online through a dial-up or a 3G connection.
// Each query asks the system afresh; nothing is cached. The system calls
// sit behind NetworkSystem so that the logic can also be fed chosen
// adapters, DNS servers and connections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum ConnectionKind : int {
    kConnectionNone = 0,
    kConnectionDialUp = 1,
    kConnection3G = 2,
};

// The state of a remote-access connection that counts as connected.
constexpr uint32_t kRasStateConnected = 0x2000;

// The system calls behind the queries. Each returns false when the call is
// missing or fails.
class NetworkSystem {
public:
    virtual ~NetworkSystem() = default;

    // The local host name resolved by the sockets interface: its IPv4
    // addresses in network byte order, in the order given.
    virtual bool LocalHostAddresses(std::vector<uint32_t>& addresses) = 0;
    // The dotted texts of the configured DNS servers, in list order.
    virtual bool DnsServers(std::vector<std::string>& servers) = 0;
    // The monitor window's reply to the connection-kind query; false when
    // there is no such window or it did not answer in time.
    virtual bool QueryHostConnection(uintptr_t& reply) = 0;
    // The handles of the active remote-access connections, in order.
    virtual bool RemoteAccessConnections(std::vector<uintptr_t>& connections) = 0;
    // The state of one of them.
    virtual bool RemoteAccessState(uintptr_t connection, uint32_t& state) = 0;
};

// How the computer's network asks the monitor's window for the connection
// kind; the caller that holds the link to the monitor gives it. The reply,
// false when there is no such window or it did not answer in time.
using HostConnectionQuery = std::function<bool(uintptr_t& reply)>;

// Sockets, the IP helper interface and the remote-access interface of this
// computer, and the monitor's window through queryHost (with none, no
// monitor answers).
class SystemNetwork final : public NetworkSystem {
public:
    explicit SystemNetwork(HostConnectionQuery queryHost) : m_queryHost(std::move(queryHost)) {}

    bool LocalHostAddresses(std::vector<uint32_t>& addresses) override;
    bool DnsServers(std::vector<std::string>& servers) override;
    bool QueryHostConnection(uintptr_t& reply) override;
    bool RemoteAccessConnections(std::vector<uintptr_t>& connections) override;
    bool RemoteAccessState(uintptr_t connection, uint32_t& state) override;

private:
    HostConnectionQuery m_queryHost;
};

// The forms without a system ask this computer; none of them asks the monitor.

// The computer's IPv4 addresses; false (and an empty list) when the host
// name cannot be resolved.
bool GetLocalAddresses(std::vector<uint32_t>& addresses);
bool GetLocalAddresses(NetworkSystem& system, std::vector<uint32_t>& addresses);

// Each query without a NetworkSystem asks this computer's (SystemNetwork).

// Whether a dotted address text shares the first three octets with one of
// the computer's addresses. False for null or empty text and when the
// computer's addresses cannot be found.
bool IsLocalNetworkAddress(const char* text);
bool IsLocalNetworkAddress(NetworkSystem& system, const char* text);

// The first configured DNS server inside the local network; empty when
// there is none or the network parameters cannot be read.
std::wstring GetLanDnsServer();
std::wstring GetLanDnsServer(NetworkSystem& system);

// The computer's first IPv4 address as text; empty when it has none.
std::wstring GetLocalIpText();
std::wstring GetLocalIpText(NetworkSystem& system);

// kConnection3G when the monitor reports a 3G connection, else
// kConnectionDialUp when a remote-access connection is connected, else
// kConnectionNone (also when any call fails). Blocks as long as the
// system's monitor query may (kConnectionQueryTimeoutMs of the host link),
// plus the remote-access calls.
int GetConnectionKind(NetworkSystem& system);
