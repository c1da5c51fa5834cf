/*
 * Lays out the panel that shows and operates one site, and the information dialog. Both are
 * function-local statics, built on the first call and shared by reference afterwards, so a change
 * to one would reach every user of it.
 */
#include "corvane/res/CorvaneTemplates.h"

#include "corvane/res/CorvaneIds.h"

// The panel reuses numbers of the main dialog for other controls: 1011 is the progress bar here
// and server 2's project path there. A lookup by number therefore has to start from the panel
// itself, not from a window that holds both.
const DialogTemplate& CorvaneSiteTemplate()
{
    using enum ControlKind;
    // The socket boxes have no caption; their accessible names and the "1--4" and "5--8" labels
    // tell them apart. They stand 12 units apart in two rows of four: socket 6 is the second of
    // its row, at x 192 + 12 = 204 and y 19. The heights of the drop-down lists are no guide to
    // the rows: the function list has 17 + 83 = 100, well past the panel's 51.
    static const DialogTemplate tmpl{
        .id = IDD_DIALOG_SITE,
        .caption = "",
        .cx = 562,
        .cy = 51,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = false,
        .controls = {
            TemplateControl(IDC_EDIT_SITE_TITLE, Edit, "", 4, 4, 166, 12, "站点"),
            TemplateControl(IDC_STATIC, Label, "命令选择：", 5, 19, 41, 8),
            TemplateControl(IDC_COMBO_FUNCTION, DropDownList, "", 50, 17, 120, 83),
            TemplateControl(IDC_STATIC, Label, "1--4", 175, 7, 14, 8),
            TemplateControl(IDC_CHECK_SOCKET_1, CheckBox, "", 192, 7, 10, 10, "座子1"),
            TemplateControl(IDC_CHECK_SOCKET_2, CheckBox, "", 204, 7, 10, 10, "座子2"),
            TemplateControl(IDC_CHECK_SOCKET_3, CheckBox, "", 216, 7, 10, 10, "座子3"),
            TemplateControl(IDC_CHECK_SOCKET_4, CheckBox, "", 228, 7, 10, 10, "座子4"),
            TemplateControl(IDC_STATIC, Label, "5--8", 175, 19, 14, 8),
            TemplateControl(IDC_CHECK_SOCKET_5, CheckBox, "", 192, 19, 10, 10, "座子5"),
            TemplateControl(IDC_CHECK_SOCKET_6, CheckBox, "", 204, 19, 10, 10, "座子6"),
            TemplateControl(IDC_CHECK_SOCKET_7, CheckBox, "", 216, 19, 10, 10, "座子7"),
            TemplateControl(IDC_CHECK_SOCKET_8, CheckBox, "", 228, 19, 10, 10, "座子8"),
            TemplateControl(IDC_BUTTON_SET_ADAPTER_EN, Button, "SetAdapterEn", 241, 4, 53, 13),
            TemplateControl(IDC_BUTTON_GET_ADAPTER_EN, Button, "GetAdapterEn", 241, 17, 53, 13),
            TemplateControl(IDC_BUTTON_GET_UNIQUE_ID, Button, "GetUniqueID", 241, 30, 53, 12),
            TemplateControl(IDC_BUTTON_SITE_DO_JOB, Button, "DoJob", 299, 4, 44, 13),
            TemplateControl(IDC_BUTTON_SET_SN, Button, "SetSN", 299, 17, 44, 13),
            TemplateControl(IDC_BUTTON_GET_SKT_COUNTER, Button, "GetSktCounter", 345, 4, 54, 13),
            TemplateControl(IDC_BUTTON_GET_ERR_CODE, Button, "GetErrCode", 345, 18, 54, 13),
            TemplateControl(IDC_PROGRESS_SITE, ProgressBar, "", 405, 5, 152, 11, "进度"),
            TemplateControl(IDC_STATIC, Label, "状态：", 401, 20, 25, 8),
            TemplateControl(IDC_EDIT_SITE_STATUS, Edit, "", 429, 18, 46, 12),
            TemplateControl(IDC_STATIC, Label, "结果:", 484, 20, 20, 8),
            TemplateControl(IDC_EDIT_SITE_RESULT, Edit, "", 509, 18, 49, 12),
            TemplateControl(IDC_STATIC, Label, "Custom命令选择:", 5, 37, 63, 8),
            TemplateControl(IDC_COMBO_CUSTOM, DropDownList, "", 71, 35, 99, 69),
            TemplateControl(IDC_BUTTON_CUSTOM_COMMAND, Button, "执行Custom命令", 175, 34, 65, 14),
            TemplateControl(IDC_STATIC, Label, "接口命令:", 310, 39, 38, 8),
            TemplateControl(IDC_COMBO_INTERFACE, DropDownList, "", 351, 36, 119, 30),
            TemplateControl(IDC_BUTTON_INTERFACE_COMMAND, Button, "执行接口命令", 473, 35, 61, 14),
        }};
    return tmpl;
}

const DialogTemplate& CorvaneInfoTemplate()
{
    // One control fills the dialog with a margin of 7 on each side: 7 + 516 + 7 = 530 and 7 + 204
    // + 7 = 218. A change of size has to be made in both places to keep it.
    static const DialogTemplate tmpl{
        .id = IDD_DIALOG_INFO,
        .caption = "Information",
        .cx = 530,
        .cy = 218,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = false,
        .controls = {TemplateControl(IDC_EDIT_INFO, ControlKind::Custom, "", 7, 7, 516, 204,
                                     "Information")}};
    return tmpl;
}
