/*
 * Holds the layouts of the site panel and the information dialog as constant data. Each function
 * builds its template on the first call and then hands out the same object by reference. The site
 * panel packs its controls tightly into 562 by 51 units, while the information dialog is a single
 * control with a margin.
 */
#include "corvane/res/CorvaneTemplates.h"

// Ids are unique within this template only. The main window uses some of the same numbers for
// other things: 1022 is the SetAdapterEn button here but server 2's InitSiteEnv button there, so a
// lookup by id must start from the right window.
const DialogTemplate& CorvaneSiteTemplate()
{
    using enum ControlKind;
    // The eight check boxes have empty captions and are told apart by the row labels and their
    // accessible names. Their ids run on from 1027 and their x positions step by 12, so the
    // seventh is 1033 at x 216 in the second row. The drop-down lists are taller than the space
    // left, such as 83 from y 17 in a panel of 51; in Windows dialog templates such a height
    // includes the opened list.
    static const DialogTemplate tmpl{
        .id = 130,
        .caption = "",
        .cx = 562,
        .cy = 51,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = false,
        .controls = {
            TemplateControl(1018, Edit, "", 4, 4, 166, 12, "站点"),
            TemplateControl(IDC_STATIC, Label, "命令选择：", 5, 19, 41, 8),
            TemplateControl(1026, DropDownList, "", 50, 17, 120, 83),
            TemplateControl(IDC_STATIC, Label, "1--4", 175, 7, 14, 8),
            TemplateControl(1027, CheckBox, "", 192, 7, 10, 10, "座子1"),
            TemplateControl(1028, CheckBox, "", 204, 7, 10, 10, "座子2"),
            TemplateControl(1029, CheckBox, "", 216, 7, 10, 10, "座子3"),
            TemplateControl(1030, CheckBox, "", 228, 7, 10, 10, "座子4"),
            TemplateControl(IDC_STATIC, Label, "5--8", 175, 19, 14, 8),
            TemplateControl(1031, CheckBox, "", 192, 19, 10, 10, "座子5"),
            TemplateControl(1032, CheckBox, "", 204, 19, 10, 10, "座子6"),
            TemplateControl(1033, CheckBox, "", 216, 19, 10, 10, "座子7"),
            TemplateControl(1034, CheckBox, "", 228, 19, 10, 10, "座子8"),
            TemplateControl(1022, Button, "SetAdapterEn", 241, 4, 53, 13),
            TemplateControl(1023, Button, "GetAdapterEn", 241, 17, 53, 13),
            TemplateControl(1062, Button, "GetUniqueID", 241, 30, 53, 12),
            TemplateControl(1020, Button, "DoJob", 299, 4, 44, 13),
            TemplateControl(1035, Button, "SetSN", 299, 17, 44, 13),
            TemplateControl(1060, Button, "GetSktCounter", 345, 4, 54, 13),
            TemplateControl(1061, Button, "GetErrCode", 345, 18, 54, 13),
            TemplateControl(1011, ProgressBar, "", 405, 5, 152, 11, "进度"),
            TemplateControl(IDC_STATIC, Label, "状态：", 401, 20, 25, 8),
            TemplateControl(1017, Edit, "", 429, 18, 46, 12),
            TemplateControl(IDC_STATIC, Label, "结果:", 484, 20, 20, 8),
            TemplateControl(1024, Edit, "", 509, 18, 49, 12),
            TemplateControl(IDC_STATIC, Label, "Custom命令选择:", 5, 37, 63, 8),
            TemplateControl(1063, DropDownList, "", 71, 35, 99, 69),
            TemplateControl(1064, Button, "执行Custom命令", 175, 34, 65, 14),
            TemplateControl(IDC_STATIC, Label, "接口命令:", 310, 39, 38, 8),
            TemplateControl(1065, DropDownList, "", 351, 36, 119, 30),
            TemplateControl(1066, Button, "执行接口命令", 473, 35, 61, 14),
        }};
    return tmpl;
}

const DialogTemplate& CorvaneInfoTemplate()
{
    // The control leaves 7 units free on all four sides: 530 - 2 * 7 = 516 wide and 218 - 2 * 7 =
    // 204 high. Both sizes must change together.
    static const DialogTemplate tmpl{.id = 134,
                                     .caption = "Information",
                                     .cx = 530,
                                     .cy = 218,
                                     .fontFace = "MS Shell Dlg",
                                     .pointSize = 8,
                                     .resizable = false,
                                     .controls = {TemplateControl(1067, ControlKind::Custom, "", 7,
                                                                  7, 516, 204, "Information")}};
    return tmpl;
}
