#include "tessaly/ui/ListEditST.h"

#include <QFocusEvent>
#include <QKeyEvent>

CListEditST::CListEditST(QWidget* parent) : QLineEdit(parent) {}

void CListEditST::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The edit box's own context menu takes the focus only for a moment; the
    // operator has not left the cell.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    emit FocusLost();
}

void CListEditST::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
