/*
 * Presses the dialog's real buttons and menu action and looks at the windows that come up as
 * children of the dialog. Opening the automation data dialog does not return until that dialog is
 * closed, so those tests queue a zero timer first, and its lambda inspects and closes the dialog
 * while the click is still waiting. The log window and the about box leave control with the test,
 * which can check them directly afterwards. Child controls are looked up by object name, which is
 * the control id written as a decimal number.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "tessaly/app/AboutDlg.h"
#include "tessaly/ui/DlgAutoCtrl.h"
#include "tests/support/widgets/DialogLayout.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>

// The windows the dialog opens over itself: tool tips, the log window, the automation data dialog
// and the about box.

namespace
{

TEST_F(TessalyDlgTest, ToolTipsShowTheirTextSoon)
{
    const CToolTipCtrl& tips = m_dlg.ToolTips();
    // The short delay and the long display time are part of the expected behaviour, so a change of
    // either has to be made here too.
    EXPECT_EQ(tips.InitialDelay(), 10);
    EXPECT_EQ(tips.AutoPopTime(), 30000);
    const std::pair<int, const char*> expected[] = {
        {IDC_BUTTON_BROWSE_SERVER, "服务器的路径指的是Orvanta.exe所在的路径"},
        {IDC_BUTTON_BROWSE_PARTITION_TABLE, "分区表文件不一定要选择，如果Nand烧录时有才需要"},
        {IDC_BUTTON_ADD_PARAM, "属性如何增加需要严格按照MES接口说明书填写"},
    };
    for (const auto& [id, text] : expected)
    {
        EXPECT_EQ(tips.TipText(Find(id)).toStdString(), text);
    }
    // For these buttons only the presence of a text is checked; the id in the failure message
    // tells which button has none.
    for (const int id : {IDC_BUTTON_GET_PROGRAMMER_INFO, IDC_BUTTON_LOAD_TASK, IDC_BUTTON_ONE_CLICK,
                         IDC_BUTTON_AUTO_CTRL})
    {
        EXPECT_FALSE(tips.TipText(Find(id)).isEmpty()) << id;
    }

    QWidget* browse = Find(IDC_BUTTON_BROWSE_SERVER);
    // The enter event is built by hand and sent straight to the button, so the result does not
    // depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), browse->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(browse, &enter);
    // The tip comes up from the event loop and not within sendEvent, hence the wait; without a
    // visible tip the text checks below would mean nothing.
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_TRUE(QToolTip::text().contains("Orvanta.exe"));
    // TipText() returned the bare text above, while the tip on screen also carries a colour, so
    // the shown text is searched and not compared as a whole.
    EXPECT_TRUE(QToolTip::text().contains("#0000ff"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(browse, &leave);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

// Whatever the automation dialog's answer, the dialog keeps the text it composed:
// the composed one after "确定", none after Esc.
TEST_F(TessalyDlgTest, AutomationDataComesFromItsDialog)
{
    // Both cases run on the same dialog in this order: the empty text of the second also proves
    // that cancelling drops the text the first case left behind.
    const std::pair<bool, const char*> cases[] = {
        {true, "2,4,S34ML TSOP48 RX27,S34ML TSOP48 RX27,,0,1,1"},
        {false, ""},
    };
    for (const auto& [confirm, text] : cases)
    {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        bool answered = false;
        // Queued before the click because Click() below returns only when the automation dialog
        // has closed. The answer is captured by an initializer since C++17 lets no lambda capture
        // a structured binding directly.
        QTimer::singleShot(
            0, &m_dlg,
            [&, confirm = confirm]
            {
                auto* autoCtrl = m_dlg.findChild<CDlgAutoCtrl*>();
                ASSERT_NE(autoCtrl, nullptr);
                if (confirm)
                {
                    autoCtrl->findChild<QAbstractButton*>(QString::number(IDC_BUTTON_AUTO_OK))
                        ->click();
                }
                else
                {
                    autoCtrl->reject();
                }
                // Set last, so it stays false if the timer never ran or the dialog was not found.
                answered = true;
            });
        Click(IDC_BUTTON_AUTO_CTRL);
        EXPECT_TRUE(answered);
        EXPECT_EQ(m_dlg.Workflow().m_strAutoTaskText, text);
    }
}

// Counts the key presses that reach `window` or a widget inside it.
class CKeyCounter : public QObject
{
public:
    // The filter sits on the application and so sees events for every widget of the GUI thread;
    // removing it in the destructor limits the count to the counter's own lifetime.
    explicit CKeyCounter(QWidget* window) : m_pWindow(window) { qApp->installEventFilter(this); }
    ~CKeyCounter() override { qApp->removeEventFilter(this); }
    int Count() const { return m_nCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Key events also pass through objects that are no widgets, such as the native window; the
        // cast gives null for those and they are not counted. A press that a child ignores is
        // offered to its parent and counted again, so callers should test for more than zero and
        // not for an exact number.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && widget != nullptr &&
            (widget == m_pWindow || m_pWindow->isAncestorOf(widget)))
        {
            ++m_nCount;
        }
        // False lets the event go on to its receiver; the counter only watches.
        return false;
    }

private:
    // Not owned, and read on key presses to widgets, so the window has to outlive the counter.
    QWidget* m_pWindow;
    int m_nCount = 0;
};

// The automation data dialog holds the main dialog's controls only: a key typed
// into the log window, delivered as the window system delivers it, still arrives.
TEST_F(TessalyDlgTest, LogWindowTakesKeysWhileTheAutomationDialogIsOpen)
{
    Click(IDC_BUTTON_SHOW_LOG);
    QDialog* log = m_dlg.Log().Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    {
        // A first count without the automation dialog shows that the key arrives at all, so a
        // later zero can only be due to that dialog. The block ends this counter before the next
        // one starts from 0.
        const CKeyCounter counter(log);
        QTest::keyClick(log->windowHandle(), Qt::Key_End);
        ASSERT_GT(counter.Count(), 0) << "the log window takes keys at all";
    }
    // Stays -1 if the timer never runs and becomes 0 if the key is held back; the final check
    // rejects both.
    int keys = -1;
    QTimer::singleShot(0, &m_dlg,
                       [&]
                       {
                           auto* autoCtrl = m_dlg.findChild<CDlgAutoCtrl*>();
                           ASSERT_NE(autoCtrl, nullptr);
                           const CKeyCounter counter(log);
                           // Sent through the window handle because a modal dialog blocks input
                           // there; an event sent straight to the widget would arrive even if the
                           // log window were blocked.
                           QTest::keyClick(log->windowHandle(), Qt::Key_End);
                           keys = counter.Count();
                           EXPECT_FALSE(Find(IDC_BUTTON_ONE_CLICK)->isEnabled());
                           autoCtrl->reject();
                       });
    Click(IDC_BUTTON_AUTO_CTRL);
    EXPECT_GT(keys, 0);
}

// A tip stays no longer once its control's action has opened a window over it.
TEST_F(TessalyDlgTest, ToolTipIsHiddenWhenItsControlOpensADialog)
{
    m_dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    QWidget* button = Find(IDC_BUTTON_AUTO_CTRL);
    const QPoint at = button->mapTo(&m_dlg, button->rect().center());
    // The pointer first goes to a point above the button, so that the second move really enters
    // it. With a button 20 high the centre is at 9 and the first point at -11, outside its top
    // edge.
    QTest::mouseMove(m_dlg.windowHandle(), at - QPoint(0, button->height()));
    QTest::mouseMove(m_dlg.windowHandle(), at);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    ASSERT_TRUE(QToolTip::text().contains("QRB3100"));

    // Starts as the failing value, so the test cannot pass when the timer never looked.
    bool bTipShownOverTheDialog = true;
    QTimer::singleShot(0, &m_dlg,
                       [&]
                       {
                           auto* autoCtrl = m_dlg.findChild<CDlgAutoCtrl*>();
                           ASSERT_NE(autoCtrl, nullptr);
                           EXPECT_TRUE(autoCtrl->isVisible());
                           bTipShownOverTheDialog = QToolTip::isVisible();
                           autoCtrl->reject();
                       });
    // Pressed at the very point where the pointer already rests, so no leave event can hide the
    // tip before the action does. The call returns once the timer has rejected the dialog.
    QTest::mouseClick(m_dlg.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(bTipShownOverTheDialog);
}

TEST_F(TessalyDlgTest, AboutBoxComesFromTheContextMenu)
{
    ASSERT_NE(m_dlg.AboutAction(), nullptr);
    EXPECT_EQ(m_dlg.AboutAction()->text().toStdString(), "关于 Tessaly(&A)...");
    EXPECT_EQ(m_dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
    // Unlike the automation dialog, the about box does not hold up the caller: it is still open
    // when trigger() returns.
    m_dlg.AboutAction()->trigger();

    auto* about = m_dlg.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle().toStdString(), "关于 Tessaly");
    EXPECT_EQ(about->findChild<QLabel*>()->text().toStdString(), "Tessaly 1.0 版");
    auto* ok = about->findChild<QPushButton*>();
    EXPECT_EQ(ok->text().toStdString(), "确定");
    ExpectControlShowsItsCaption(*about, *about->findChild<QLabel*>());
    ExpectControlShowsItsCaption(*about, *ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The box is destroyed after closing and not merely hidden, which may take another turn of the
    // event loop; the child lookup gives null only once it is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dlg.findChild<CAboutDlg*>() == nullptr; }, 5000));
    EXPECT_TRUE(m_dlg.isVisible());
}

// The program's own icon: the dialog's big and small icon, carried by the log
// window it owns and shown by the about box.
TEST_F(TessalyDlgTest, WindowsCarryTheProgramsIcon)
{
    const QIcon icon = m_dlg.windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32})
    {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    }
    // The picture of packaging/tessaly.svg: a blue square with rounded corners.
    EXPECT_EQ(icon.pixmap(64).toImage().pixelColor(6, 12), QColor(0x1f, 0x5f, 0x8b));
    ASSERT_NE(m_dlg.Log().Window(), nullptr);
    // Equal cache keys mean the very same icon data, not just a picture that looks alike.
    EXPECT_EQ(m_dlg.Log().Window()->windowIcon().cacheKey(), icon.cacheKey());

    m_dlg.AboutAction()->trigger();
    auto* about = m_dlg.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    const auto labels = about->findChildren<QLabel*>();
    // The about box has more than one label, so the one with the icon is found by its having a
    // picture.
    const auto shown = std::find_if(labels.begin(), labels.end(),
                                    [](const QLabel* label) { return !label->pixmap().isNull(); });
    ASSERT_NE(shown, labels.end());
    EXPECT_EQ((*shown)->pixmap().size(), QSize(32, 32));
    // The same spot as in the 64 pixel picture, scaled to 32: 6 * 32 / 64 = 3 and 12 * 32 / 64 =
    // 6.
    EXPECT_EQ((*shown)->pixmap().toImage().pixelColor(3, 6), QColor(0x1f, 0x5f, 0x8b));
    EXPECT_TRUE(about->rect().contains((*shown)->geometry()));
    EXPECT_LE((*shown)->geometry().right(), about->findChild<QLabel*>()->geometry().left());
    about->close();
}

// The toggle follows its own flag: after the log window was closed with its own
// close box, one press only resets the caption, the next shows the window again.
TEST_F(TessalyDlgTest, LogButtonTogglesByItsRememberedFlag)
{
    CDlgLog& log = m_dlg.Log();
    auto* button = Find<QAbstractButton>(IDC_BUTTON_SHOW_LOG);
    // The window object exists before it is first shown, so it can be asked for at any time.
    ASSERT_NE(log.Window(), nullptr);
    EXPECT_FALSE(log.IsWindowVisible());

    Click(IDC_BUTTON_SHOW_LOG);
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");

    // Closing the window directly bypasses the button, so neither the caption nor the remembered
    // flag changes.
    log.Window()->close();
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");

    Click(IDC_BUTTON_SHOW_LOG);
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "显示日志窗口");

    Click(IDC_BUTTON_SHOW_LOG);
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");
}

} // namespace
