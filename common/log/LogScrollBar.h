#pragma once

#include <QRect>
#include <QScrollBar>

// The log list's vertical scroll bar. A range change repaints it only when that
// moves or resizes the slider or changes which ends are reachable: at a long log
// a new line moves nothing, and painting the bar would cost more than the line.
class CLogScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CLogScrollBar(QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look
    {
        QRect slider;
        bool bAtMinimum = false;
        bool bAtMaximum = false;
        bool operator==(const Look&) const = default;
    };

    Look CurrentLook() const;

    Look m_lookPainted;
    bool m_bPainted = false;
};
