// Texts of the main page that are not taken from the string table: the
// labels of its own controls and the lines it formats.
#pragma once

// Buttons.
constexpr wchar_t kTextCancel[] = L"取消";
constexpr wchar_t kTextAllOn[] = L"一键打开";
constexpr wchar_t kTextBindManual[] = L"手动绑定";
constexpr wchar_t kTextRetryAfterReboot[] = L"重启后重试";
constexpr wchar_t kTextRebootComputer[] = L"重启电脑";
constexpr wchar_t kTextCancelInstall[] = L"取消安装";
constexpr wchar_t kTextCancelUpgrade[] = L"取消升级";

// Links.
constexpr wchar_t kTextBindDetail[] = L"详情";
constexpr wchar_t kTextBindDetailManual[] = L"详情/设置";
constexpr wchar_t kTextSwitchToManualBind[] = L"切换到手动绑定";
constexpr wchar_t kTextSwitchToAutoBind[] = L"切换到自动绑定";
constexpr wchar_t kTextDefenceAlwaysOn[] = L"防御方式：始终启用 | 防御速度 %d 个/秒";
constexpr wchar_t kTextDefenceStrong[] = L"防御方式：强力防御";
constexpr wchar_t kTextDefenceAutomatic[] = L"防御方式：自动防御";

// The line under the network picture.
constexpr wchar_t kTextInternetIp[] = L"上网IP：%ls";
constexpr wchar_t kTextProtectedRouter[] = L"保护中的上网路由器：%ls";
constexpr wchar_t kTextProtectedRouters[] = L"正在保护 %d 个上网路由器";
constexpr wchar_t kTextNoProtectedRouter[] = L"保护中的上网路由器：-";
constexpr wchar_t kTextFindingRouter[] = L"保护中的上网路由器：自动获取中...";

// The question before LAN stealth is switched on with automatic binding.
constexpr wchar_t kTextStealthQuestion[] = L"请确认是否继续开启局域网隐身功能？";
constexpr wchar_t kTextStealthDetail[] =
    L"开启局域网隐身后，将无法查看网络邻居，无法使用 FTP、共享打印机等设备。";
