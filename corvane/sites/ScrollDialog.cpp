#include "corvane/sites/ScrollDialog.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{

constexpr int kPage = 50;
constexpr int kPageUnits = 5;

} // namespace

CScrollDialog::CScrollDialog(QWidget* parent) : QDialog(parent)
{
    m_pBar = new QScrollBar(Qt::Vertical, this);
    m_pBar->setObjectName(QStringLiteral("verticalScrollBar"));
    m_pBar->setAccessibleName(QStringLiteral("垂直滚动条"));
    m_pBar->hide();
    connect(m_pBar, &QAbstractSlider::actionTriggered, this, &CScrollDialog::OnBarAction);
    // Focus events go to the control that takes the focus, which may be made
    // later (site panels): they are watched where every one passes.
    qApp->installEventFilter(this);
}

CScrollDialog::~CScrollDialog()
{
    // The focus moves while the widget base destroys the children, after this
    // part is gone.
    qApp->removeEventFilter(this);
}

QScrollBar* CScrollDialog::VerticalScrollBar() const
{
    return m_pBar;
}

void CScrollDialog::InitScrollBars()
{
    // A second call brings the content back with the position.
    const int scrolled = (m_nScrollBars & 1) != 0 ? m_pBar->value() : 0;
    m_nScrollBars |= 1;
    m_pBar->setPageStep(kPage);
    m_pBar->setSingleStep(1);
    m_pBar->setValue(0);
    MoveContent(scrolled * m_nLineStep);
    if (m_pBar->isHidden())
    {
        const int width = m_pBar->sizeHint().width();
        if (minimumWidth() == maximumWidth())
        {
            setFixedWidth(width + maximumWidth());
        }
        else
        {
            resize(this->width() + width, height());
        }
    }
    PlaceBar();
    m_pBar->show();
    UpdateScrollRange();
}

void CScrollDialog::UpdateScrollRange()
{
    if ((m_nScrollBars & 1) == 0 || m_bMoving)
    {
        return;
    }
    const int step = m_nLineStep;
    const int scrolled = m_pBar->value() * step;
    int bottom = 0; // of the content at position 0
    for (QObject* child : children())
    {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget != m_pBar && !widget->isWindow() && !widget->isHidden())
        {
            bottom = std::max(bottom, widget->geometry().bottom() + 1 + scrolled);
        }
    }
    // Whole positions, the last one showing the lowest control's last row.
    const int highest = std::max(0, (bottom - height() + step - 1) / step);
    const int p = std::min(m_pBar->value(), highest);
    m_pBar->setRange(0, highest);
    m_pBar->setEnabled(highest > 0);
    if (p != m_pBar->value())
    {
        m_pBar->setValue(p);
    }
    MoveContent(scrolled - p * step);
}

void CScrollDialog::OnVScroll(int nSBCode, int nPos)
{
    if ((m_nScrollBars & 1) == 0)
    {
        return;
    }
    const int step = m_nLineStep;
    const int minimum = m_pBar->minimum();
    const int maximum = m_pBar->maximum();
    const int p = m_pBar->value();

    // Codes that ask for a position beyond the range move to its end (a page
    // down near the bottom still reaches it), and the content moves by what the
    // position really changed, so that it always matches the bar.
    int target = p;
    switch (nSBCode)
    {
    case SB_LINEUP:
        target = p - 1;
        break;
    case SB_LINEDOWN:
        target = p + 1;
        break;
    case SB_PAGEUP:
        target = p - kPageUnits;
        break;
    case SB_PAGEDOWN:
        target = p + kPageUnits;
        break;
    case SB_THUMBTRACK:
        target = nPos;
        break;
    case SB_TOP:
        target = minimum;
        break;
    case SB_BOTTOM:
        target = maximum;
        break;
    default:
        return;
    }
    target = std::clamp(target, minimum, maximum);
    m_pBar->setValue(target);
    MoveContent((p - target) * step);
}

void CScrollDialog::OnBarAction(int action)
{
    // The bar's actions as the scroll codes they stand for.
    static constexpr std::pair<int, int> kCodes[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK},
    };
    // The bar has already moved its slider for the action; OnVScroll decides the
    // position from the value it had before.
    const int track = m_pBar->sliderPosition();
    m_pBar->setSliderPosition(m_pBar->value());
    for (const auto& [barAction, code] : kCodes)
    {
        if (barAction == action)
        {
            OnVScroll(code, track);
        }
    }
}

bool CScrollDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // A control of the content that appears, goes or changes its place.
        if (watched->parent() == this && watched != m_pBar)
        {
            UpdateScrollRange();
        }
        break;
    default:
        break;
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
    {
        // Only a focus the keyboard or the program moved: a control under a mouse
        // press must stay under it, and a window that comes back keeps its place.
        switch (static_cast<QFocusEvent*>(event)->reason())
        {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            ScrollIntoView(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CScrollDialog::ScrollIntoView(QWidget* now)
{
    if ((m_nScrollBars & 1) == 0 || now == this || now == m_pBar || !isAncestorOf(now))
    {
        return;
    }
    // The child of the dialog that holds the focus (a site panel, or the control
    // itself) is shown whole where it fits, else the control.
    QWidget* outer = now;
    while (outer->parentWidget() != this)
    {
        outer = outer->parentWidget();
    }
    QRect rect = outer->geometry();
    if (rect.height() > height())
    {
        rect = QRect(now->mapTo(this, QPoint(0, 0)), now->size());
    }
    int dy = 0; // pixels the content has to move down
    if (rect.bottom() >= height())
    {
        dy = height() - 1 - rect.bottom();
    }
    if (rect.top() + dy < 0)
    {
        dy = -rect.top();
    }
    if (dy == 0)
    {
        return;
    }
    // Whole position units, through the scroll codes, so that bar and content
    // stay in step.
    const int units = (std::abs(dy) + m_nLineStep - 1) / m_nLineStep;
    OnVScroll(SB_THUMBTRACK, m_pBar->value() + (dy < 0 ? units : -units));
}

void CScrollDialog::MoveContent(int dy)
{
    if (dy == 0)
    {
        return;
    }
    // The range is measured again once everything has moved.
    m_bMoving = true;
    for (QObject* child : children())
    {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget != m_pBar && !widget->isWindow())
        {
            widget->move(widget->x(), widget->y() + dy);
        }
    }
    m_bMoving = false;
    update();
}

void CScrollDialog::PlaceBar()
{
    const int width = m_pBar->sizeHint().width();
    m_pBar->setGeometry(this->width() - width, 0, width, height());
    m_pBar->raise();
}

void CScrollDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceBar();
    UpdateScrollRange();
}

void CScrollDialog::wheelEvent(QWheelEvent* event)
{
    // The wheel anywhere over the content turns the bar.
    if ((m_nScrollBars & 1) != 0)
    {
        QApplication::sendEvent(m_pBar, event);
    }
    else
    {
        QDialog::wheelEvent(event);
    }
}

void CScrollDialog::childEvent(QChildEvent* event)
{
    QDialog::childEvent(event);
    // Controls made later must not cover the bar.
    if (event->added() && m_pBar != nullptr && event->child() != m_pBar)
    {
        m_pBar->raise();
    }
    if (event->removed())
    {
        UpdateScrollRange();
    }
}
