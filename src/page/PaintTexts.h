// Texts that the main page paints itself: headlines, explanations, row
// labels, the network picture's labels, the side panel and the step bar.
// Where a view has an upgrade variant it is the second of a pair.
#pragma once

// Supplies the fixed Chinese wording for the painted views as compile-time constants. Where
// enabling and upgrading need different words, a pair holds both and For picks one by the caller's
// flag; the other texts read the same in either case. A pair stores only pointers to string
// literals, so nothing is allocated or freed. The order inside the braces matters: both members
// have the same type, so swapped texts would still compile. No text has a format placeholder, so
// each is complete as it stands.
struct TextPair {
    const wchar_t* normal;
    const wchar_t* upgrade;

    // For example, kTextStep3 gives "升级完成" when upgrading is true and "开启完成" when it is false.
    const wchar_t* For(bool upgrading) const { return upgrading ? upgrade : normal; }
};

// View 0, the introduction.
constexpr TextPair kTextIntroHeadline = {
    L"通过局域网上网，建议开启局域网防火墙，保护上网安全！",
    L"Norvak局域网防护强劲升级，免疫ARP攻击，保护您的上网安全！"};
constexpr TextPair kTextIntroTitle1 = {L"局域网易发生断网掉线攻击", L"隐身模式全面支持Win7系统"};
// Explains the title above it, and the two variants cover different subjects: dropped connections
// normally, stealth mode on upgrade. Title and body therefore need the same flag, or the text
// would not match its heading.
constexpr TextPair kTextIntroBody1 = {
    L"断网掉线攻击会造成局域网内频繁掉线、IP冲突等，使网络产生较大的延时，网速时快时慢，极其不稳定。",
    L"开启隐身模式后，不会遭受局域网攻击，但将无法访问共享打印机、网络邻居、FTP等局域网内资源，请根据需要适时开启。"};
constexpr TextPair kTextIntroTitle2 = {L"局域网易面临隐私泄漏、非法控制网络访问等安全风险",
                                       L"系统防护驱动大幅提高工作效率"};
constexpr TextPair kTextIntroBody2 = {
    L"局域网攻击会窃取个人隐私（聊天记录、照片等），盗取银行或聊天帐号，非法控制网络访问行为（如打不开某些网页，无法聊天，看不了视频）等。",
    L"内核驱动完善整合，安装更迅速，性能更稳定，丝毫不占用系统资源。"};
// Not a pair, because the wording speaks only of an upgrade.
constexpr wchar_t kTextIntroUpgradeTip[] =
    L"温馨提示：本次底层驱动升级过程中，会在几秒钟内无法联网，暂时影响您上网聊天、玩游戏、看电影，升级完成后会自动恢复。";

// View 1, the status line above the feature rows.
constexpr wchar_t kTextAutoBindFailed[] = L"自动绑定网关失败，建议您手动绑定!";
constexpr wchar_t kTextAllProtected[] = L"局域网防护已开启，正在保护您的上网安全!";
constexpr wchar_t kTextSomeFeaturesOff[] = L"部分局域网防护功能未开启，建议立即开启!";

// The feature rows.
constexpr wchar_t kTextRowAutoBind[] = L"自动绑定网关";
constexpr wchar_t kTextRowDefence[] = L"ARP主动防御";
constexpr wchar_t kTextRowIpConflict[] = L"IP冲突拦截";
constexpr wchar_t kTextRowOutgoing[] = L"对外ARP攻击拦截";
constexpr wchar_t kTextRowStealth[] = L"局域网隐身";
constexpr wchar_t kTextStealthNote1[] = L"不会遭受局域网攻击，开启后将无法查看网络邻居，无法使用";
// Finishes the sentence that kTextStealthNote1 breaks off after "无法使用", so the two must be
// reworded together and shown in this order.
constexpr wchar_t kTextStealthNote2[] = L"FTP、共享打印机等设备。";

// View 5.
constexpr wchar_t kTextNetworkSafe[] = L"当前网络处于安全状态，不会遭受局域网攻击。";

