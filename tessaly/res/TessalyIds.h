#pragma once

// The resource numbers of Tessaly's dialogs and their controls. The numbers are
// those of the operators' platform and stay as they are: they are the controls'
// object names, which tests and accessibility tools find them by. IDC_STATIC and
// IDR_MAINFRAME come with the templates (common/toolkit/DialogTemplate.h). Two
// dialogs may use one number for different controls; each has its own name here.
// Not inline: each translation unit keeps its own constants, so these and
// Corvane's, which reuse some names with other numbers, never meet in a test that
// links both programs.

// Dialog templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_TESSALY_DIALOG = 102;
constexpr int IDD_DIALOG_LOG = 103;
constexpr int IDD_DIALOG_AUTO_CTRL = 130;

// About box (IDD_ABOUTBOX): its "确定", under the platform's OK number.
constexpr int IDC_BUTTON_ABOUT_OK = 1;

// Main dialog (IDD_TESSALY_DIALOG).
constexpr int IDC_BUTTON_ONE_CLICK = 1000;
constexpr int IDC_EDIT_PROJECT_FILE = 1001;
constexpr int IDC_BUTTON_BROWSE_PROJECT_FILE = 1002;
constexpr int IDC_EDIT_SERVER_PATH = 1003;
constexpr int IDC_EDIT_CHIP_NAME = 1004;
constexpr int IDC_EDIT_ADAPTER_NAME = 1005;
constexpr int IDC_BUTTON_BROWSE_SERVER = 1006;
constexpr int IDC_EDIT_DATA_FILE = 1007;
constexpr int IDC_BUTTON_BROWSE_DATA_FILE = 1008;
constexpr int IDC_COMBO_FUNC_MODE = 1009;
constexpr int IDC_EDIT_TASK_COUNT = 1010;
constexpr int IDC_LIST_PARAMS = 1011;
constexpr int IDC_BUTTON_SAVE_TASK = 1012;
constexpr int IDC_BUTTON_LOAD_TASK = 1013;
constexpr int IDC_EDIT_PARTITION_TABLE = 1014;
constexpr int IDC_BUTTON_BROWSE_PARTITION_TABLE = 1015;
constexpr int IDC_BUTTON_ADD_PARAM = 1016;
constexpr int IDC_BUTTON_DELETE_PARAM = 1017;
constexpr int IDC_BUTTON_SHOW_LOG = 1018;
constexpr int IDC_CHECK_MAKE_PROJECT = 1019;
constexpr int IDC_CHECK_LOAD_PROJECT = 1020;
constexpr int IDC_CHECK_RUN_TASK = 1021;
constexpr int IDC_BUTTON_START_SERVER = 1022;
constexpr int IDC_BUTTON_MAKE_PROJECT = 1023;
constexpr int IDC_BUTTON_LOAD_PROJECT = 1024;
constexpr int IDC_BUTTON_START_TASK = 1025;
constexpr int IDC_BUTTON_STOP_TASK = 1026;
constexpr int IDC_CHECK_PROGRAMMER_INFO = 1027;
constexpr int IDC_CHECK_LOAD_DIRECT = 1028;
constexpr int IDC_CHECK_STATUS_JSON = 1029;
constexpr int IDC_CHECK_PROGRAMMER_JSON = 1030;
constexpr int IDC_CHECK_SAVE_REPORT = 1031;
constexpr int IDC_CHECK_EMMC = 1032;
constexpr int IDC_BUTTON_STOP_SERVER = 1033;
constexpr int IDC_CHECK_USE_CALLBACK = 1034;
constexpr int IDC_EDIT_JSON_FILE = 1035;
constexpr int IDC_BUTTON_BROWSE_JSON_FILE = 1036;
constexpr int IDC_CHECK_CREATE_WITH_JSON = 1037;
constexpr int IDC_CHECK_SERVER_LOG_CALLBACK = 1038;
constexpr int IDC_BUTTON_REPEAT_START_TEST = 1039;
constexpr int IDC_BUTTON_GET_PROGRAMMER_INFO = 1040;
constexpr int IDC_CHECK_NO_PROGRAMMER = 1041;
constexpr int IDC_BUTTON_AUTO_CTRL = 1044;
constexpr int IDC_CHECK_AUTO_INIT_AUTOMATION = 1057;

// Log output window (IDD_DIALOG_LOG).
constexpr int IDC_LIST_LOG = 1036;

// Automation task data dialog (IDD_DIALOG_AUTO_CTRL).
constexpr int IDC_BUTTON_SAVE_SETTINGS = 1012;
constexpr int IDC_BUTTON_LOAD_SETTINGS = 1013;
constexpr int IDC_CHECK_TAPE_ENABLE = 1045;
constexpr int IDC_EDIT_TOTAL_PASS = 1046;
constexpr int IDC_EDIT_ADAPTER_DATA = 1047;
constexpr int IDC_EDIT_TRAY_DATA = 1048;
constexpr int IDC_EDIT_TAPE_DATA = 1049;
constexpr int IDC_EDIT_X_POS = 1050;
constexpr int IDC_BUTTON_BROWSE_ADAPTER_DATA = 1051;
constexpr int IDC_BUTTON_BROWSE_TRAY_DATA = 1052;
constexpr int IDC_BUTTON_BROWSE_TAPE_DATA = 1053;
constexpr int IDC_BUTTON_AUTO_OK = 1055;
constexpr int IDC_EDIT_Y_POS = 1056;

// Property list (CListCtrlST): its in-place cell editor.
constexpr int IDC_EDIT_CELL = 1001;
