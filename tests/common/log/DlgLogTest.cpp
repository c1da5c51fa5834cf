/*
 * Feeds the log window with posted lines, raw window messages and simulated input, and checks its
 * lines, its list view and its visibility. Posted lines are taken in while the event loop runs, so
 * the tests post first and then wait with WaitUntil. The fixture gives a test a window without an
 * owner; the DlgLogOwned tests build an owner dialog themselves, and those that need it modal act
 * from timers inside its exec. A failed ASSERT leaves just the timer's function, so a flag set at
 * its end is checked after exec.
 */
#include "common/log/DlgLog.h"
#include "common/log/LogListView.h"
#include "tests/common/log/LogTestTemplates.h"
#include "tests/support/widgets/ShownWindows.h"

#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/Prompt.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Runs the event loop in short turns between the tests of the condition, up to ten seconds in all.
// The condition is tested first, so one that already holds returns true without any event being
// handled.
bool WaitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition())
    {
        if (deadline.hasExpired())
        {
            return false;
        }
        QTest::qWait(2);
    }
    return true;
}

// Posts a marker and waits for it: everything posted before it has either
// arrived or been dropped by then.
void Settle(CDlgLog& log)
{
    PostLogLine(&log, "marker");
    // An empty log has no last line, so the count is tested before Line is called.
    ASSERT_TRUE(WaitUntil(
        [&] { return log.LineCount() > 0 && log.Line(log.LineCount() - 1) == "marker"; }));
}

// Each test gets a new window, hidden and without an owner. If Create fails, the ASSERT in SetUp
// keeps the test's body from running.
class DlgLogTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_log.Create()); }

    // Posts `count` numbered lines and waits until all of them are in.
    void PostNumbered(int count)
    {
        // Counts on from the lines already there, so a test can call this repeatedly: 3 lines and
        // then 300 more wait for 303.
        const std::size_t expected = m_log.LineCount() + static_cast<std::size_t>(count);
        for (int i = 0; i < count; ++i)
        {
            PostLogLine(&m_log, "line " + std::to_string(i));
        }
        ASSERT_TRUE(WaitUntil([&] { return m_log.LineCount() == expected; }));
    }

    // Exposure and activation come from the window system some time after the calls that ask for
    // them, so each is waited for; simulated keys and checks of the layout need both.
    void ShowAndExpose()
    {
        m_log.ShowWindow(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_log.Window()));
        m_log.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_log.Window()));
    }

    CDlgLog m_log{TessalyLogTestTemplate()};
};

TEST_F(DlgLogTest, CreatesTheWindowHiddenOnce)
{
    // SetUp has created the window already, so a second Create is refused.
    EXPECT_FALSE(m_log.Create());
    EXPECT_NE(m_log.GetSafeHwnd(), 0u);
    ASSERT_NE(m_log.Window(), nullptr);
    EXPECT_FALSE(m_log.IsWindowVisible());
    EXPECT_EQ(m_log.Window()->parentWidget(), nullptr);
    EXPECT_EQ(m_log.Window()->windowTitle(), QStringLiteral("日志输出窗口"));
    // The view is looked up by its object name and has to be the same one that List gives.
    EXPECT_EQ(m_log.Window()->findChild<CLogListView*>(QStringLiteral("1036")), m_log.List());

    m_log.DestroyWindow();
    EXPECT_EQ(m_log.GetSafeHwnd(), 0u);
    EXPECT_EQ(m_log.Window(), nullptr);
    EXPECT_EQ(m_log.List(), nullptr);
    // The lines go with the window; they are not kept for a later Create.
    EXPECT_EQ(m_log.LineCount(), 0u);
}

