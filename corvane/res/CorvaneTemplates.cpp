/*
 * Builds the layouts of the main dialog, the about box and the log window as data. The main
 * dialog's list grows from top to bottom: the path group, server 1's group, the controls that
 * server 1 alone has, server 2's group and the site area. Both server groups come from
 * AppendServerGroup, which takes a vertical offset and the group's control numbers. Each template
 * is a function-local static, so the first call builds it and later calls return a reference to
 * the same object.
 */
#include "corvane/res/CorvaneTemplates.h"

#include "corvane/res/CorvaneIds.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// The service control instances: in the template, never shown.
ControlTemplate HiddenControl(int id, int x, int y, std::string accessibleName)
{
    // The caption is empty, so the accessible name is the one text that tells the two service
    // controls apart.
    ControlTemplate ctl =
        TemplateControl(id, ControlKind::Custom, "", x, y, 16, 16, std::move(accessibleName));
    ctl.visible = false;
    return ctl;
}

// The horizontal lines of the site area: made by the dialog, placed from here.
ControlTemplate Line(int id, int x, int y, int cx)
{
    // A height of 1 makes the control a line; callers choose its number, its place and its width.
    return TemplateControl(id, ControlKind::Custom, "", x, y, cx, 1);
}

// One server's group of the main dialog, down to its row of operations, which
// joins the steps from start to disconnect with arrows.
struct ServerGroup
{
    // Goes into texts only: the title of the group box and the accessible name of the service
    // control.
    int nServer;
    // Added to every y of the group: 0 keeps server 1's coordinates, while 140 puts the top of
    // server 2's group box at 41 + 140 = 181.
    int dy; // from server 1's group
    // The groups are filled by position and these fields are all int, so two numbers given in the
    // wrong order still compile and end up on each other's controls. A field added or moved here
    // has to be added or moved in both calls below.
    int idProjPath, idBrowse, idSites, idDemo, idPort, idSvc;
    int idMonitor, idStartStop, idConnect, idLoad, idInit, idDoJob, idDisconnect;
};

// Appends one server's controls at the end of the list. The height of the "操作" box is a parameter
// because server 1 has a second row of buttons in it and server 2 does not; the caller adds that
// row itself.
void AppendServerGroup(std::vector<ControlTemplate>& controls, const ServerGroup& group,
                       int nOperationsHeight)
{
    using K = ControlKind;
    const int dy = group.dy;
    const std::string server = std::to_string(group.nServer);
    controls.insert(
        controls.end(),
        {
            TemplateControl(IDC_STATIC, K::GroupBox, "服务器" + server + "设置与操作", 7, 41 + dy,
                            567, 134),
            TemplateControl(IDC_STATIC, K::Label, "工程文件路径：", 15, 57 + dy, 60, 8),
            TemplateControl(group.idProjPath, K::Edit, "", 93, 55 + dy, 454, 12),
            TemplateControl(group.idBrowse, K::Button, "...", 550, 55 + dy, 20, 12),
            TemplateControl(
                IDC_STATIC, K::Label,
                "请求连接的站点别名（不填表示全部）, 多个站点之间用\"|\"隔开,最后以\"|\"结束:", 15,
                76 + dy, 330, 8),
            TemplateControl(group.idSites, K::Edit, "", 348, 74 + dy, 205, 12),
            TemplateControl(group.idDemo, K::CheckBox, "Demo模式", 15, 95 + dy, 50, 10),
            TemplateControl(IDC_STATIC, K::Label, "连接的服务器端口号：", 75, 96 + dy, 80, 8),
            TemplateControl(group.idPort, K::Edit, "", 157, 94 + dy, 50, 12),
            HiddenControl(group.idSvc, 540, 94 + dy, "服务器" + server + "服务控件"),
            TemplateControl(IDC_STATIC, K::GroupBox, "操作", 15, 110 + dy, 551, nOperationsHeight),
            TemplateControl(group.idMonitor, K::Button, "打开服务器监测", 22, 121 + dy, 62, 14),
        });
    // Number, caption, x and width of each step, from left to right. Neighbours are 18 units
    // apart, which leaves room for an arrow: the first button ends at 90 + 50 = 140 and the next
    // starts at 158, so the arrow takes 142 to 156.
    const std::tuple<int, const char*, int, int> steps[] = {
        {group.idStartStop, "启动服务器", 90, 50}, {group.idConnect, "SiteScanAndConnect", 158, 78},
        {group.idLoad, "LoadProject", 254, 56},    {group.idInit, "InitSiteEnv", 328, 56},
        {group.idDoJob, "站点DoJob", 402, 56},     {group.idDisconnect, "SiteDisconnect", 476, 64},
    };
    for (const auto& [id, caption, x, cx] : steps)
    {
        // An arrow stands before its step, so the first step gets none; the monitoring button to
        // its left is not part of the sequence.
        if (id != group.idStartStop)
        {
            controls.push_back(
                TemplateControl(IDC_STATIC, K::Label, "==>", x - 16, 124 + dy, 14, 8));
        }
        controls.push_back(TemplateControl(id, K::Button, caption, x, 121 + dy, cx, 14));
    }
}

} // namespace

