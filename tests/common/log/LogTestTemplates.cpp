/*
 * Builds the two log window templates from one shared shape: a resizable dialog whose single
 * custom list spans the full width below a 7-unit strip.
 */
#include "tests/common/log/LogTestTemplates.h"

namespace
{

DialogTemplate LogTemplate(int id, int cx, int cy, int listCy)
{
    DialogTemplate tmpl;
    tmpl.id = id;
    tmpl.caption = "日志输出窗口";
    tmpl.cx = cx;
    tmpl.cy = cy;
    tmpl.fontFace = "MS Shell Dlg";
    tmpl.pointSize = 8;
    tmpl.resizable = true;
    ControlTemplate list;
    list.id = 1036;
    list.kind = ControlKind::Custom;
    list.x = 0;
    list.y = 7;
    list.cx = cx;
    list.cy = listCy;
    tmpl.controls.push_back(list);
    return tmpl;
}

} // namespace

DialogTemplate TessalyLogTestTemplate()
{
    // The list's 134 units and the 7 above it add up to the height of 141.
    return LogTemplate(103, 283, 141, 134);
}

DialogTemplate CorvaneLogTestTemplate()
{
    return LogTemplate(131, 344, 142, 135);
}
