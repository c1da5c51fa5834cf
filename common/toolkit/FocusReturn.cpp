/*
 * Gives the activation and the keys back to a window once its box is answered, then guards that
 * against one late activation of another window. The free function returns the focus at once and
 * leaves behind a guard that watches the application's events. The guard ends itself at the next
 * press, wheel turn or activation of another window.
 */
#include "common/toolkit/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace
{

// Lives as a child of the owner until the operator's next input or the first
// activation of another window, whichever comes first.
class CFocusReturn : public QObject
{
public:
    CFocusReturn(QWidget* owner, QWidget* focus, std::function<bool()> isBoxOpen)
        : QObject(owner), m_owner(owner), m_focus(focus), m_isBoxOpen(std::move(isBoxOpen))
    {
        // Filtering on the application shows the guard events of every window, not just the
        // owner's.
        qApp->installEventFilter(this);
    }
    ~CFocusReturn() override { qApp->removeEventFilter(this); }
    CFocusReturn(const CFocusReturn&) = delete;
    CFocusReturn& operator=(const CFocusReturn&) = delete;

    void Return() const
    {
        m_owner->activateWindow();
        // The control may have been deleted, moved to another window or disabled while the box was
        // open.
        if (m_focus && m_focus->window() == m_owner && m_focus->isEnabled())
        {
            m_focus->setFocus(Qt::OtherFocusReason);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // deleteLater leaves the filter installed until the event loop runs again, so later events
        // must pass untouched.
        if (m_bDone)
        {
            return false;
        }
        switch (event->type())
        {
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
                watched != m_owner)
            {
                if (!m_isBoxOpen() && m_owner->isVisible())
                {
                    Return();
                }
                // Finishes even when nothing was returned, so the guard acts at most once.
                Finish();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            Finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Finish()
    {
        m_bDone = true;
        deleteLater();
    }

    QWidget* m_owner;
    QPointer<QWidget> m_focus;
    std::function<bool()> m_isBoxOpen;
    bool m_bDone = false;
};

} // namespace

void ReturnFocusAfterBox(QWidget* owner, QWidget* focus, std::function<bool()> isBoxOpen)
{
    if (!owner->isVisible())
    {
        return;
    }
    auto* guard = new CFocusReturn(owner, focus, std::move(isBoxOpen));
    guard->Return();
}
