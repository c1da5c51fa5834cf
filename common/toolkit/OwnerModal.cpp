#include "common/toolkit/OwnerModal.h"

#include "common/toolkit/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace
{

// Boxes, pickers and dialogs running through ExecOwnerModal at the moment.
int g_nOpenBoxes = 0;

// Swallows the operator's input to one window for as long as it lives; a click
// there brings the dialog that waits to the front instead.
class COwnerInputBlock : public QObject
{
public:
    COwnerInputBlock(QWidget* owner, QDialog* dialog) : m_owner(owner), m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~COwnerInputBlock() override { qApp->removeEventFilter(this); }
    COwnerInputBlock(const COwnerInputBlock&) = delete;
    COwnerInputBlock& operator=(const COwnerInputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsInput(event->type()) || !watched->isWidgetType())
        {
            return false;
        }
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window != m_owner)
        {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress && m_dialog)
        {
            m_dialog->raise();
            m_dialog->activateWindow();
        }
        if (event->type() == QEvent::Close)
        {
            event->ignore();
        }
        return true;
    }

private:
    static bool IsInput(QEvent::Type type)
    {
        switch (type)
        {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::ToolTip:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_dialog;
};

} // namespace

int ExecOwnerModal(QDialog& dialog)
{
    // A tip of the control that opened the dialog would stay drawn over it.
    QToolTip::hideText();
    QWidget* parent = dialog.parentWidget();
    if (!parent)
    {
        return dialog.exec();
    }

    QWidget* owner = parent->window();
    // The control that had the keys gets them back after the answer, even when
    // the operator clicked into another window (the log) meanwhile.
    const QPointer<QWidget> focus(owner->focusWidget());
    const QPointer<QWidget> ownerAlive(owner);
    ++g_nOpenBoxes;
    const COwnerInputBlock block(owner, &dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    const QPointer<QDialog> alive(&dialog);
    loop.exec();
    --g_nOpenBoxes;
    if (ownerAlive)
    {
        ReturnFocusAfterBox(ownerAlive, focus, [] { return g_nOpenBoxes > 0; });
    }
    return alive ? alive->result() : QDialog::Rejected;
}
