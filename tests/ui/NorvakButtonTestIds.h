// Resource ids of the button tests' dialog template.
#pragma once

#define IDD_BUTTON_PROBE 200  // a popup with the page's kinds of buttons

#define IDC_PROBE_CLOSE 1501   // the caption's close bar
#define IDC_PROBE_CANCEL 1502  // 取消
#define IDC_PROBE_OK 1503      // 确定
#define IDC_PROBE_SWITCH 1509  // a feature switch