// The main dialogs run modal; the log window they own takes input all the same,
// stays above its owner and comes back where the operator left it.
TEST(DlgLogOwned, TakesInputWhileItsOwnerRunsModal)
{
    QDialog owner;
    owner.resize(400, 300);
    CDlgLog log(TessalyLogTestTemplate());
    ASSERT_TRUE(log.Create(&owner));
    EXPECT_EQ(log.Window()->parentWidget(), &owner);
    for (int i = 0; i < 500; ++i)
    {
        // These wait in the queue until owner.exec() runs the event loop.
        PostLogLine(&log, "line " + std::to_string(i));
    }

    // Set by the last statement of the timer's function, so it stays false when a failed ASSERT
    // leaves that function early.
    bool bRan = false;
    // A timer of zero fires once exec runs the event loop, so what follows happens while the owner
    // is modal.
    QTimer::singleShot(
        0, &owner,
        [&]
        {
            // Ends the owner's loop on every way out of this function, a failed ASSERT included;
            // without it exec would not return.
            const auto finish = qScopeGuard([&] { owner.done(0); });
            ASSERT_TRUE(WaitUntil([&] { return log.LineCount() == 500; }));
            ASSERT_NE(QApplication::activeModalWidget(), nullptr);
            QDialog* window = log.Window();
            CLogListView* list = log.List();
            log.ShowWindow(true);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QWindow* handle = window->windowHandle();
            // The transient parent is what lets the window system keep the log above its owner.
            EXPECT_EQ(handle->transientParent(), owner.windowHandle());
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            list->setFocus();

            // Input as the window system delivers it, where modality would
            // block it: keys, the wheel, the scroll bar, the close box. The view
            // followed the lines to the bottom; Home takes it to the top.
            QTest::keyClick(handle, Qt::Key_Home);
            ASSERT_EQ(list->TopRow(), 0u);
            // The events below go to the window's handle and not to the list, so points in the
            // list are translated to the window's coordinates.
            const QPoint inList = list->viewport()->mapTo(window, QPoint(20, 20));
            // An angle delta of -120 is one notch of the wheel toward the operator, which scrolls
            // down.
            QWindowSystemInterface::handleWheelEvent(handle, inList, handle->mapToGlobal(inList),
                                                     QPoint(), QPoint(0, -120));
            EXPECT_TRUE(WaitUntil([&] { return list->TopRow() > 0; }));

            const std::size_t topAfterWheel = list->TopRow();
            QScrollBar* bar = list->verticalScrollBar();
            const QPoint belowSlider =
                bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 20));
            // The view is still near the top, so the slider is at the upper end of the bar, and a
            // point 20 pixels above the bar's lower end lies in the groove below it. A click there
            // moves the view further down.
            QTest::mouseClick(handle, Qt::LeftButton, {}, belowSlider);
            EXPECT_TRUE(WaitUntil([&] { return list->TopRow() > topAfterWheel; }));

            QTest::keyClick(handle, Qt::Key_End);
            // Rows count from 0, so the last of 500 is 499.
            EXPECT_EQ(list->CurrentRow(), 499);
            EXPECT_GT(list->TopRow(), 400u);

            // Moved and resized by the operator, then closed by its close box.
            const QRect moved(handle->x() + 37, handle->y() + 23, handle->width() + 50,
                              handle->height() + 40);
            // Set on the window's handle, so the dialog learns of the change from the window
            // system, as it does when the operator drags it.
            handle->setGeometry(moved);
            ASSERT_TRUE(WaitUntil([&] { return window->geometry() == moved; }));
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                handle);
            EXPECT_TRUE(WaitUntil([&] { return !log.IsWindowVisible(); }));
            // A handle that is still there shows that the close box hid the window and did not
            // destroy it.
            EXPECT_NE(log.GetSafeHwnd(), 0u);

            log.ShowWindow(true);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            // Shown again, the window is not placed beside its owner a second time.
            EXPECT_EQ(window->geometry(), moved);
            EXPECT_EQ(list->geometry(), window->rect());

            // Enter and Esc only hide it too.
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
            {
                log.ShowWindow(true);
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                list->setFocus();
                QTest::keyClick(window->windowHandle(), key);
                EXPECT_TRUE(WaitUntil([&] { return !log.IsWindowVisible(); })) << "key " << key;
            }
            // Enter and Esc would also end a dialog that received them, so a visible owner shows
            // that the keys stayed with the log.
            EXPECT_TRUE(owner.isVisible());
            bRan = true;
        });
    owner.exec();
    EXPECT_TRUE(bRan);
    EXPECT_EQ(log.LineCount(), 500u);
}

// The window of an open box or picker that `owner` owns; null while none is shown.
QDialog* OpenPrompt(const QWidget* owner)
{
    if (auto* box = FindShownWindow<QMessageBox>(owner))
    {
        return box;
    }
    return FindShownWindow<QFileDialog>(owner);
}

