#pragma once

#include <string>
#include <utility>
#include <vector>

// A dialog layout as data: the toolkit-neutral description that each program's
// res/ folder keeps for its dialogs. Positions and sizes are dialog units of the
// dialog's font (see CDialogUnits in DialogBuilder.h).

constexpr int IDC_STATIC = -1;
// The program icon's resource number; also the about boxes' icon control.
constexpr int IDR_MAINFRAME = 128;

enum class ControlKind
{
    Label,
    Edit,
    Button,
    CheckBox,
    GroupBox,
    DropDownList,
    ListBox,
    ReportList,
    ProgressBar,
    Custom, // made by the dialog itself, placed by the builder
};

struct ControlTemplate
{
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Label;
    std::string caption; // UTF-8; empty for edits and lists
    int x = 0, y = 0, cx = 0, cy = 0;
    bool visible = true;
    // Name for screen readers and GUI tests where the control has no caption of
    // its own (empty: the caption of the nearest label before it); for a control
    // with a caption, its description.
    std::string accessibleName;
};

// One control line of a template, every field given (templates are written as
// lists of these).
inline ControlTemplate TemplateControl(int id, ControlKind kind, std::string caption, int x, int y,
                                       int cx, int cy, std::string accessibleName = {})
{
    return ControlTemplate{id, kind, std::move(caption),       x, y, cx,
                           cy, true, std::move(accessibleName)};
}

struct DialogTemplate
{
    int id = 0;
    std::string caption;
    int cx = 0, cy = 0;
    std::string fontFace; // as the template names it, e.g. "MS Shell Dlg"
    int pointSize = 9;
    bool resizable = false;
    std::vector<ControlTemplate> controls;
};
