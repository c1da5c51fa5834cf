#pragma once

#include "common/toolkit/DialogTemplate.h"

#include <QAbstractButton>
#include <QFont>
#include <QRect>

#include <initializer_list>
#include <map>
#include <utility>

class QWidget;

// Dialog units of a font: one unit across is a quarter of the font's average
// character width, one unit down an eighth of its height. When the machine lacks
// the face the font names first, the units are the original platform's (6x12
// pixels for a 12-pixel font), scaled to the font's size.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

private:
    int m_baseX = 1;
    int m_baseY = 1;
};

// The font a template names, mapped to what this machine has: 宋体 (SimSun) and
// "MS Shell Dlg" to "AR PL UMing CN", whose metrics match the original dialog font,
// then to other CJK faces; any other face is asked for first, with those after it.
QFont TemplateFont(const DialogTemplate& tmpl);

// Gives `dialog` the template's caption, font and size, and creates its controls
// (every kind except Custom) at their places; a label, button or check box is
// widened where its caption would not fit in the face drawn. Each control gets the objectName of
// its decimal id ("1003"; controls with IDC_STATIC "static<N>", N counting them
// from 0 in template order) and, where it has no caption of its own, an
// accessible name: the template's, or that of the nearest label before it. A
// control with a caption (label, button, check box, group box) is announced by its
// current text, unless the template names it. Returns the controls by id; statics are not in the
// map.
std::map<int, QWidget*> BuildDialog(QWidget* dialog, const DialogTemplate& tmpl);

// Places a control made by the dialog itself at its template rectangle, with the
// same naming rules as BuildDialog. The label before it can give it an accessible
// name (and a static its number) only when `tmpl`, the template that holds `ctl`,
// is given.
void PlaceControl(QWidget* control, const ControlTemplate& ctl, const CDialogUnits& units,
                  const DialogTemplate* tmpl = nullptr);

// The template entry of a control id; null when the template has none, and for
// IDC_STATIC, which names no single control.
const ControlTemplate* FindControlTemplate(const DialogTemplate& tmpl, int id);

// No push button below `dialog` is a default button, so Enter in a field presses none;
// each presses as on the operators' platform (`PressAsOnTheOperatorsPlatform`).
void ClearDefaultButtons(QWidget* dialog);

// Connects the clicked signal of each button, named by its template id, to its
// handler on `receiver`.
template <class T>
void ConnectClicks(const std::map<int, QWidget*>& controls, T* receiver,
                   std::initializer_list<std::pair<int, void (T::*)()>> clicks)
{
    for (const auto& [id, handler] : clicks)
    {
        QObject::connect(qobject_cast<QAbstractButton*>(controls.at(id)), &QAbstractButton::clicked,
                         receiver, handler);
    }
}