// First shown, the window stands beside its owner, not over it; after that it
// comes back where the operator put it.
TEST(DlgLogOwned, FirstStandsBesideItsOwner)
{
    QDialog owner;
    const QRect screen = owner.screen()->availableGeometry();
    // The owner takes the left third of the screen, which leaves room for the log to its right.
    owner.setGeometry(screen.x(), screen.y(), screen.width() / 3, screen.height() / 2);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CDlgLog log(TessalyLogTestTemplate());
    ASSERT_TRUE(log.Create(&owner));
    QDialog* window = log.Window();
    // Taken before the window is shown, so that placing it cannot have changed the size yet.
    const QSize templateSize = window->size();
    log.ShowWindow(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(window->frameGeometry().intersects(owner.frameGeometry()));
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    EXPECT_EQ(window->size(), templateSize);
    // The two frames touch. QRect::right() is the last column inside, so the next one is free: an
    // owner frame 640 wide at x 0 has right() 639, and the log's frame starts at 640. The bracket
    // adds the log's own left border; with a border of 8, x() is 648.
    EXPECT_EQ(window->x(),
              owner.frameGeometry().right() + 1 + (window->x() - window->frameGeometry().x()));

    const QRect moved = window->geometry().translated(-40, 30);
    window->windowHandle()->setGeometry(moved);
    ASSERT_TRUE(WaitUntil([&] { return window->geometry() == moved; }));
    // Hidden and shown once more, the window has to keep the operator's place instead of taking
    // the first one again.
    log.ShowWindow(false);
    log.ShowWindow(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->geometry(), moved);
}

// A box or picker is modal to its owner only, as on the operator's platform: while
// it is open, the log window that the same owner owns takes the wheel, scroll-bar
// clicks and keys, the owner takes neither clicks nor keys, and the box still
// answers its caller.
TEST(DlgLogOwned, TakesInputWhileABoxOfItsOwnerIsOpen)
{
    struct Case
    {
        const char* name;
        std::function<bool(QWidget*)> ask; // true: the prompt was accepted
        Qt::Key answerKey;                 // the key that answers it
        // What ask gives once answerKey has closed the prompt. A message has no answer of its own,
        // so its ask returns true when it is done.
        bool expectedAnswer;
    };
    // Enter accepts and Esc refuses. The picker is answered with Esc alone, so no file has to
    // exist.
    const Case cases[] = {
        {"message",
         [](QWidget* owner)
         {
             ShowMessageBox(owner, "输入无效。");
             return true;
         },
         Qt::Key_Return, true},
        {"question", [](QWidget* owner) { return AskOkCancel(owner, "确定清空？", "清空"); },
         Qt::Key_Return, true},
        {"question refused",
         [](QWidget* owner) { return AskOkCancel(owner, "确定清空？", "清空"); }, Qt::Key_Escape,
         false},
        {"picker",
         [](QWidget* owner) { return PickOpenFile(owner, "日志文件(*.log)|*.log||").has_value(); },
         Qt::Key_Escape, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        QDialog owner;
        owner.resize(400, 300);
        auto* button = new QPushButton(QStringLiteral("一键测试"), &owner);
        button->setGeometry(20, 20, 120, 30);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        CDlgLog log(TessalyLogTestTemplate());
        ASSERT_TRUE(log.Create(&owner));
        for (int i = 0; i < 500; ++i)
        {
            PostLogLine(&log, "line " + std::to_string(i));
        }

        bool bAsked = false;
        // Starts as the opposite of what is expected, so an ask that did not return cannot pass
        // for a right answer.
        bool bAnswer = !test.expectedAnswer;
        bool bChecked = false;
        // Blocks in ask until the prompt is answered. The prompt's own event loop meanwhile lets
        // the second timer fire, so its checks run while the prompt is open.
        QTimer::singleShot(0, &owner,
                           [&]
                           {
                               log.ShowWindow(true);
                               bAnswer = test.ask(&owner);
                               bAsked = true;
                               owner.done(0);
                           });
        // Has to be set after the timer above. If the checks ran first, ask would start inside
        // their WaitUntil, and they could not go on to answer the prompt that it waits for.
        QTimer::singleShot(
            0, &owner,
            [&]
            {
                QDialog* box = nullptr;
                // The condition assigns as it tests, so box holds the prompt once the wait
                // succeeds.
                ASSERT_TRUE(WaitUntil([&] { return (box = OpenPrompt(&owner)) != nullptr; }));
                ASSERT_TRUE(WaitUntil([&] { return log.LineCount() == 500; }));
                QDialog* window = log.Window();
                CLogListView* list = log.List();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
                QWindow* handle = window->windowHandle();
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                list->setFocus();
                // The view followed the lines to the bottom; Home takes it to the top.
                QTest::keyClick(handle, Qt::Key_Home);
                ASSERT_EQ(list->TopRow(), 0u);

                const QPoint inList = list->viewport()->mapTo(window, QPoint(20, 20));
                QWindowSystemInterface::handleWheelEvent(
                    handle, inList, handle->mapToGlobal(inList), QPoint(), QPoint(0, -120));
                EXPECT_TRUE(WaitUntil([&] { return list->TopRow() > 0; }));
                const std::size_t topAfterWheel = list->TopRow();
                QScrollBar* bar = list->verticalScrollBar();
                QTest::mouseClick(handle, Qt::LeftButton, {},
                                  bar->mapTo(window, QPoint(bar->width() / 2, bar->height() - 20)));
                EXPECT_TRUE(WaitUntil([&] { return list->TopRow() > topAfterWheel; }));
                QTest::keyClick(handle, Qt::Key_End);
                EXPECT_EQ(list->CurrentRow(), 499);

                // The owner takes neither a click on its button nor keys.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
                // Sent to the owner's window and not to the button itself, so the click has to
                // pass the place where modality holds input back.
                QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {},
                                  button->geometry().center());
                // With the focus on the button, Space would click it if the key got through, so
                // one counter covers both mouse and keys.
                button->setFocus();
                QTest::keyClick(owner.windowHandle(), Qt::Key_Space);
                EXPECT_EQ(clicks, 0);
                EXPECT_TRUE(box->isVisible());

                box->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                // To the box itself: through the window, the event loop would run
                // once more after the box quits its wait, which on Windows clears the
                // quit's wake-up and leaves the wait asleep until the next message.
                QTest::keyClick(box, test.answerKey);
                // Reached once every ASSERT above has passed; checked after exec.
                bChecked = true;
            });
        owner.exec();
        EXPECT_TRUE(bChecked);
        ASSERT_TRUE(bAsked);
        EXPECT_EQ(bAnswer, test.expectedAnswer);

        // Once the box is answered, the owner takes input again.
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        // Exactly one click: the click and the key held back earlier were dropped, not kept for
        // later.
        EXPECT_EQ(clicks, 1);
    }
}

// A click into the log while a box is open takes the keys there; once the box is
// answered they are back in the owner's control that had them, also when the window
// manager then hands the activation to the window clicked last, so the port typed
// next lands in its field.
TEST(DlgLogOwned, KeysReturnToTheOwnersControlAfterABox)
{
    // The second round adds a late activation of the log after the box has closed; the rest is the
    // same.
    for (const bool bFallBackToTheLog : {false, true})
    {
        SCOPED_TRACE(bFallBackToTheLog ? "window manager falls back to the log" : "box closes");
        QDialog owner;
        owner.resize(400, 300);
        auto* port = new QLineEdit(&owner);
        port->setGeometry(20, 20, 120, 24);
        // A second field that must stay empty, to show that the keys return to the very control
        // that had them and not just to some field of the owner.
        auto* other = new QLineEdit(&owner);
        other->setGeometry(20, 60, 120, 24);
        CDlgLog log(TessalyLogTestTemplate());
        ASSERT_TRUE(log.Create(&owner));
        PostLogLine(&log, "服务器启动失败");
        const auto ownerActive = [&]
        { return QGuiApplication::focusWindow() == owner.windowHandle(); };

        bool bChecked = false;
        QTimer::singleShot(0, &owner,
                           [&]
                           {
                               log.ShowWindow(true);
                               // Given the focus before the box opens, so this is the control to
                               // which the keys have to return.
                               port->setFocus();
                               ShowMessageBox(&owner, "服务器启动失败");
                               // The result is not tested here; if the owner does not become
                               // active, the check of the port's text at the end shows it.
                               WaitUntil(ownerActive);
                               if (bFallBackToTheLog)
                               {
                                   // Delivered synchronously, so the log has been activated by the
                                   // time ownerActive is asked again. Queued, the wait could end
                                   // on the state from before.
                                   QWindowSystemInterface::handleWindowActivated<
                                       QWindowSystemInterface::SynchronousDelivery>(
                                       log.Window()->windowHandle(), Qt::ActiveWindowFocusReason);
                                   WaitUntil(ownerActive);
                               }
                               // The operator types the port next, into whatever has the keys once
                               // the windows settled.
                               if (QWidget* keys = QApplication::focusWidget())
                               {
                                   // Typed into whatever has the focus instead of into port
                                   // directly, so keys gone astray would show.
                                   QTest::keyClicks(keys, "60010");
                               }
                               owner.done(0);
                           });
        // Set second for the same reason as in the test above: it runs inside the event loop of
        // the open box.
        QTimer::singleShot(
            0, &owner,
            [&]
            {
                QDialog* box = nullptr;
                ASSERT_TRUE(WaitUntil([&] { return (box = OpenPrompt(&owner)) != nullptr; }));
                QDialog* window = log.Window();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                                  log.List()->viewport()->mapTo(window, QPoint(10, 5)));
                // Makes sure that the click really took the focus away from the owner; without
                // that, its return would prove nothing.
                ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == log.List(); }));

                box->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                // The prompt here is a message box, so the cast succeeds. value(0) gives null if
                // there is no button, which the next line catches.
                auto* ok = qobject_cast<QMessageBox*>(box)->buttons().value(0);
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
                bChecked = true;
            });
        owner.exec();
        ASSERT_TRUE(bChecked);
        EXPECT_EQ(port->text(), QStringLiteral("60010"));
        EXPECT_TRUE(other->text().isEmpty());
        EXPECT_EQ(log.LineCount(), 1u) << "no key reached the log";
    }
}

