#pragma once

#include <functional>

class QWidget;

// Once a box of `owner` is answered: `owner` is made active with the keys in
// `focus` (the control that had them when the box opened; may be null). A window
// manager can still hand the activation to the window the operator clicked last
// (the log) after that; such an activation before the operator's next click or key
// goes back to `owner` too, unless a box is open by then (`isBoxOpen`).
void ReturnFocusAfterBox(QWidget* owner, QWidget* focus, std::function<bool()> isBoxOpen);