const DialogTemplate& CorvaneMainTemplate()
{
    using K = ControlKind;
    // The control list is made by a lambda that is called at once, since it takes several
    // statements to put together.
    static const DialogTemplate tmpl{
        .id = IDD_CORVANE_DIALOG,
        .caption = "Corvane",
        .cx = 581,
        .cy = 426,
        .fontFace = "宋体",
        .pointSize = 9,
        .resizable = true,
        .controls =
            []
        {
            std::vector<ControlTemplate> controls = {
                TemplateControl(IDC_STATIC, K::GroupBox, "路径选择", 7, 7, 567, 29),
                TemplateControl(IDC_STATIC, K::Label, "请选择Orvanta路径：", 15, 19, 76, 8),
                TemplateControl(IDC_EDIT_SERVER_PATH, K::Edit, "", 93, 17, 454, 12),
                TemplateControl(IDC_BUTTON_BROWSE_SERVER, K::Button, "...", 550, 17, 20, 12),
            };
            AppendServerGroup(
                controls,
                {1, 0, IDC_EDIT_PROJECT_PATH_1, IDC_BUTTON_BROWSE_PROJECT_1, IDC_EDIT_SITES_1,
                 IDC_CHECK_DEMO_1, IDC_EDIT_PORT_1, IDC_SVC_1, IDC_BUTTON_MONITOR_1,
                 IDC_BUTTON_START_SERVER_1, IDC_BUTTON_CONNECT_1, IDC_BUTTON_LOAD_PROJECT_1,
                 IDC_BUTTON_INIT_SITE_ENV_1, IDC_BUTTON_DO_JOB_1, IDC_BUTTON_DISCONNECT_1},
                46);
            // Server 1's own row and progress bar have fixed coordinates that do not follow the
            // offset. The buttons end at 138 + 14 = 152, inside the box of height 46 that ends at
            // 110 + 46 = 156; the bar ends at 170, inside the group box that ends at 175.
            controls.insert(
                controls.end(),
                {
                    TemplateControl(IDC_BUTTON_SHOW_LOG, K::Button, "显示日志窗口", 22, 138, 62,
                                    14),
                    TemplateControl(IDC_BUTTON_GET_PROJECT_INFO, K::Button, "GetProjectInfo", 90,
                                    138, 64, 14),
                    TemplateControl(IDC_CHECK_USE_SN_GEN, K::CheckBox, "使用序列号产生器", 162, 140,
                                    80, 10),
                    TemplateControl(IDC_STATIC, K::Label, "序列号SNC文件选择:", 246, 141, 76, 8),
                    TemplateControl(IDC_EDIT_SNC_PATH, K::Edit, "", 324, 139, 206, 12),
                    TemplateControl(IDC_BUTTON_BROWSE_SNC, K::Button, " ...", 534, 139, 24, 12),
                    TemplateControl(IDC_PROGRESS_SERVER_1, K::ProgressBar, "", 15, 160, 551, 10,
                                    "服务器1的总进度"),
                });
            // Server 2's group box starts at 181, 6 units below the end of server 1's. Its one row
            // of buttons ends at 121 + 140 + 14 = 275, so a box of height 30, from 250 to 280,
            // encloses it.
            AppendServerGroup(
                controls,
                {2, 140, IDC_EDIT_PROJECT_PATH_2, IDC_BUTTON_BROWSE_PROJECT_2, IDC_EDIT_SITES_2,
                 IDC_CHECK_DEMO_2, IDC_EDIT_PORT_2, IDC_SVC_2, IDC_BUTTON_MONITOR_2,
                 IDC_BUTTON_START_SERVER_2, IDC_BUTTON_CONNECT_2, IDC_BUTTON_LOAD_PROJECT_2,
                 IDC_BUTTON_INIT_SITE_ENV_2, IDC_BUTTON_DO_JOB_2, IDC_BUTTON_DISCONNECT_2},
                30);
            // The bar's y already includes the offset of 140. Server 2's site label has a number
            // of its own, unlike server 1's, so it can be found by that number.
            controls.insert(
                controls.end(),
                {
                    TemplateControl(IDC_PROGRESS_SERVER_2, K::ProgressBar, "", 15, 286, 551, 10,
                                    "服务器2的总进度"),
                    TemplateControl(IDC_STATIC, K::Label, "服务器1的站点控制：", 7, 319, 80, 8),
                    Line(IDC_LINE_SITES_1, 7, 331, 561),
                    TemplateControl(IDC_STATIC_SITES_2, K::Label, "服务器2的站点控制：", 7, 382, 80,
                                    8),
                    Line(IDC_LINE_SITES_2, 8, 394, 561),
                });
            return controls;
        }(),
    };
    return tmpl;
}

const DialogTemplate& CorvaneAboutTemplate()
{
    using K = ControlKind;
    // `resizable` is not given here, so it keeps the default of DialogTemplate.
    static const DialogTemplate tmpl{
        .id = IDD_ABOUTBOX,
        .caption = "关于 Corvane",
        .cx = 170,
        .cy = 62,
        .fontFace = "宋体",
        .pointSize = 9,
        .controls =
            {
                TemplateControl(IDR_MAINFRAME, K::Custom, "", 14, 14, 21, 20),
                TemplateControl(IDC_STATIC, K::Label, "Corvane 1.0 版", 40, 14, 119, 8),
                TemplateControl(IDC_BUTTON_ABOUT_OK, K::Button, "确定", 113, 41, 50, 14),
            },
    };
    return tmpl;
}

const DialogTemplate& CorvaneLogTemplate()
{
    // The list spans the full width and ends at 7 + 135 = 142, the dialog's height, which leaves a
    // margin at the top only.
    static const DialogTemplate tmpl{
        .id = IDD_DIALOG_LOG,
        .caption = "日志输出窗口",
        .cx = 344,
        .cy = 142,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = true,
        .controls = {TemplateControl(IDC_LIST_LOG, ControlKind::Custom, "", 0, 7, 344, 135,
                                     "日志输出窗口")},
    };
    return tmpl;
}
