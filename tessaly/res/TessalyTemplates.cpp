#include "tessaly/res/TessalyTemplates.h"

#include "tessaly/res/TessalyIds.h"

namespace
{

// Takes the control by value and returns the changed copy, so it can wrap an entry in place inside
// a controls list.
ControlTemplate Hidden(ControlTemplate ctl)
{
    // Only the visible flag changes. The control keeps its number, position and place in the list,
    // so code that looks it up by number still finds an entry.
    ctl.visible = false;
    return ctl;
}

} // namespace

const DialogTemplate& TessalyMainTemplate()
{
    using enum ControlKind;
    // Inputs on the left, the steps and options on the right, the project file and
    // the hint across the bottom; in tab order.
    static const DialogTemplate tmpl{
        .id = IDD_TESSALY_DIALOG,
        .caption = "Tessaly-V1.6",
        .cx = 604,
        .cy = 318,
        .fontFace = "宋体",
        .pointSize = 9,
        .resizable = false,
        .controls =
            {
                TemplateControl(IDC_STATIC, Label, "服务器路径：", 8, 10, 64, 10),
                TemplateControl(IDC_EDIT_SERVER_PATH, Edit, "", 74, 8, 254, 14),
                TemplateControl(IDC_BUTTON_BROWSE_SERVER, Button, "...", 332, 8, 20, 14,
                                "选择服务器路径"),
                TemplateControl(IDC_STATIC, Label, "芯片名称：", 8, 28, 64, 10),
                TemplateControl(IDC_EDIT_CHIP_NAME, Edit, "", 74, 26, 106, 14),
                TemplateControl(IDC_STATIC, Label, "适配板名称：", 188, 28, 52, 10),
                TemplateControl(IDC_EDIT_ADAPTER_NAME, Edit, "", 242, 26, 110, 14),
                TemplateControl(IDC_STATIC, Label, "执行功能：", 8, 46, 64, 10),
                TemplateControl(IDC_COMBO_FUNC_MODE, DropDownList, "", 74, 44, 106, 80),
                TemplateControl(IDC_STATIC, Label, "任务次数：", 188, 46, 52, 10),
                TemplateControl(IDC_EDIT_TASK_COUNT, Edit, "", 242, 44, 110, 14),
                TemplateControl(IDC_BUTTON_AUTO_CTRL, Button, "设置自动化数据", 8, 62, 76, 16),
                TemplateControl(IDC_CHECK_CREATE_WITH_JSON, CheckBox,
                                "创建工程时使用Json文件传递烧录档案信息", 92, 64, 260, 12),
                TemplateControl(IDC_STATIC, GroupBox, "工程烧录档案信息直接指定", 8, 84, 344, 138),
                TemplateControl(IDC_STATIC, Label, "烧录档案名称：", 16, 100, 60, 10),
                TemplateControl(IDC_EDIT_DATA_FILE, Edit, "", 78, 98, 240, 14),
                TemplateControl(IDC_BUTTON_BROWSE_DATA_FILE, Button, "...", 322, 98, 20, 14,
                                "选择烧录档案"),
                TemplateControl(IDC_STATIC, Label, "分区表名称：", 16, 118, 60, 10),
                TemplateControl(IDC_EDIT_PARTITION_TABLE, Edit, "", 78, 116, 240, 14),
                TemplateControl(IDC_BUTTON_BROWSE_PARTITION_TABLE, Button, "...", 322, 116, 20, 14,
                                "选择分区表"),
                TemplateControl(IDC_STATIC, Label, "工程参数设置：", 16, 136, 60, 10),
                TemplateControl(IDC_LIST_PARAMS, Custom, "", 78, 134, 264, 64),
                TemplateControl(IDC_BUTTON_ADD_PARAM, Button, "新增属性", 78, 202, 56, 14),
                TemplateControl(IDC_BUTTON_DELETE_PARAM, Button, "删除属性", 140, 202, 56, 14),
                TemplateControl(IDC_STATIC, Label, "使用Json指定多档案加载：", 8, 232, 104, 10),
                TemplateControl(IDC_EDIT_JSON_FILE, Edit, "", 114, 230, 214, 14),
                TemplateControl(IDC_BUTTON_BROWSE_JSON_FILE, Button, "...", 332, 230, 20, 14,
                                "选择Json文件"),
                TemplateControl(IDC_STATIC, GroupBox, "分步测试", 364, 4, 232, 62),
                TemplateControl(IDC_BUTTON_START_SERVER, Button, "启动服务器", 372, 18, 70, 16),
                TemplateControl(IDC_BUTTON_MAKE_PROJECT, Button, "制作工程", 446, 18, 70, 16),
                TemplateControl(IDC_BUTTON_LOAD_PROJECT, Button, "加载工程", 520, 18, 70, 16),
                TemplateControl(IDC_BUTTON_START_TASK, Button, "开始工程任务", 372, 42, 70, 16),
                TemplateControl(IDC_BUTTON_STOP_TASK, Button, "停止工程任务", 446, 42, 70, 16),
                TemplateControl(IDC_BUTTON_STOP_SERVER, Button, "关闭服务器", 520, 42, 70, 16),
                TemplateControl(IDC_BUTTON_LOAD_TASK, Button, "加载任务", 364, 72, 74, 16),
                TemplateControl(IDC_BUTTON_SAVE_TASK, Button, "保存任务", 443, 72, 74, 16),
                TemplateControl(IDC_BUTTON_GET_PROGRAMMER_INFO, Button, "获取编程器信息", 522, 72,
                                74, 16),
                TemplateControl(IDC_BUTTON_ONE_CLICK, Button, "一键测试", 364, 96, 74, 34),
                TemplateControl(IDC_CHECK_MAKE_PROJECT, CheckBox, "工程制作使能", 446, 94, 150, 12),
                TemplateControl(IDC_CHECK_LOAD_PROJECT, CheckBox, "加载工程使能", 446, 107, 150,
                                12),
                TemplateControl(IDC_CHECK_RUN_TASK, CheckBox, "工程任务执行使能", 446, 120, 150,
                                12),
                TemplateControl(IDC_CHECK_PROGRAMMER_INFO, CheckBox, "获取编程器信息使能", 364, 138,
                                232, 12),
                TemplateControl(IDC_CHECK_STATUS_JSON, CheckBox, "使用GetStatus_Json获取状态", 364,
                                151, 232, 12),
                TemplateControl(IDC_CHECK_PROGRAMMER_JSON, CheckBox,
                                "使用GetProgrammer_Json获取编程器信息", 364, 164, 232, 12),
                TemplateControl(IDC_CHECK_USE_CALLBACK, CheckBox, "使用回调函数获取状态和产出", 364,
                                177, 232, 12),
                TemplateControl(IDC_CHECK_SERVER_LOG_CALLBACK, CheckBox,
                                "使用回调函数获取服务器的日志输出", 364, 190, 232, 12),
                TemplateControl(IDC_CHECK_NO_PROGRAMMER, CheckBox, "不连接编程器进行工程制作", 364,
                                203, 232, 12),
                TemplateControl(IDC_CHECK_SAVE_REPORT, CheckBox,
                                "批量结束之后获取生产报告并保存到工程文件所在目录", 364, 216, 232,
                                12),
                TemplateControl(IDC_CHECK_EMMC, CheckBox, "当前芯片是否是EMMC，如果是需要勾选", 364,
                                229, 232, 12),
                TemplateControl(IDC_CHECK_AUTO_INIT_AUTOMATION, CheckBox,
                                "服务器启动后自动初始化自动化设备任务数据", 364, 242, 232, 12),
                TemplateControl(
                    IDC_CHECK_LOAD_DIRECT, CheckBox,
                    "不制作工程，直接加载已经创建好的工程，如果工程是通过Kelbrin创建的，"
                    "请填好执行功能和任务次数",
                    8, 258, 588, 12),
                TemplateControl(IDC_STATIC, Label, "工程文件名称：", 8, 276, 64, 10),
                TemplateControl(IDC_EDIT_PROJECT_FILE, Edit, "", 74, 274, 254, 14),
                TemplateControl(IDC_BUTTON_BROWSE_PROJECT_FILE, Button, "...", 332, 274, 20, 14,
                                "选择工程文件"),
                TemplateControl(IDC_BUTTON_SHOW_LOG, Button, "显示日志窗口", 522, 274, 74, 16),
                Hidden(TemplateControl(IDC_BUTTON_REPEAT_START_TEST, Button, "服务器反复启动测试",
                                       364, 274, 100, 16)),
                TemplateControl(
                    IDC_STATIC, Label,
                    "如果服务器启动有问题，请到服务器路径下以管理员权限执行VXSvcReg.exe,"
                    "不需要每次都执行。",
                    8, 298, 588, 10),
            },
    };
    return tmpl;
}

