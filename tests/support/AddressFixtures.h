// Gateway, DNS and binding records used by the settings tests, each with
// distinct bytes so that a field read from the wrong place shows.
#pragma once

#include <cstdint>
#include <cstring>

#include "settings/ProtectionSettings.h"

namespace fixtures {

// An IPv4 address in network byte order from its four octets.
inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

inline const GuardedAddressRecord kGateway = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {0, 0}, Ip(192, 168, 1, 1)};
inline const GuardedAddressRecord kDns = {{0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}, {0, 0}, Ip(10, 0, 0, 1)};
inline const GuardedAddressRecord kOther = {{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54}, {0, 0}, Ip(172, 16, 5, 4)};
inline const BindStatusRecord kBinding = {{0x00, 0x0C, 0x29, 0x11, 0x22, 0x33}, {0, 0}, Ip(192, 168, 1, 7),
                                          {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {0, 0}, Ip(192, 168, 1, 1)};

}  // namespace fixtures
