#pragma once

// The resource numbers of Corvane's dialogs and their controls. The numbers are
// those of the operators' platform and stay as they are: they are the controls'
// object names, which tests and accessibility tools find them by. IDC_STATIC and
// IDR_MAINFRAME come with the templates (common/toolkit/DialogTemplate.h). Two
// dialogs may use one number for different controls; each has its own name here.
// Not inline: each translation unit keeps its own constants, so these and
// Tessaly's, which reuse some names with other numbers, never meet in a test that
// links both programs.

// Dialog templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_CORVANE_DIALOG = 102;
constexpr int IDD_DIALOG_SITE = 130;
constexpr int IDD_DIALOG_LOG = 131;
constexpr int IDD_DIALOG_INFO = 134;

// About box (IDD_ABOUTBOX): its "确定", under the platform's OK number.
constexpr int IDC_BUTTON_ABOUT_OK = 1;

// Main dialog (IDD_CORVANE_DIALOG), shared by both servers.
constexpr int IDC_EDIT_SERVER_PATH = 1000;
constexpr int IDC_BUTTON_BROWSE_SERVER = 1001;
constexpr int IDC_BUTTON_SHOW_LOG = 1037;

// Main dialog, server 1's section (Server1Traits) and what only server 1 has.
constexpr int IDC_BUTTON_START_SERVER_1 = 1002; // start / stop
constexpr int IDC_SVC_1 = 1003;                 // the service control instance
constexpr int IDC_BUTTON_MONITOR_1 = 1004;
constexpr int IDC_EDIT_PROJECT_PATH_1 = 1007;
constexpr int IDC_BUTTON_BROWSE_PROJECT_1 = 1008;
constexpr int IDC_BUTTON_LOAD_PROJECT_1 = 1009;
constexpr int IDC_BUTTON_CONNECT_1 = 1010;
constexpr int IDC_LINE_SITES_1 = 1014; // server 1's site panels go below it
constexpr int IDC_BUTTON_INIT_SITE_ENV_1 = 1019;
constexpr int IDC_BUTTON_DO_JOB_1 = 1020;
constexpr int IDC_BUTTON_DISCONNECT_1 = 1021;
constexpr int IDC_PROGRESS_SERVER_1 = 1038;
constexpr int IDC_EDIT_SITES_1 = 1039;
constexpr int IDC_EDIT_PORT_1 = 1049;
constexpr int IDC_CHECK_DEMO_1 = 1056;
constexpr int IDC_BUTTON_GET_PROJECT_INFO = 1059;
constexpr int IDC_EDIT_SNC_PATH = 1069;
constexpr int IDC_BUTTON_BROWSE_SNC = 1070;
constexpr int IDC_CHECK_USE_SN_GEN = 1071;

// Main dialog, server 2's section (Server2Traits).
constexpr int IDC_BUTTON_START_SERVER_2 = 1005; // start / stop
constexpr int IDC_BUTTON_MONITOR_2 = 1006;
constexpr int IDC_EDIT_PROJECT_PATH_2 = 1011;
constexpr int IDC_BUTTON_BROWSE_PROJECT_2 = 1012;
constexpr int IDC_BUTTON_LOAD_PROJECT_2 = 1013;
constexpr int IDC_BUTTON_CONNECT_2 = 1015;
constexpr int IDC_SVC_2 = 1016;        // the service control instance
constexpr int IDC_LINE_SITES_2 = 1017; // server 2's site panels go below it
constexpr int IDC_BUTTON_INIT_SITE_ENV_2 = 1022;
constexpr int IDC_BUTTON_DO_JOB_2 = 1023;
constexpr int IDC_BUTTON_DISCONNECT_2 = 1024;
constexpr int IDC_PROGRESS_SERVER_2 = 1041;
constexpr int IDC_EDIT_SITES_2 = 1042;
constexpr int IDC_EDIT_PORT_2 = 1050;
constexpr int IDC_STATIC_SITES_2 = 1051; // "服务器2的站点控制：" above its line
constexpr int IDC_CHECK_DEMO_2 = 1057;

// Log output window (IDD_DIALOG_LOG).
constexpr int IDC_LIST_LOG = 1036;

// Site panel (IDD_DIALOG_SITE).
constexpr int IDC_PROGRESS_SITE = 1011;
constexpr int IDC_EDIT_SITE_STATUS = 1017;
constexpr int IDC_EDIT_SITE_TITLE = 1018;
constexpr int IDC_BUTTON_SITE_DO_JOB = 1020;
constexpr int IDC_BUTTON_SET_ADAPTER_EN = 1022;
constexpr int IDC_BUTTON_GET_ADAPTER_EN = 1023;
constexpr int IDC_EDIT_SITE_RESULT = 1024;
constexpr int IDC_COMBO_FUNCTION = 1026;
// The socket boxes follow each other: socket n is IDC_CHECK_SOCKET_1 + n - 1.
constexpr int IDC_CHECK_SOCKET_1 = 1027;
constexpr int IDC_CHECK_SOCKET_2 = 1028;
constexpr int IDC_CHECK_SOCKET_3 = 1029;
constexpr int IDC_CHECK_SOCKET_4 = 1030;
constexpr int IDC_CHECK_SOCKET_5 = 1031;
constexpr int IDC_CHECK_SOCKET_6 = 1032;
constexpr int IDC_CHECK_SOCKET_7 = 1033;
constexpr int IDC_CHECK_SOCKET_8 = 1034;
constexpr int IDC_BUTTON_SET_SN = 1035;
constexpr int IDC_BUTTON_GET_SKT_COUNTER = 1060;
constexpr int IDC_BUTTON_GET_ERR_CODE = 1061;
constexpr int IDC_BUTTON_GET_UNIQUE_ID = 1062;
constexpr int IDC_COMBO_CUSTOM = 1063;
constexpr int IDC_BUTTON_CUSTOM_COMMAND = 1064;
constexpr int IDC_COMBO_INTERFACE = 1065;
constexpr int IDC_BUTTON_INTERFACE_COMMAND = 1066;

// Information dialog (IDD_DIALOG_INFO).
constexpr int IDC_EDIT_INFO = 1067;
