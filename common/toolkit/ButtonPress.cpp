/*
 * Changes how a push button reacts to Enter and to double clicks with an event filter, so that the
 * button's own class stays as it is.
 */
#include "common/toolkit/ButtonPress.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace
{

// Lives as a child of its button and filters that button's events.
class CButtonPress : public QObject
{
public:
    explicit CButtonPress(QPushButton* button) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button)
        {
            return false;
        }
        if (event->type() == QEvent::MouseButtonDblClick)
        {
            // Qt sends this event in place of the second press, so without it the button is not
            // down again and the release that follows clicks nothing.
            return true;
        }
        if (event->type() != QEvent::KeyPress)
        {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        {
            return false;
        }
        // A held key presses once, not once per repeat.
        if (!key->isAutoRepeat() && m_button->isEnabled())
        {
            m_button->click();
        }
        // Repeats are swallowed too; passed on, they could reach the dialog's own handling of
        // Enter.
        return true;
    }

private:
    QPushButton* m_button;
};

} // namespace

void PressAsOnTheOperatorsPlatform(QPushButton* button)
{
    if (button->findChild<CButtonPress*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
    {
        new CButtonPress(button);
    }
}
