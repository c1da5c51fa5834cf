#pragma once

#include <QKeyEvent>

// Enter and Esc belong to the dialog around a control: when `event` is one of
// them it is marked as not handled, so it travels on to the dialog, and true is
// returned.
inline bool LeaveDialogKeyToDialog(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return true;
    default:
        return false;
    }
}
