#pragma once

class QWidget;

// A control that changes its value on the wheel (a drop-down list, a spin box)
// takes the wheel only while it has the focus; otherwise the wheel goes on to the
// window under it, which scrolls, so that scrolling over it never changes what
// the control holds. The wheel no longer gives it the focus either. Other
// controls are left as they are.
void TakeWheelOnlyWithFocus(QWidget* control);
