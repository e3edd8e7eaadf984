// A computer's network as a test chooses it, behind the connection queries:
// the host name's addresses, the DNS servers, the monitor's reply and the
// remote-access connections, each call failing where told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/NetworkQueries.h"

namespace uitest {

// What a failing RemoteAccessState is given in rasStates.
constexpr uint32_t kRasStatusFails = 0xFFFFFFFF;

class FakeNetwork : public NetworkSystem {
public:
    bool resolves = true;
    std::vector<uint32_t> addresses;
    bool paramsRead = true;
    std::vector<std::string> dnsServers;
    bool hostAnswers = false;
    uintptr_t hostReply = 0;
    bool rasEnumerates = true;
    std::vector<uint32_t> rasStates;  // one state per connection, in order
    int resolveCount = 0;

    bool LocalHostAddresses(std::vector<uint32_t>& out) override
    {
        ++resolveCount;
        if (!resolves) {
            out = {0x09090909};  // a failing call may leave anything behind
            return false;
        }
        out = addresses;
        return true;
    }
    bool DnsServers(std::vector<std::string>& out) override
    {
        out = dnsServers;
        return paramsRead;
    }
    bool QueryHostConnection(uintptr_t& reply) override
    {
        if (hostAnswers) reply = hostReply;
        return hostAnswers;
    }
    bool RemoteAccessConnections(std::vector<uintptr_t>& connections) override
    {
        connections.clear();
        for (size_t i = 0; i < rasStates.size(); ++i) connections.push_back(100 + i);
        return rasEnumerates;
    }
    bool RemoteAccessState(uintptr_t connection, uint32_t& state) override
    {
        const uint32_t s = rasStates.at(connection - 100);
        if (s == kRasStatusFails) return false;
        state = s;
        return true;
    }
};

}  // namespace uitest
