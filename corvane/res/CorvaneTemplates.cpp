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

// The "==>" between two steps of a server's operation row.
ControlTemplate Arrow(int x, int y)
{
    return TemplateControl(IDC_STATIC, ControlKind::Label, "==>", x, y, 14, 8);
}

// The horizontal lines of the site area: made by the dialog, placed from here.
ControlTemplate Line(int id, int x, int y, int cx)
{
    return TemplateControl(id, ControlKind::Custom, "", x, y, cx, 1);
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
                TemplateControl(1001, K::Button, "...", 556, 17, 14, 12),
                TemplateControl(IDC_STATIC, K::GroupBox, "服务器1设置与操作", 7, 41, 567, 134),
                TemplateControl(IDC_STATIC, K::Label, "工程文件路径：", 15, 57, 60, 8),
                TemplateControl(1007, K::Edit, "", 93, 55, 460, 12),
                TemplateControl(1008, K::Button, "...", 556, 55, 14, 12),
                TemplateControl(
                    IDC_STATIC, K::Label,
                    "请求连接的站点别名（不填表示全部）, 多个站点之间用\"|\"隔开,最后以\"|\"结束:",
                    15, 76, 330, 8),
                TemplateControl(1039, K::Edit, "", 348, 74, 205, 12),
                TemplateControl(1056, K::CheckBox, "Demo模式", 15, 95, 50, 10),
                TemplateControl(IDC_STATIC, K::Label, "连接的服务器端口号：", 75, 96, 80, 8),
                TemplateControl(1049, K::Edit, "", 157, 94, 50, 12),
                HiddenControl(1003, 540, 94, "服务器1服务控件"),
                TemplateControl(IDC_STATIC, K::GroupBox, "操作", 15, 110, 551, 46),
                TemplateControl(1004, K::Button, "打开服务器监测", 22, 121, 62, 14),
                TemplateControl(1002, K::Button, "启动服务器", 90, 121, 50, 14),
                Arrow(142, 124),
                TemplateControl(1010, K::Button, "SiteScanAndConnect", 158, 121, 78, 14),
                Arrow(238, 124),
                TemplateControl(1009, K::Button, "LoadProject", 254, 121, 56, 14),
                Arrow(312, 124),
                TemplateControl(1019, K::Button, "InitSiteEnv", 328, 121, 56, 14),
                Arrow(386, 124),
                TemplateControl(1020, K::Button, "站点DoJob", 402, 121, 56, 14),
                Arrow(460, 124),
                TemplateControl(1021, K::Button, "SiteDisconnect", 476, 121, 64, 14),
                TemplateControl(1037, K::Button, "显示日志窗口", 22, 138, 62, 14),
                TemplateControl(1059, K::Button, "GetProjectInfo", 90, 138, 64, 14),
                TemplateControl(1071, K::CheckBox, "使用序列号产生器", 162, 140, 80, 10),
                TemplateControl(IDC_STATIC, K::Label, "序列号SNC文件选择:", 246, 141, 76, 8),
                TemplateControl(1069, K::Edit, "", 324, 139, 210, 12),
                TemplateControl(1070, K::Button, " ...", 538, 139, 20, 12),
                TemplateControl(1038, K::ProgressBar, "", 15, 160, 551, 10, "服务器1的总进度"),
                TemplateControl(IDC_STATIC, K::GroupBox, "服务器2设置与操作", 7, 181, 567, 134),
                TemplateControl(IDC_STATIC, K::Label, "工程文件路径：", 15, 197, 60, 8),
                TemplateControl(1011, K::Edit, "", 93, 195, 460, 12),
                TemplateControl(1012, K::Button, "...", 556, 195, 14, 12),
                TemplateControl(
                    IDC_STATIC, K::Label,
                    "请求连接的站点别名（不填表示全部）, 多个站点之间用\"|\"隔开,最后以\"|\"结束:",
                    15, 216, 330, 8),
                TemplateControl(1042, K::Edit, "", 348, 214, 205, 12),
                TemplateControl(1057, K::CheckBox, "Demo模式", 15, 235, 50, 10),
                TemplateControl(IDC_STATIC, K::Label, "连接的服务器端口号：", 75, 236, 80, 8),
                TemplateControl(1050, K::Edit, "", 157, 234, 50, 12),
                HiddenControl(1016, 540, 234, "服务器2服务控件"),
                TemplateControl(IDC_STATIC, K::GroupBox, "操作", 15, 250, 551, 30),
                TemplateControl(1006, K::Button, "打开服务器监测", 22, 261, 62, 14),
                TemplateControl(1005, K::Button, "启动服务器", 90, 261, 50, 14),
                Arrow(142, 264),
                TemplateControl(1015, K::Button, "SiteScanAndConnect", 158, 261, 78, 14),
                Arrow(238, 264),
                TemplateControl(1013, K::Button, "LoadProject", 254, 261, 56, 14),
                Arrow(312, 264),
                TemplateControl(1022, K::Button, "InitSiteEnv", 328, 261, 56, 14),
                Arrow(386, 264),
                TemplateControl(1023, K::Button, "站点DoJob", 402, 261, 56, 14),
                Arrow(460, 264),
                TemplateControl(1024, K::Button, "SiteDisconnect", 476, 261, 64, 14),
                TemplateControl(1041, K::ProgressBar, "", 15, 286, 551, 10, "服务器2的总进度"),
                TemplateControl(IDC_STATIC, K::Label, "服务器1的站点控制：", 7, 319, 80, 8),
                Line(1014, 7, 331, 561),
                TemplateControl(1051, K::Label, "服务器2的站点控制：", 7, 382, 80, 8),
                Line(1017, 8, 394, 561),
            },
    };
    return tmpl;
}

const DialogTemplate& CorvaneAboutTemplate()
{
    using K = ControlKind;
    static const DialogTemplate tmpl{
        .id = 100,
        .caption = "关于 Corvane",
        .cx = 170,
        .cy = 62,
        .fontFace = "宋体",
        .pointSize = 9,
        .controls =
            {
                TemplateControl(IDC_STATIC, K::Label, "Corvane 1.0 版", 40, 14, 119, 8),
                TemplateControl(1, K::Button, "确定", 113, 41, 50, 14),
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
