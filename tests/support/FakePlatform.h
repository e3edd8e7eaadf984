// A platform chosen by the test: Windows of either word size and any
// version (by default the rig's own word size and version 10.0), whose
// restart is only counted.
#pragma once

#include <cstdint>

#include "system/SystemServices.h"

namespace uitest {

class FakePlatform final : public PlatformSystem {
public:
    explicit FakePlatform(uint32_t majorVersion = 10, uint32_t minorVersion = 0,
                          bool windowsIs64Bit = ::Is64BitWindows())
        : is64Bit(windowsIs64Bit), major(majorVersion), minor(minorVersion)
    {
    }

    bool Is64BitWindows() override
    {
        ++questions;
        return is64Bit;
    }
    bool WindowsVersion(uint32_t& majorOut, uint32_t& minorOut) override
    {
        ++questions;
        majorOut = major;
        minorOut = minor;
        return true;
    }
    void RestartWindows() override { ++restarts; }

    bool is64Bit;
    uint32_t major, minor;
    int questions = 0;  // facts asked
    int restarts = 0;   // restarts asked for
};

}  // namespace uitest