TEST_F(DlgLogTest, LinesFromSeveralThreadsKeepEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 50000; // more than the window takes in at one go
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Takes t by value, since the loop goes on to change it while the thread runs.
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < kLines; ++i)
                {
                    PostLogLine(&m_log, std::to_string(t) + ' ' + std::to_string(i));
                }
            });
    }
    for (std::thread& thread : threads)
    {
        // After the joins nothing more is posted, so the exact total of 4 x 50,000 = 200,000 can
        // be waited for.
        thread.join();
    }
    // The window is hidden the whole time: the lines arrive all the same.
    ASSERT_TRUE(WaitUntil([&] { return m_log.LineCount() == kThreads * kLines; }));

    // The number that the next line of each thread must carry. Lines of different threads may mix
    // in any way.
    std::vector<int> next(kThreads, 0);
    for (std::size_t i = 0; i < m_log.LineCount(); ++i)
    {
        const std::string line = m_log.Line(i);
        const int thread = line[0] - '0';
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
        // Since the total is exact too, an unbroken count for each thread means that no line was
        // lost or doubled.
        ASSERT_EQ(line.substr(2), std::to_string(next[thread])) << "line " << i;
        ++next[thread];
    }
    EXPECT_FALSE(m_log.IsWindowVisible());
}

TEST_F(DlgLogTest, EachTextBecomesOneEntryAsPosted)
{
    // Six texts make six entries: an empty text counts as one, and line breaks inside a text do
    // not split it.
    const std::string texts[] = {
        "",
        "first\r\nsecond\nthird",
        "项目加载成功，烧录器：站点1",
        "tab\there",
        std::string(100000, 'w'),
        std::string("\xB4\xED\xCE\xF3"), // not UTF-8: kept byte for byte
    };
    for (const std::string& text : texts)
    {
        PostLogLine(&m_log, text);
    }
    ASSERT_TRUE(WaitUntil([&] { return m_log.LineCount() == std::size(texts); }));
    for (std::size_t i = 0; i < std::size(texts); ++i)
    {
        EXPECT_EQ(m_log.Line(i), texts[i]) << "entry " << i;
    }
    // Line gives back the bytes as posted; LineText gives the view's text, here decoded from
    // UTF-8.
    EXPECT_EQ(m_log.List()->LineText(2), QStringLiteral("项目加载成功，烧录器：站点1"));
}

