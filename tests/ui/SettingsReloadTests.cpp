// Reloading the settings: HostCommand 101 first, so that the monitor
// writes the file, then the read. The monitor stand-in writes the file only
// when it receives 101, so values from the file prove that the read came
// after the command.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Staging.h"
#include "frame/HostLink.h"
#include "protocol/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "settings/ProtectionSettings.h"

using namespace uitest;

namespace {

ReceivedMessage WriteSettingsCommand()
{
    ReceivedMessage m = {};
    m.message = kMsgHostCommand;
    m.wParam = kCmdWriteSettings;
    return m;
}

TEST(SettingsReload, AsksTheMonitorToWriteTheFileBeforeEveryRead)
{
    StagedTree tree;
    const std::wstring path = tree.Ostrel() + L"param.ini";
    MonitorWindow::Options options;
    options.settingsFile = path;
    options.settings.AutoARP = 0;
    options.settings.ActiveDefenseSpeed = 20;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));

    MonitorHostLink link;
    ProtectionSettings settings(path, [&link] { link.AskToWriteSettings(); });
    EXPECT_TRUE(ReloadProtectionSettings(settings));
    EXPECT_EQ(0, settings.AutoARP);
    EXPECT_EQ(20, settings.ActiveDefenseSpeed);

    // The monitor's state changes; the next reload shows the new file.
    MonitorSettings changed = monitor.Settings();
    changed.AutoARP = 1;
    changed.HideMod = 1;
    changed.ActiveDefenseSpeed = 5;
    monitor.SetSettings(changed);
    EXPECT_TRUE(ReloadProtectionSettings(settings));
    EXPECT_EQ(1, settings.AutoARP);
    EXPECT_EQ(1, settings.HideMod);
    EXPECT_EQ(5, settings.ActiveDefenseSpeed);

    EXPECT_EQ((MessageSequence{WriteSettingsCommand(), WriteSettingsCommand()}), monitor.Received());
}

// A plain read is only a read: the monitor hears nothing.
TEST(SettingsReload, ReadingAloneSendsNothing)
{
    StagedTree tree;
    const std::wstring path = tree.Ostrel() + L"param.ini";
    ASSERT_TRUE(tree.WriteText(path, L"[Param]\r\nHideMod=1\r\n"));
    MonitorThread monitor;
    ASSERT_NE(nullptr, monitor.Host());

    ProtectionSettings settings(path);
    EXPECT_TRUE(ReadProtectionSettings(settings));
    EXPECT_EQ(1, settings.HideMod);
    EXPECT_TRUE(monitor.Received().empty());
}

// Without a monitor (and without a tray program to start) the file that
// is there is still read.
TEST(SettingsReload, AMissingMonitorDoesNotStopTheRead)
{
    ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr));
    StagedTree tree;
    const std::wstring path = tree.Ostrel() + L"param.ini";
    ASSERT_TRUE(tree.WriteText(path, L"[Param]\r\nStateIPARP=0\r\nActiveDefenseType=2\r\n"));

    MonitorHostLink link;
    ProtectionSettings settings(path, [&link] { link.AskToWriteSettings(); });
    EXPECT_TRUE(ReloadProtectionSettings(settings));
    EXPECT_EQ(0, settings.StateIPARP);
    EXPECT_EQ(2, settings.ActiveDefenseType);
}

}  // namespace
