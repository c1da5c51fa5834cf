#include "tessaly/ui/ListEditST.h"

#include "tessaly/ui/DialogKeys.h"

#include <QFocusEvent>

CListEditST::CListEditST(QWidget* parent) : QLineEdit(parent) {}

void CListEditST::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The edit box's own context menu takes the focus only for a moment; the
    // operator has not left the cell.
    if (event->reason() == Qt::PopupFocusReason)
    {
        return;
    }
    emit FocusLost();
}

void CListEditST::keyPressEvent(QKeyEvent* event)
{
    if (!LeaveDialogKeyToDialog(event))
    {
        QLineEdit::keyPressEvent(event);
    }
}