TEST_F(DlgLogTest, LinesWithoutAWindowAreDropped)
{
    CDlgLog later(TessalyLogTestTemplate());
    PostLogLine(&later, "before the window");
    ASSERT_TRUE(later.Create());
    Settle(later);
    // The marker alone: a line posted before Create is not kept until there is a window.
    EXPECT_EQ(later.LineCount(), 1u);

    // Posted but not yet taken in, then destroyed; posted after destroying.
    PostLogLine(&m_log, "queued at the end");
    // No event loop has run since the line was posted, so it is still in the queue when its window
    // goes.
    m_log.DestroyWindow();
    PostLogLine(&m_log, "after the window");
    ASSERT_TRUE(m_log.Create());
    Settle(m_log);
    // The new window holds neither the queued line nor the one posted in between, just the marker.
    EXPECT_EQ(m_log.LineCount(), 1u);

    // Both forms, with and without a level, have to accept a null window.
    PostLogLine(nullptr, "no window at all");
    PostLogLine(nullptr, 7, "no window at all");
}

TEST(DlgLogCorvane, LevelIsNotShown)
{
    CDlgLog log(CorvaneLogTestTemplate());
    ASSERT_TRUE(log.Create());
    // The same text with two different levels has to give two equal entries.
    PostLogLine(&log, 0, "SetStatus: 站点2 就绪");
    PostLogLine(&log, 0x5A, "SetStatus: 站点2 就绪");
    ASSERT_TRUE(WaitUntil([&] { return log.LineCount() == 2; }));
    EXPECT_EQ(log.Line(0), "SetStatus: 站点2 就绪");
    EXPECT_EQ(log.Line(1), log.Line(0));
}

