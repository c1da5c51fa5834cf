/*
 * Checks that a drop-down and a spin box react to the mouse wheel only while they hold the focus,
 * and otherwise let it reach the window around them. The fixture shows a host window that counts
 * the wheel events it gets, and the test injects events through Qt's window system interface so
 * that they take the normal route to the widget under the pointer. Delivery may come later than
 * the call, so the test waits for the host's count or the control's value to change.
 */
#include "common/toolkit/WheelFocus.h"
#include "common/toolkit/DialogBuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A window that counts the wheel notches that reach it.
class CWheelHost : public QWidget
{
public:
    int m_nWheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // A count here means that the control under the pointer let the event pass on to its
        // parent.
        ++m_nWheels;
        event->accept();
    }
};

// A drop-down made by the dialog builder, a spin box made by hand, and a field.
class WheelFocusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DialogTemplate tmpl;
        tmpl.cx = 200;
        tmpl.cy = 100;
        tmpl.controls = {
            TemplateControl(1001, ControlKind::Edit, "", 10, 10, 80, 12),
            TemplateControl(1002, ControlKind::DropDownList, "", 10, 30, 80, 60),
        };
        const std::map<int, QWidget*> controls = BuildDialog(&m_host, tmpl);
        m_field = qobject_cast<QLineEdit*>(controls.at(1001));
        m_combo = qobject_cast<QComboBox*>(controls.at(1002));
        m_combo->addItems({"Program", "BlankCheck", "Erase"});
        m_spin = new QSpinBox(&m_host);
        m_spin->setGeometry(10, 120, 80, 24);
        m_spin->setValue(50);
        // This control does not come from BuildDialog, so the wheel rule is applied by hand; the
        // drop-down has to get it from the builder.
        TakeWheelOnlyWithFocus(m_spin);
        m_host.resize(300, 200);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        m_field->setFocus();
    }

    // One notch towards the operator over `control`, as the window system sends it.
    void WheelUpOver(QWidget* control)
    {
        // The event goes to the host's native window, so the position must be in the host's
        // coordinates and not the control's.
        const QPoint at = control->mapTo(&m_host, control->rect().center());
        QWindow* window = m_host.windowHandle();
        QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(),
                                                 QPoint(0, 120));
    }

    CWheelHost m_host;
    QLineEdit* m_field = nullptr;
    QComboBox* m_combo = nullptr;
    QSpinBox* m_spin = nullptr;
};

TEST_F(WheelFocusTest, AControlTurnsOnlyWithTheFocusAndOtherwiseTheWindowScrolls)
{
    struct Case
    {
        const char* name;
        QWidget* control;
        std::function<int()> value;
        // The drop-down starts at index 1 and moves up to 0, while the spin box goes from 50 to
        // 51.
        int turned; // after one notch up with the focus
    };
    const Case cases[] = {
        {"drop-down", m_combo, [this] { return m_combo->currentIndex(); }, 0},
        {"spin box", m_spin, [this] { return m_spin->value(); }, 51},
    };
    m_combo->setCurrentIndex(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->focusPolicy(), Qt::StrongFocus) << "click and Tab still focus it";
        m_field->setFocus();
        const int before = c.value();
        // The host is shared by both cases, so its count is compared with this starting value and
        // not with zero.
        const int wheels = m_host.m_nWheels;
        WheelUpOver(c.control);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.m_nWheels == wheels + 1; }, 5000));
        EXPECT_EQ(c.value(), before);
        EXPECT_FALSE(c.control->hasFocus()) << "the wheel gives it no focus";

        c.control->setFocus(Qt::TabFocusReason);
        WheelUpOver(c.control);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.value() == c.turned; }, 5000));
        // The count has not moved again, so the focused control kept the second notch to itself.
        EXPECT_EQ(m_host.m_nWheels, wheels + 1);
    }
}

} // namespace
