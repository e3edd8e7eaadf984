// Resource ids of the toolkit tests' dialog templates.
#pragma once

#define IDD_TK_PROBE 100   // popup dialog with an edit, a label and a button
#define IDD_TK_PAGE 101    // child dialog whose controls follow its size
#define IDD_TK_MISSING 199 // no such template

#define IDC_TK_EDIT 1001
#define IDC_TK_LABEL 1002
#define IDC_TK_BUTTON 1003

#define IDC_TK_FIXED 1101
#define IDC_TK_MOVE_X 1102
#define IDC_TK_MOVE_Y 1103
#define IDC_TK_MOVE_XY 1104
#define IDC_TK_SIZE_X 1105
#define IDC_TK_SIZE_XY 1106
#define IDC_TK_MOVE_X_SIZE_Y 1107