TEST_F(DlgLogTest, TakesTheMessageWithItsLineToo)
{
    // Copies exactly the bytes of the string and adds no NUL, so the messages below decide whether
    // there is one.
    const auto payload = [](std::string bytes)
    { return std::vector<char>(bytes.begin(), bytes.end()); };
    const WindowHandle hwnd = m_log.GetSafeHwnd();
    // A message without a payload adds no line, which is why the five messages give four lines.
    EXPECT_TRUE(PostWindowMessage(hwnd, WM_ADDLOG, 0, 0));
    // The length 13 keeps the NUL and what follows it: 8 + 1 + 4 bytes. The line ends at the NUL,
    // so "tail" is dropped.
    EXPECT_TRUE(
        PostWindowMessage(hwnd, WM_ADDLOG, 0, 0, payload(std::string("with NUL\0tail", 13))));
    // With no NUL, the end of the payload ends the text.
    EXPECT_TRUE(PostWindowMessage(hwnd, WM_ADDLOG, 9, 0, payload("without NUL")));
    // A payload of a single NUL is an empty text and does become a line, unlike a message without
    // a payload.
    EXPECT_TRUE(PostWindowMessage(hwnd, WM_ADDLOG, 0, 0, payload(std::string(1, '\0'))));
    EXPECT_TRUE(PostWindowMessage(hwnd, WM_ADDLOG, 0, 0, payload("marker")));
    ASSERT_TRUE(WaitUntil([&] { return m_log.LineCount() == 4; }));
    EXPECT_EQ(m_log.Line(0), "with NUL");
    EXPECT_EQ(m_log.Line(1), "without NUL");
    EXPECT_EQ(m_log.Line(2), "");
    EXPECT_EQ(m_log.Line(3), "marker");
}

// The last line of a view at the bottom is shown whole: the top row is as far down
// as the scroll range goes.
bool LastLineInView(const CLogListView& list)
{
    // The division drops a row that is partly visible. For example, a height of 134 with rows of
    // 12 gives 11 full rows; with 303 lines the top row must then be 292, and rows 292 to 302 are
    // in view.
    const std::size_t fullRows =
        static_cast<std::size_t>(list.viewport()->height() / list.RowHeight());
    // The count is compared first, so a list that needs no scrolling gives false and the
    // subtraction cannot go below zero.
    return list.Count() > fullRows && list.TopRow() == list.Count() - fullRows &&
           list.viewport()->rect().contains(list.RowRect(list.Count() - 1));
}

