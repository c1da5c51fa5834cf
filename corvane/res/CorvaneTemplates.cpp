#include "corvane/res/CorvaneTemplates.h"

const DialogTemplate& CorvaneMainTemplate()
{
    static const DialogTemplate tmpl{
        .id = 102,
        .caption = "Corvane",
        .cx = 320,
        .cy = 200,
        .fontFace = "宋体",
        .pointSize = 9,
        .resizable = false,
        .controls = {},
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
