#include "common/toolkit/WheelFocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace
{

class CWheelFocusFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
        {
            return false;
        }
        // Ignored, the toolkit hands the wheel on to the parent widgets.
        event->ignore();
        return true;
    }
};

} // namespace

void TakeWheelOnlyWithFocus(QWidget* control)
{
    if (qobject_cast<QComboBox*>(control) == nullptr &&
        qobject_cast<QAbstractSpinBox*>(control) == nullptr)
    {
        return;
    }
    // The toolkit's default, wheel focus, would hand such a control the focus at
    // the first notch and so the wheel with it.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new CWheelFocusFilter(control));
}