// New lines keep the last line in view while the view is at the bottom, from the
// first overflow on; a view scrolled up stays until the operator returns to the
// bottom. The selection never moves.
TEST_F(DlgLogTest, NewLinesFollowABottomViewAndLeaveAScrolledOne)
{
    ShowAndExpose();
    CLogListView* list = m_log.List();
    QScrollBar* bar = list->verticalScrollBar();
    PostNumbered(3);
    EXPECT_EQ(list->TopRow(), 0u);
    EXPECT_EQ(list->CurrentRow(), CLogListView::kNoRow);
    // The step from 3 lines to 303 crosses the first overflow, where the view has to start
    // following.
    PostNumbered(300);
    EXPECT_EQ(list->CurrentRow(), CLogListView::kNoRow);
    EXPECT_TRUE(LastLineInView(*list)) << "top row " << list->TopRow();

    // Scrolled up by the wheel: the view stays, line after line.
    list->SetCurrentRow(5);
    // A point at y 1 lies in the row at the top of the view, whichever that is, so the selected
    // row is read back instead of assumed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 1));
    const std::size_t clicked = static_cast<std::size_t>(list->CurrentRow());
    // A delta of +120 is one notch away from the operator, which scrolls up. sendEvent handles it
    // before returning, so no wait is needed.
    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    const std::size_t scrolledTop = list->TopRow();
    // The bar's maximum is the top row of a view at the bottom, so a smaller top row means that
    // the view has left it.
    ASSERT_LT(scrolledTop, static_cast<std::size_t>(bar->maximum()));
    for (int i = 0; i < 3; ++i)
    {
        PostNumbered(100);
        EXPECT_EQ(list->TopRow(), scrolledTop);
    }
    EXPECT_EQ(static_cast<std::size_t>(list->CurrentRow()), clicked);

    // Back at the bottom, the view follows again.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(static_cast<std::size_t>(list->CurrentRow()), m_log.LineCount() - 1);
    PostNumbered(50);
    EXPECT_TRUE(LastLineInView(*list)) << "top row " << list->TopRow();
    // End chose the last row before the 50 new lines came, and the selection stayed there: 603
    // lines gave row 602, and 653 - 51 is 602 again.
    EXPECT_EQ(static_cast<std::size_t>(list->CurrentRow()), m_log.LineCount() - 51);

    // A window made smaller at the bottom stays at the bottom.
    m_log.Window()->resize(m_log.Window()->width(), m_log.Window()->height() - 40);
    // Fewer rows fit now, so the top row has to move down for the last line to stay whole.
    ASSERT_TRUE(WaitUntil([&] { return LastLineInView(*list); })) << list->TopRow();
    PostNumbered(5);
    EXPECT_TRUE(LastLineInView(*list)) << "top row " << list->TopRow();
}

TEST_F(DlgLogTest, KeysAndClicksMoveTheSelectionIntoView)
{
    ShowAndExpose();
    CLogListView* list = m_log.List();
    PostNumbered(200);
    // The view followed the lines to the bottom; the clicks start from the top.
    list->verticalScrollBar()->setValue(0);
    const int rowHeight = list->RowHeight();
    // One pixel into the third row from the top, which is row 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 2 * rowHeight + 1));
    EXPECT_EQ(list->CurrentRow(), 2);

    struct Step
    {
        Qt::Key key;
        std::ptrdiff_t row;
    };
    // A page is one row less than the full rows in the view, so one row stays visible as overlap:
    // with 10 full rows, PageDown goes from row 2 to row 11.
    const std::ptrdiff_t page = list->viewport()->height() / rowHeight - 1;
    // Each step starts from the row where the one before ended, so their order matters. Down on
    // row 199 and Up on row 0 show that the selection stops at both ends.
    const Step steps[] = {
        {Qt::Key_Down, 3},  {Qt::Key_Up, 2},     {Qt::Key_PageDown, 2 + page},
        {Qt::Key_End, 199}, {Qt::Key_Down, 199}, {Qt::Key_PageUp, 199 - page},
        {Qt::Key_Home, 0},  {Qt::Key_Up, 0},
    };
    for (const Step& step : steps)
    {
        QTest::keyClick(list, step.key);
        ASSERT_EQ(list->CurrentRow(), step.row) << "key " << step.key;
        const QRect row = list->RowRect(static_cast<std::size_t>(step.row));
        EXPECT_TRUE(list->viewport()->rect().contains(row)) << "key " << step.key;
    }

    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line 199"));
}

