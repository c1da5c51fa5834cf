#include "tessaly/res/TessalyTemplates.h"

const DialogTemplate& TessalyMainTemplate()
{
    using enum ControlKind;
    static const DialogTemplate tmpl{
        .id = 102,
        .caption = "Tessaly-V1.6",
        .cx = 352,
        .cy = 112,
        .fontFace = "宋体",
        .pointSize = 9,
        .resizable = false,
        .controls =
            {
                TemplateControl(IDC_STATIC, Label, "服务器路径：", 8, 11, 46, 10),
                TemplateControl(1003, Edit, "", 56, 8, 264, 14),
                TemplateControl(1006, Button, "...", 324, 8, 20, 14, "选择服务器路径"),
                TemplateControl(1041, CheckBox, "不连接编程器进行工程制作", 8, 34, 196, 12),
                TemplateControl(1034, CheckBox, "使用回调函数获取状态和产出", 8, 50, 196, 12),
                TemplateControl(1057, CheckBox, "服务器启动后自动初始化自动化设备任务数据", 8, 66,
                                196, 12),
                TemplateControl(IDC_STATIC, GroupBox, "分步测试", 212, 30, 132, 42),
                TemplateControl(1022, Button, "启动服务器", 220, 48, 56, 16),
                TemplateControl(1033, Button, "关闭服务器", 280, 48, 56, 16),
                TemplateControl(1018, Button, "显示日志窗口", 264, 88, 80, 16),
            },
    };
    return tmpl;
}

const DialogTemplate& TessalyLogTemplate()
{
    static const DialogTemplate tmpl{
        .id = 103,
        .caption = "日志输出窗口",
        .cx = 283,
        .cy = 141,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = true,
        .controls = {TemplateControl(1036, ControlKind::Custom, "", 0, 7, 283, 134,
                                     "日志输出窗口")},
    };
    return tmpl;
}

const DialogTemplate& TessalyAutoCtrlTemplate()
{
    using enum ControlKind;
    static const DialogTemplate tmpl{
        .id = 130,
        .caption = "自动化任务数据设置--仅在QRB3100，ZDL8200下使用",
        .cx = 344,
        .cy = 140,
        .fontFace = "Consolas",
        .pointSize = 9,
        .resizable = false,
        .controls =
            {
                TemplateControl(IDC_STATIC, Label, "总成功数:", 10, 13, 56, 10),
                TemplateControl(1046, Edit, "", 68, 11, 80, 14),
                TemplateControl(1045, CheckBox, "卷带使能", 168, 12, 60, 12),
                TemplateControl(IDC_STATIC, Label, "适配板数据:", 10, 35, 56, 10),
                TemplateControl(1047, Edit, "", 68, 33, 240, 14),
                TemplateControl(1051, Button, "...", 312, 33, 22, 14, "选择适配板数据"),
                TemplateControl(IDC_STATIC, Label, "托盘数据:", 10, 55, 56, 10),
                TemplateControl(1048, Edit, "", 68, 53, 240, 14),
                TemplateControl(1052, Button, "...", 312, 53, 22, 14, "选择托盘数据"),
                TemplateControl(IDC_STATIC, Label, "卷带数据:", 10, 75, 56, 10),
                TemplateControl(1049, Edit, "", 68, 73, 240, 14),
                TemplateControl(1053, Button, "...", 312, 73, 22, 14, "选择卷带数据"),
                TemplateControl(IDC_STATIC, Label, "X位置:", 10, 97, 56, 10),
                TemplateControl(1050, Edit, "", 68, 95, 80, 14),
                TemplateControl(IDC_STATIC, Label, "Y位置:", 168, 97, 36, 10),
                TemplateControl(1056, Edit, "", 206, 95, 80, 14),
                TemplateControl(1012, Button, "保存设置", 150, 118, 56, 16),
                TemplateControl(1013, Button, "加载设置", 212, 118, 56, 16),
                TemplateControl(1055, Button, "确定", 278, 118, 56, 16),
            },
    };
    return tmpl;
}
