// Resource ids of the page module: dialogs, their controls, strings,
// bitmaps, PNG pictures and icons. Read by the resource compiler and by C++.
#pragma once

// Dialogs
#define IDD_MAINPAGE 1001        // the page, a child dialog
#define IDD_MESSAGEBOX 1002      // the page's own message box
#define IDD_ACTIVE_DEFENSE 1003  // 主动防御方式
#define IDD_WHITELIST 1004       // 程序白名单
#define IDD_WHITELIST_ADD 1005   // 添加程序白名单
#define IDD_VIEW_BIND 1007       // 本地IP绑定状态
#define IDD_IPMAC 1008           // 添加保护网关IP/MAC
#define IDD_IPMAC_ADD 1009       // 添加网关 / 添加DNS
#define IDD_LOG 1010             // 防护日志

// Controls of the page (dialog 1001)
#define IDC_BTN_ALL_ON 1074              // 一键打开
#define IDC_BTN_ENABLE 1075              // 立即开启
#define IDC_BTN_REBOOT 1076              // 立即重启
#define IDC_BTN_BIND_MANUAL 1077         // 手动绑定
#define IDC_LNK_BIND_MODE 1079           // 切换到手动绑定 / 切换到自动绑定
#define IDC_LNK_LOG 1080                 // 查看详细日志
#define IDC_LNK_DEFENCE_MODE 1081        // 防御方式：...
#define IDC_LNK_BIND_DETAIL 1082         // 详情 / 详情/设置
#define IDC_BTN_CANCEL_ENABLE 1502       // 取消
#define IDC_SW_AUTO_BIND 1503            // automatic gateway binding
#define IDC_SW_DEFENCE 1504              // ARP active defence
#define IDC_SW_IP_CONFLICT 1505          // IP conflict interception
#define IDC_SW_OUTGOING 1506             // outgoing ARP attack interception
#define IDC_BTN_RETRY_AFTER_REBOOT 1507  // 重启后重试 / 重启电脑
#define IDC_BTN_CANCEL_INSTALL 1508      // 取消安装 / 取消升级
#define IDC_SW_STEALTH 1509              // LAN stealth
#define IDC_LNK_WHITELIST 1617           // 设置白名单

// Controls of the popups (dialogs 1002 to 1010)
#define IDC_LIST 1077               // the owner-drawn report list of a popup
#define IDC_BTN_ADD_DNS 1078        // 添加DNS
#define IDC_BTN_REFRESH 1080        // 刷新 (log)
#define IDC_BTN_CLEAR_LOG 1081      // 清空所有日志 (log)
#define IDC_BTN_CLOSE 1501          // the caption's close button
#define IDC_BTN_CANCEL 1502         // the second button: 取消 and the like
#define IDC_BTN_OK 1503             // the first button: 确定 and the like
#define IDC_RADIO_AUTO 1603         // 自动防御
#define IDC_RADIO_ALWAYS 1604       // 始终启用    防御速度
#define IDC_RADIO_STRONG 1605       // 强力防御
#define IDC_EDIT_SPEED 1612         // active-defence speed, 1..50
#define IDC_BTN_ADD 1712            // 添加 (whitelist), 添加网关 (guarded list)
#define IDC_BTN_DELETE 1713         // 删除
#define IDC_BTN_BROWSE 1714         // 浏览
#define IDC_EDIT_PATH 1715          // program path
#define IDC_EDIT_DESCRIPTION 1716   // program description
#define IDC_IPADDRESS 1802          // IPv4 address control
#define IDC_EDIT_MAC 1803           // MAC address
#define IDC_BTN_LOOKUP_MAC 1804     // 自动获取
#define IDC_BTN_LOOKUP_PAIR 1805    // 获取网关IP/MAC / 获取DNS-IP/MAC

// Icons
#define IDI_POPUP 128    // window icon of the popups
#define IDI_PROGRAM 151  // a program whose own icon cannot be read

