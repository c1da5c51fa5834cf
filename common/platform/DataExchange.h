#pragma once

#include <string>

class QWidget;

// Value exchange between a dialog's members and its controls: into the control,
// or, when `bSaveAndValidate`, from the control into the member.

// `control` is a line edit.
void ExchangeText(QWidget* control, std::string& value, bool bSaveAndValidate);

// `control` is a check box (any checkable button).
void ExchangeCheck(QWidget* control, bool& value, bool bSaveAndValidate);
// The same for a flag kept as an integer: 1 when ticked, 0 when not.
void ExchangeCheck(QWidget* control, int& value, bool bSaveAndValidate);
