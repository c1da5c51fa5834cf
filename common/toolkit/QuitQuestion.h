#pragma once

class QWidget;

// Asked when the operator closes a program while a job, a command or a sequence is
// under way, so that one stray key does not end a production lot. Modal to `owner`
// only; true when the operator confirms.
bool ConfirmQuitWhileBusy(QWidget* owner);