const DialogTemplate& TessalyAboutTemplate()
{
    using enum ControlKind;
    static const DialogTemplate tmpl{
        .id = IDD_ABOUTBOX,
        .caption = "关于 Tessaly",
        .cx = 170,
        .cy = 62,
        .fontFace = "宋体",
        .pointSize = 9,
        .resizable = false,
        .controls =
            {
                TemplateControl(IDR_MAINFRAME, Custom, "", 14, 14, 21, 20),
                TemplateControl(IDC_STATIC, Label, "Tessaly 1.0 版", 42, 14, 114, 10),
                TemplateControl(IDC_BUTTON_ABOUT_OK, Button, "确定", 113, 41, 50, 14),
            },
    };
    return tmpl;
}

const DialogTemplate& TessalyLogTemplate()
{
    static const DialogTemplate tmpl{
        .id = IDD_DIALOG_LOG,
        .caption = "日志输出窗口",
        .cx = 283,
        .cy = 141,
        .fontFace = "MS Shell Dlg",
        .pointSize = 8,
        .resizable = true,
        .controls = {TemplateControl(IDC_LIST_LOG, ControlKind::Custom, "", 0, 7, 283, 134,
                                     "日志输出窗口")},
    };
    return tmpl;
}

const DialogTemplate& TessalyAutoCtrlTemplate()
{
    using enum ControlKind;
    static const DialogTemplate tmpl{
        .id = IDD_DIALOG_AUTO_CTRL,
        .caption = "自动化任务数据设置--仅在QRB3100，ZDL8200下使用",
        .cx = 344,
        .cy = 140,
        .fontFace = "Consolas",
        .pointSize = 9,
        .resizable = false,
        .controls =
            {
                TemplateControl(IDC_STATIC, Label, "总成功数:", 10, 13, 56, 10),
                TemplateControl(IDC_EDIT_TOTAL_PASS, Edit, "", 68, 11, 80, 14),
                TemplateControl(IDC_CHECK_TAPE_ENABLE, CheckBox, "卷带使能", 168, 12, 60, 12),
                TemplateControl(IDC_STATIC, Label, "适配板数据:", 10, 35, 56, 10),
                TemplateControl(IDC_EDIT_ADAPTER_DATA, Edit, "", 68, 33, 240, 14),
                TemplateControl(IDC_BUTTON_BROWSE_ADAPTER_DATA, Button, "...", 312, 33, 22, 14,
                                "选择适配板数据"),
                TemplateControl(IDC_STATIC, Label, "托盘数据:", 10, 55, 56, 10),
                TemplateControl(IDC_EDIT_TRAY_DATA, Edit, "", 68, 53, 240, 14),
                TemplateControl(IDC_BUTTON_BROWSE_TRAY_DATA, Button, "...", 312, 53, 22, 14,
                                "选择托盘数据"),
                TemplateControl(IDC_STATIC, Label, "卷带数据:", 10, 75, 56, 10),
                TemplateControl(IDC_EDIT_TAPE_DATA, Edit, "", 68, 73, 240, 14),
                TemplateControl(IDC_BUTTON_BROWSE_TAPE_DATA, Button, "...", 312, 73, 22, 14,
                                "选择卷带数据"),
                TemplateControl(IDC_STATIC, Label, "X位置:", 10, 97, 56, 10),
                TemplateControl(IDC_EDIT_X_POS, Edit, "", 68, 95, 80, 14),
                TemplateControl(IDC_STATIC, Label, "Y位置:", 168, 97, 36, 10),
                TemplateControl(IDC_EDIT_Y_POS, Edit, "", 206, 95, 80, 14),
                TemplateControl(IDC_BUTTON_SAVE_SETTINGS, Button, "保存设置", 150, 118, 56, 16),
                TemplateControl(IDC_BUTTON_LOAD_SETTINGS, Button, "加载设置", 212, 118, 56, 16),
                TemplateControl(IDC_BUTTON_AUTO_OK, Button, "确定", 278, 118, 56, 16),
            },
    };
    return tmpl;
}