// Bitmaps (8 bits per pixel with a palette)
#define IDB_SWITCH_ON 5004          // 228 x 22, 3 frames of 76
#define IDB_SWITCH_OFF 5005         // 228 x 22, 3 frames of 76
#define IDB_BUTTON_60 5009          // 240 x 24, 4 frames of 60
#define IDB_BUTTON_85 5010          // 340 x 24, 4 frames of 85
#define IDB_BUTTON_120 5011         // 480 x 24, 4 frames of 120
#define IDB_LARGE_ENABLE 5012       // 510 x 51, 3 frames of 170, 立即开启
#define IDB_LARGE_UPGRADE 5013      // 510 x 51, 3 frames of 170, 立即升级
#define IDB_LARGE_RESTART 5014      // 510 x 51, 3 frames of 170, 立即重启
#define IDB_GREEN_BUTTON 5015       // 376 x 29, 4 frames of 94
#define IDB_PANEL 5016              // 5 x 168, margins 2, 150, 1, 10
#define IDB_SIDE_PANEL 5017         // 7 x 168, margins 2, 150, 1, 10
#define IDB_PILL_GREEN 5019         // 30 x 21, margins 10, 0, 10, 0
#define IDB_PILL_ORANGE 5020        // 30 x 21, margins 10, 0, 10, 0
#define IDB_STEP_HIGHLIGHT 5021     // 26 x 24, margins 10, 0, 10, 0
#define IDB_PICTURE_FRAME 5022      // 38 x 180, margins 15, 0, 15, 0
#define IDB_CLOSE_BUTTON 5023       // 188 x 22, 4 frames of 47
#define IDB_CHECK_BOXES 5025        // 104 x 13, 8 frames of 13, magenta transparent
#define IDB_BAR_TRACK 5026          // 18 x 15, margins 5, 0, 5, 0
#define IDB_BAR_FILL 5027           // 71 x 15, margins 5, 0, 5, 0
#define IDB_LIST_HEADER 5101        // 4 x 21
#define IDB_SORT_ARROWS 5103        // 14 x 5, 2 frames of 7
#define IDB_LIST_ROW 5104           // 5 x 63
#define IDB_LIST_ROW_SELECTED 5105  // 5 x 63
#define IDB_POPUP_FRAME 5111        // 70 x 222

// PNG pictures (resource type "PNG"; palette PNGs with a transparency chunk)
#define IDR_PNG_FEATURE_ICONS 6001    // 160 x 32, 5 frames of 32
#define IDR_PNG_COMPUTER 6002         // 192 x 64, 3 frames of 64
#define IDR_PNG_ROUTER 6003           // 192 x 64, 3 frames of 64
#define IDR_PNG_LINK_GLYPHS 6004      // 72 x 12, 6 frames of 12
#define IDR_PNG_TITLE_PLATE 6007      // 102 x 27
#define IDR_PNG_NETWORK_DIAGRAM 6008  // 269 x 225
#define IDR_PNG_DIGITS 6009           // 110 x 13, 11 frames of 10
#define IDR_PNG_STEP_NUMBERS 6010     // 54 x 27, 2 frames of 27
#define IDR_PNG_CHEVRON 6011          // 9 x 9
#define IDR_PNG_MESSAGE_ICONS 6012    // 205 x 40, 5 frames of 41

