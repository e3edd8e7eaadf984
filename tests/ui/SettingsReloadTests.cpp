// Reloading the settings: HostCommand 101 first, so that the monitor
// writes the file, then the read. The stand-in monitor here writes the
// file only when it receives 101, so values from the file prove that the
// read came after the command.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "SettingsTestHost.h"
#include "Staging.h"
#include "frame/HostCommands.h"
#include "settings/ProtectionSettings.h"

using namespace uitest;

namespace {

const HostMessage kWriteSettings = {kMsgHostCommand, kCmdWriteSettings, 0};

TEST(SettingsReload, AsksTheMonitorToWriteTheFileBeforeEveryRead)
{
    StagedTree tree;
    const std::wstring path = tree.Ostrel() + L"param.ini";
    std::wstring fileText = L"[Param]\r\nAutoARP=0\r\nActiveDefenseSpeed=20\r\n";
    int writes = 0;
    SettingsTestHost::Options options;
    options.onWriteSettings = [&] {
        ++writes;
        tree.WriteText(path, fileText);
    };
    SettingsTestHost host(options);
    ASSERT_NE(nullptr, host.Host());
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));

    ProtectionSettings settings(path);
    EXPECT_TRUE(ReloadProtectionSettings(settings));
    EXPECT_EQ(1, writes);
    EXPECT_EQ(0, settings.AutoARP);
    EXPECT_EQ(20, settings.ActiveDefenseSpeed);

    // The monitor's state changes; the next reload shows the new file.
    fileText = L"[Param]\r\nAutoARP=1\r\nHideMod=1\r\n";
    EXPECT_TRUE(ReloadProtectionSettings(settings));
    EXPECT_EQ(2, writes);
    EXPECT_EQ(1, settings.AutoARP);
    EXPECT_EQ(1, settings.HideMod);
    EXPECT_EQ(5, settings.ActiveDefenseSpeed);

    EXPECT_EQ((std::vector<HostMessage>{kWriteSettings, kWriteSettings}), host.Received());
}

// A plain read is only a read: the monitor hears nothing.
TEST(SettingsReload, ReadingAloneSendsNothing)
{
    StagedTree tree;
    const std::wstring path = tree.Ostrel() + L"param.ini";
    ASSERT_TRUE(tree.WriteText(path, L"[Param]\r\nHideMod=1\r\n"));
    SettingsTestHost host(SettingsTestHost::Options{});
    ASSERT_NE(nullptr, host.Host());

    ProtectionSettings settings(path);
    EXPECT_TRUE(ReadProtectionSettings(settings));
    EXPECT_EQ(1, settings.HideMod);
    EXPECT_TRUE(host.Received().empty());
}

// Without a monitor (and without a tray program to start) the file that
// is there is still read.
TEST(SettingsReload, AMissingMonitorDoesNotStopTheRead)
{
    ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr));
    StagedTree tree;
    const std::wstring path = tree.Ostrel() + L"param.ini";
    ASSERT_TRUE(tree.WriteText(path, L"[Param]\r\nStateIPARP=0\r\nActiveDefenseType=2\r\n"));

    ProtectionSettings settings(path);
    EXPECT_TRUE(ReloadProtectionSettings(settings));
    EXPECT_EQ(0, settings.StateIPARP);
    EXPECT_EQ(2, settings.ActiveDefenseType);
}

}  // namespace
