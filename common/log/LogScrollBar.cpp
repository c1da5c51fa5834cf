/*
 * A vertical scroll bar that skips the base class's handling of a range change when the slider
 * rectangle and end positions match those last painted.
 */
#include "common/log/LogScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

CLogScrollBar::CLogScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

CLogScrollBar::Look CLogScrollBar::CurrentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.slider =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.bAtMinimum = value() == minimum();
    look.bAtMaximum = value() == maximum();
    return look;
}

void CLogScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderRangeChange && m_bPainted && CurrentLook() == m_lookPainted)
    {
        return;
    }
    QScrollBar::sliderChange(change);
}

void CLogScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    // Recorded after each paint, so a later range change is compared with what was last drawn.
    m_lookPainted = CurrentLook();
    m_bPainted = true;
}
