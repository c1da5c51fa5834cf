/*
 * Shows tips for registered controls by means of an event filter and one shared single-shot timer.
 * Entering a control makes it the pending one and starts the delay; when the timer fires, the tip
 * appears at the pointer. Leaving or destroying the control cancels the wait, so at most one tip
 * is pending.
 */
#include "tessaly/app/ToolTipCtrl.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

CToolTipCtrl::CToolTipCtrl(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CToolTipCtrl::ShowTip);
}

void CToolTipCtrl::AddTool(QWidget* control, const QString& text)
{
    m_tips[control] = text;
    control->installEventFilter(this);
    // The signal comes from the QObject destructor, when the widget part is already gone, so the
    // pointer serves only as a key here. The pending pointer is cleared too, or ShowTip would use
    // a dead control.
    connect(control, &QObject::destroyed, this,
            [this, control]
            {
                m_tips.erase(control);
                if (m_pPending == control)
                {
                    m_timer.stop();
                    m_pPending = nullptr;
                }
            });
}

void CToolTipCtrl::SetDelayTime(int initialMs, int autoPopMs)
{
    m_nInitialMs = initialMs;
    m_nAutoPopMs = autoPopMs;
}

QString CToolTipCtrl::TipText(QWidget* control) const
{
    const auto found = m_tips.find(control);
    return found != m_tips.end() ? found->second : QString();
}

bool CToolTipCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tips.find(watched) == m_tips.end())
    {
        return false;
    }
    switch (event->type())
    {
    case QEvent::Enter:
        m_pPending = static_cast<QWidget*>(watched);
        m_timer.start(m_nInitialMs);
        break;
    case QEvent::Leave:
        m_timer.stop();
        m_pPending = nullptr;
        QToolTip::hideText();
        break;
    case QEvent::ToolTip:
        // The toolkit's own tip, with its own delay, is not wanted here.
        return true;
    default:
        break;
    }
    return false;
}

void CToolTipCtrl::ShowTip()
{
    QWidget* control = m_pPending;
    if (control == nullptr || !control->isVisible())
    {
        return;
    }
    QToolTip::showText(QCursor::pos(), TipMarkup(control, m_tips[control]), control, {},
                       m_nAutoPopMs);
}

QString CToolTipCtrl::TipMarkup(const QWidget* control, const QString& text) const
{
    const QString coloured = QStringLiteral("<font color=\"%1\">%2</font>")
                                 .arg(m_textColor.name(), text.toHtmlEscaped());
    // Measured on the plain text, so tags and escapes do not count: with a limit of 200, a text of
    // 200 pixels stays unwrapped and one of 201 wraps; 0 turns wrapping off.
    const bool tooWide =
        m_nMaxWidth > 0 && QFontMetrics(control->font()).horizontalAdvance(text) > m_nMaxWidth;
    if (!tooWide)
    {
        return coloured;
    }
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(m_nMaxWidth)
        .arg(coloured);
}