// The label of the network picture.
constexpr wchar_t kTextArpAttackBlocked[] = L"遭受ARP攻击，已拦截";
constexpr wchar_t kTextOutgoingAttackBlocked[] = L"发出ARP攻击，已拦截";
constexpr wchar_t kTextIpConflictBlocked[] = L"IP地址冲突，已拦截";
constexpr wchar_t kTextNetworkNormal[] = L"局域网内正常";
constexpr wchar_t kTextDialUp[] = L"拨号连接上网";
constexpr wchar_t kText3G[] = L"3G连接上网";
constexpr wchar_t kTextBoundManually[] = L"已手动绑定网关";
constexpr wchar_t kTextBoundAutomatically[] = L"已自动绑定网关";

// The side panel.
constexpr wchar_t kTextLogTitle[] = L"安全防护日志";
constexpr wchar_t kTextArpCount[] = L"ARP攻击包拦截数";
constexpr wchar_t kTextOutgoingCount[] = L"ARP对外攻击拦截";
// Same wording as kTextRowIpConflict but a separate constant, so changing one leaves the other as
// it was.
constexpr wchar_t kTextIpConflictCount[] = L"IP冲突拦截";
constexpr wchar_t kTextWhiteListTitle[] = L"白名单设置";
constexpr wchar_t kTextWhiteListNote[] =
    L"可以将电脑中的程序添加入白名单中，局域网防护将不再拦截，让您在局域网内上网更安心。";

// Views 2, 6 and 7.
constexpr TextPair kTextRestartHeadline = {
    L"局域网防火墙已开启，重启后将保护您局域网上网安全！",
    L"局域网防护已升级完成，重启电脑后将保护您的局域网上网安全！"};
constexpr wchar_t kTextRestartBody[] =
    L"局域网防火墙已帮您建立局域网内主动防御体系，重启电脑后将进一步优化系统内核层拦截和主动防御配置，可彻底解决局域网内ARP攻击等相关问题，扼杀Dos攻击源，从而保证通讯安全，保障网络通畅。";
constexpr wchar_t kTextUninstalledHeadline[] = L"上次卸载后未重启，请重启电脑后再继续开启局域网防护！";
constexpr wchar_t kTextUninstalledBody[] =
    L"局域网防护需要重启电脑后才能正常开启，开启后将帮您建立局域网内主动防御体系,彻底解决局域网内ARP攻击等问题，扼杀DoS攻击源，从而保证通讯安全，保障网络畅通。";
constexpr wchar_t kTextUpgradedHeadline[] = L"请重启电脑后再开启局域网防护！";
constexpr wchar_t kTextUpgradedBody[] =
    L"检测到您的系统已经升级，建议立即重启电脑，重启后将自动为您更新防火墙配置。";

// View 3.
constexpr TextPair kTextFailedHeadline = {L"局域网防火墙驱动安装失败，建议重启后重新安装！",
                                          L"局域网防护升级失败，建议您重启电脑后重新升级！"};
constexpr TextPair kTextFailedBody = {L"开启局域网防火墙后，将保护您的上网安全。",
                                      L"局域网防护升级后，将保护您的电脑上网安全，免疫ARP攻击。"};

// View 4.
constexpr TextPair kTextVerifying = {L"正在校验局域网防火墙开启状态，请稍候...",
                                     L"正在校验局域网防护升级状态，请稍候..."};
// The 30 seconds are part of the literal in both variants and do not follow any timeout in code.
constexpr TextPair kTextEnabling = {L"正在开启局域网防护，需要30秒时间，请稍候...",
                                    L"正在升级系统防护层驱动，预计需要30秒时间，请稍候..."};

// The three-step bar.
constexpr TextPair kTextStep1 = {L"开启局域网防火墙", L"升级局域网防护"};
constexpr TextPair kTextStep2 = {L"检验开启状态", L"校验升级状态"};
constexpr TextPair kTextStep3 = {L"开启完成", L"升级完成"};