TEST_F(DlgLogTest, ListFillsTheWindowFromTheFirstResizeOn)
{
    struct Case
    {
        DialogTemplate tmpl;
        // Sizes in dialog units: the window's width and height, then the height of the list.
        int cx, cy, listCy;
    };
    const Case cases[] = {
        {TessalyLogTestTemplate(), 283, 141, 134},
        {CorvaneLogTestTemplate(), 344, 142, 135},
    };
    for (const Case& c : cases)
    {
        CDlgLog log(c.tmpl);
        ASSERT_TRUE(log.Create());
        QDialog* window = log.Window();
        // Dialog units depend on the font, so the expected pixels are worked out from the window's
        // own.
        const CDialogUnits units(window->font());
        log.ShowWindow(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->size(), QSize(units.ToPixelsX(c.cx), units.ToPixelsY(c.cy)));
        // As built, the list starts 7 units down and reaches the lower edge: 7 + 134 = 141 and 7 +
        // 135 = 142. The first resize has to close the gap at the top as well.
        EXPECT_EQ(log.List()->geometry(), units.ToPixels(0, 7, c.cx, c.listCy));

        window->resize(window->width() + 40, window->height() + 30);
        EXPECT_TRUE(WaitUntil([&] { return log.List()->geometry() == window->rect(); }))
            << "template " << c.tmpl.id;
        // Smaller than the size it started with, so the list has to shrink as well as grow.
        window->resize(window->width() - 60, window->height() - 20);
        EXPECT_TRUE(WaitUntil([&] { return log.List()->geometry() == window->rect(); }))
            << "template " << c.tmpl.id;
    }
}

TEST_F(DlgLogTest, ClosingOnlyHidesTheWindow)
{
    // The close call and the three keys each have to hide the window without destroying it.
    const std::function<void()> closers[] = {
        [&] { m_log.Window()->close(); },
        [&] { QTest::keyClick(m_log.List(), Qt::Key_Escape); },
        [&] { QTest::keyClick(m_log.List(), Qt::Key_Return); },
        [&] { QTest::keyClick(m_log.List(), Qt::Key_Enter, Qt::KeypadModifier); },
    };
    PostNumbered(3);
    int closer = 0;
    for (const auto& close : closers)
    {
        // The closer before has hidden the window, so it is shown again for each one; that the
        // loop can do so also shows that it survived.
        ShowAndExpose();
        m_log.List()->setFocus();
        close();
        EXPECT_TRUE(WaitUntil([&] { return !m_log.IsWindowVisible(); })) << "closer " << closer;
        EXPECT_NE(m_log.GetSafeHwnd(), 0u);
        EXPECT_EQ(m_log.LineCount(), 3u);
        ++closer;
    }
    ShowAndExpose();
    EXPECT_EQ(m_log.LineCount(), 3u);
}

TEST_F(DlgLogTest, WidensTheHorizontalRangeToTheWidestPaintedLine)
{
    ShowAndExpose();
    QScrollBar* hbar = m_log.List()->horizontalScrollBar();
    PostNumbered(3);
    // Three short lines fit the width, so there is nothing to scroll sideways.
    EXPECT_TRUE(WaitUntil([&] { return hbar->maximum() == 0; }));
    // The view is at the bottom and follows, so this wide line comes into view and is painted
    // without any scrolling by the test.
    PostLogLine(&m_log, std::string(600, 'W'));
    EXPECT_TRUE(WaitUntil([&] { return hbar->maximum() > 0; }));
}

TEST_F(DlgLogTest, LinesAreAccessibleListItems)
{
    PostLogLine(&m_log, "第一行");
    PostLogLine(&m_log, "second\r\nline");
    ASSERT_TRUE(WaitUntil([&] { return m_log.LineCount() == 2; }));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_log.List());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    // Two lines have the indices 0 and 1; asking past the end gives null.
    EXPECT_EQ(list->child(2), nullptr);
    QAccessibleInterface* first = list->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("第一行"));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("second\r\nline"));
    // Asking twice for a row gives the same interface, which the comparisons by pointer below
    // depend on.
    EXPECT_EQ(list->child(0), first);
    EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
    EXPECT_EQ(first->parent(), list);

    m_log.List()->SetCurrentRow(1);
    // The selected row counts as the focused child, so a screen reader can follow the selection.
    EXPECT_EQ(list->focusChild(), list->child(1));
    EXPECT_TRUE(list->child(1)->state().selected);

    PostLogLine(&m_log, "third");
    // The child count follows the log while the interface is in use; the list need not be queried
    // again.
    ASSERT_TRUE(WaitUntil([&] { return list->childCount() == 3; }));
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("third"));

    // Taken while the interface still exists, since first must not be used once the window is
    // gone. Looking the id up afterwards must give null, which shows that the row's interface was
    // unregistered along with the window.
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    m_log.DestroyWindow();
    EXPECT_EQ(QAccessible::accessibleInterface(firstId), nullptr);
}

} // namespace