// Strings
#define IDS_PRODUCT_NAME 40000                // title of every message box
#define IDS_CLOSE 50010                       // tooltip of the close button
#define IDS_GATEWAY_SUFFIX 50102
#define IDS_BAD_DEFENCE_SPEED 50106
#define IDS_BAD_DEFENCE_SPEED_DETAIL 50107
#define IDS_BAD_PROGRAM_PATH 50108
#define IDS_BAD_PROGRAM_PATH_DETAIL 50109
#define IDS_PROGRAM_LISTED 50110
#define IDS_PROGRAM_LISTED_DETAIL 50111
#define IDS_BAD_ADDRESS 50112
#define IDS_BAD_ADDRESS_DETAIL 50113
#define IDS_GATEWAY_MAC_FAILED 50114
#define IDS_GATEWAY_MAC_FAILED_DETAIL 50115
#define IDS_GATEWAY_PAIR_FAILED 50116
#define IDS_GATEWAY_PAIR_FAILED_DETAIL 50117
#define IDS_NO_LOOKUP_ADDRESS 50118
#define IDS_NO_LOOKUP_ADDRESS_DETAIL 50119
#define IDS_LOOKING_UP_MAC 50120
#define IDS_LOOKING_UP_MAC_DETAIL 50121
#define IDS_DNS_NOT_LOCAL 50122
#define IDS_DNS_NOT_LOCAL_DETAIL 50123
#define IDS_DNS_ADDRESS_FAILED 50124
#define IDS_DNS_ADDRESS_FAILED_DETAIL 50125
#define IDS_ADDRESS_LISTED 50126
#define IDS_ADDRESS_LISTED_DETAIL 50127
#define IDS_CLEAR_LOG_QUESTION 50128
#define IDS_CLEAR_LOG_QUESTION_DETAIL 50129
#define IDS_CLEAR_LOG_FAILED 50130
#define IDS_CLEAR_LOG_FAILED_DETAIL 50131
#define IDS_INSTALLED_RESTART 50134
#define IDS_INSTALLED_RESTART_DETAIL 50135
#define IDS_BIND_MANUALLY 50136
#define IDS_BIND_MANUALLY_DETAIL 50137
#define IDS_CHECK_MANUAL_GATEWAY 50138
#define IDS_CHECK_MANUAL_GATEWAY_DETAIL 50139
#define IDS_UNINSTALLED_RESTART 50140
#define IDS_UNINSTALLED_RESTART_DETAIL 50141
#define IDS_BRIEFLY_OFFLINE 50142
#define IDS_BRIEFLY_OFFLINE_DETAIL 50143
#define IDS_DNS_MAC_FAILED 50144
#define IDS_DNS_MAC_FAILED_DETAIL 50145
#define IDS_DNS_PAIR_FAILED 50146
#define IDS_DNS_PAIR_FAILED_DETAIL 50147
#define IDS_WHITELIST_CAPTION 50201
#define IDS_WHITELIST_COL_TIME 50202
#define IDS_WHITELIST_COL_PROGRAM 50203
#define IDS_WHITELIST_COL_DESCRIPTION 50204
#define IDS_WHITELIST_ADD_CAPTION 50211
#define IDS_WHITELIST_ADD_PROMPT 50212
#define IDS_WHITELIST_ADD_PATH 50213
#define IDS_WHITELIST_ADD_DESCRIPTION 50214
#define IDS_EXE_FILTER 50215
#define IDS_VIEW_BIND_CAPTION 50301
#define IDS_VIEW_BIND_SUMMARY 50302            // has one %d, the adapter count
#define IDS_VIEW_BIND_COL_LOCAL_IP 50303
#define IDS_VIEW_BIND_COL_LOCAL_MAC 50304
#define IDS_VIEW_BIND_COL_GATEWAY_IP 50305
#define IDS_VIEW_BIND_COL_GATEWAY_MAC 50306
#define IDS_IPMAC_CAPTION 50401
#define IDS_IPMAC_SUMMARY 50402
#define IDS_IPMAC_COL_IP 50403
#define IDS_IPMAC_COL_MAC 50404
#define IDS_IPMAC_ADD_GATEWAY_CAPTION 50411
#define IDS_IPMAC_ADD_DNS_CAPTION 50412
#define IDS_IPMAC_ADD_PROMPT 50413
#define IDS_IPMAC_ADD_GATEWAY_IP 50414
#define IDS_IPMAC_ADD_GATEWAY_MAC 50415
#define IDS_IPMAC_ADD_DNS_IP 50416
#define IDS_IPMAC_ADD_DNS_MAC 50417
#define IDS_IPMAC_ADD_MAC_FORMAT 50418
#define IDS_IPMAC_ADD_NOTE 50419
#define IDS_IPMAC_FIND_GATEWAY 50420
#define IDS_IPMAC_FIND_DNS 50421
#define IDS_ACTIVE_DEFENSE_CAPTION 50501
#define IDS_LOG_CAPTION 50601
#define IDS_LOG_COL_TIME 50602
#define IDS_LOG_COL_KIND 50603
#define IDS_LOG_COL_IP 50604
#define IDS_LOG_COL_MAC 50605
#define IDS_LOG_COL_MACHINE 50606
#define IDS_LOG_COL_PROGRAM 50607
#define IDS_LOG_COL_COUNT 50608
#define IDS_LOG_KIND_ARP_IN 50609
#define IDS_LOG_KIND_ARP_OUT 50610
#define IDS_LOG_KIND_IP_CONFLICT 50611
#define IDS_LOG_KIND_DNS_SPOOF 50612
