#include "corvane/res/CorvaneTemplates.h"

const DialogTemplate& CorvaneSiteTemplate()
{
    static const DialogTemplate tmpl{.id = 130,
                                     .caption = "",
                                     .cx = 562,
                                     .cy = 51,
                                     .fontFace = "MS Shell Dlg",
                                     .pointSize = 8,
                                     .resizable = false,
                                     .controls = {}};
    return tmpl;
}

const DialogTemplate& CorvaneInfoTemplate()
{
    static const DialogTemplate tmpl{.id = 134,
                                     .caption = "Information",
                                     .cx = 530,
                                     .cy = 218,
                                     .fontFace = "MS Shell Dlg",
                                     .pointSize = 8,
                                     .resizable = false,
                                     .controls = {}};
    return tmpl;
}
