// The settings record itself, free of window code: its defaults and its
// tables. The reading of the file is in ProtectionSettings.cpp.
#include <utility>

#include "settings/ProtectionSettings.h"

ProtectionSettings::ProtectionSettings(std::wstring filePath, SettingsWriteRequest askToWrite)
    : FilePath(std::move(filePath)), AskToWrite(std::move(askToWrite))
{
}

ProtectionSettings::~ProtectionSettings()
{
    ReleaseTables();
}

void ProtectionSettings::ReleaseTables()
{
    IPMACData.reset();
    IPBindData.reset();
}
