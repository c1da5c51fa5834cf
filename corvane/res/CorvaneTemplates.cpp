#include "corvane/res/CorvaneTemplates.h"

namespace
{

// The service control instances: in the template, never shown.
ControlTemplate HiddenControl(int id, int x, int y, const char* accessibleName)
{
    ControlTemplate ctl =
        TemplateControl(id, ControlKind::Custom, "", x, y, 16, 16, accessibleName);
    ctl.visible = false;
    return ctl;
}

} // namespace

const DialogTemplate& CorvaneMainTemplate()
{
    using K = ControlKind;
    static const DialogTemplate tmpl{
        .id = 102,
        .caption = "Corvane",
        .cx = 581,
        .cy = 426,
        .fontFace = "宋体",
        .pointSize = 9,
        .resizable = true,
        .controls =
            {
                TemplateControl(IDC_STATIC, K::GroupBox, "路径选择", 7, 7, 567, 29),
                TemplateControl(IDC_STATIC, K::Label, "请选择Orvanta路径：", 15, 19, 76, 8),
                TemplateControl(1000, K::Edit, "", 93, 17, 460, 12),

                TemplateControl(IDC_STATIC, K::GroupBox, "服务器1设置与操作", 7, 41, 567, 134),
                TemplateControl(1056, K::CheckBox, "Demo模式", 15, 95, 50, 10),
                TemplateControl(IDC_STATIC, K::Label, "连接的服务器端口号：", 75, 96, 80, 8),
                TemplateControl(1049, K::Edit, "", 157, 94, 50, 12),
                HiddenControl(1003, 540, 94, "服务器1服务控件"),
                TemplateControl(IDC_STATIC, K::GroupBox, "操作", 15, 112, 551, 42),
                TemplateControl(1002, K::Button, "启动服务器", 92, 126, 60, 14),

                TemplateControl(IDC_STATIC, K::GroupBox, "服务器2设置与操作", 7, 181, 567, 134),
                TemplateControl(1057, K::CheckBox, "Demo模式", 15, 235, 50, 10),
                TemplateControl(IDC_STATIC, K::Label, "连接的服务器端口号：", 75, 236, 80, 8),
                TemplateControl(1050, K::Edit, "", 157, 234, 50, 12),
                HiddenControl(1016, 540, 234, "服务器2服务控件"),
                TemplateControl(IDC_STATIC, K::GroupBox, "操作", 15, 252, 551, 42),
                TemplateControl(1005, K::Button, "启动服务器", 92, 266, 60, 14),
            },
    };
    return tmpl;
}

const DialogTemplate& CorvaneLogTemplate()
{
    static const DialogTemplate tmpl{
        .id = 131,
        .caption = "日志输出窗口",
        .cx = 344,
        .cy = 142,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = true,
        .controls = {TemplateControl(1036, ControlKind::Custom, "", 0, 7, 344, 135,
                                     "日志输出窗口")},
    };
    return tmpl;
}
