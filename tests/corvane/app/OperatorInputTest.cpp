#include "corvane/sites/DlgSite.h"
#include "tests/corvane/app/DialogFixture.h"
#include "tests/support/widgets/DoubleClick.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The panel of `widget`, null when it belongs to none.
CDlgSite* PanelOf(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
    {
        if (auto* panel = qobject_cast<CDlgSite*>(w))
        {
            return panel;
        }
    }
    return nullptr;
}

// All of `widget` is inside the visible part of `dlg`.
bool InView(const QWidget& dlg, const QWidget& widget)
{
    const QRect rect(widget.mapTo(&dlg, QPoint(0, 0)), widget.size());
    return rect.top() >= 0 && rect.bottom() < dlg.height();
}

// One notch of the wheel, away from the operator, at `at` in `dlg`.
void WheelDownAt(const QWidget& dlg, QPoint at)
{
    QWindow* window = dlg.windowHandle();
    QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(),
                                             QPoint(0, -120));
}

// The main dialog shown, server 1 started with six sites, far more than the
// visible part of the site area holds. Input goes in as the window system
// delivers it.
class OperatorInputTest : public CorvaneDlgTest
{
protected:
    OperatorInputTest() : m_script(ConnectScript({"S1", "S2", "S3", "S4", "S5", "S6"})) {}

    void SetUp() override
    {
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
        StartServer(m_dlg, 1, m_script);
        Click(m_dlg, IDC_BUTTON_CONNECT_1);
        m_panels = m_dlg.findChildren<CDlgSite*>();
        ASSERT_EQ(m_panels.size(), 6);
        m_lineY = Find(m_dlg, IDC_LINE_SITES_1)->y();
    }

    QScrollBar& Bar() const { return *m_dlg.VerticalScrollBar(); }

    void WheelDown(QPoint at) { WheelDownAt(m_dlg, at); }

    // The content moved with the bar: every position is five pixels.
    void ExpectContentInStepWithTheBar() const
    {
        EXPECT_EQ(Find(m_dlg, IDC_LINE_SITES_1)->y(), m_lineY - 5 * Bar().value());
    }

    bool Visible(const QWidget& widget) const { return InView(m_dlg, widget); }

    const CServerScript m_script;
    CCorvaneDlg m_dlg{nullptr, ConfigPath()};
    QList<CDlgSite*> m_panels;
    int m_lineY = 0;
};

TEST_F(OperatorInputTest, TheWheelScrollsOverDropDownsAndTurnsOnlyTheFocusedOne)
{
    // The pointer stays where it is while the panels pass under it.
    const QPoint at = m_panels[0]->Control(IDC_COMBO_FUNCTION)->mapTo(&m_dlg, QPoint(20, 5));
    std::vector<QComboBox*> passed;
    while (Bar().value() < Bar().maximum())
    {
        auto* combo = qobject_cast<QComboBox*>(m_dlg.childAt(at));
        if (combo != nullptr)
        {
            passed.push_back(combo);
        }
        const int before = Bar().value();
        WheelDown(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bar().value() > before; }, 5000))
            << "each notch scrolls, at position " << before;
        ExpectContentInStepWithTheBar();
    }
    ASSERT_FALSE(passed.empty()) << "drop-downs came under the pointer";
    for (CDlgSite* panel : m_panels)
    {
        for (const int id : {IDC_COMBO_FUNCTION, IDC_COMBO_CUSTOM, IDC_COMBO_INTERFACE})
        {
            EXPECT_EQ(qobject_cast<QComboBox*>(panel->Control(id))->currentIndex(), 0) << id;
        }
    }
    EXPECT_EQ(QApplication::focusWidget() == nullptr ||
                  qobject_cast<QComboBox*>(QApplication::focusWidget()) == nullptr,
              true)
        << "the wheel gives a drop-down no focus";

    // Focused by the keyboard, the drop-down under the pointer takes the wheel.
    m_dlg.OnVScroll(CScrollDialog::SB_TOP, 0);
    QWidget* title = m_panels[0]->Control(IDC_EDIT_SITE_TITLE);
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Tab);
    auto* function = qobject_cast<QComboBox*>(m_panels[0]->Control(IDC_COMBO_FUNCTION));
    ASSERT_EQ(QApplication::focusWidget(), function);
    WheelDown(function->mapTo(&m_dlg, QPoint(20, 5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return function->currentIndex() == 1; }, 5000));
    EXPECT_EQ(function->currentText(), "BlankCheck");
    EXPECT_EQ(Bar().value(), 0);
}

TEST_F(OperatorInputTest, TabBringsEachPanelItEntersIntoView)
{
    ASSERT_FALSE(Visible(*m_panels.back())) << "the last panel starts out of view";
    QWidget* start = m_panels[0]->Control(IDC_EDIT_SITE_TITLE);
    start->setFocus();
    std::vector<CDlgSite*> entered;
    for (int i = 0; i < 200 && (entered.empty() || entered.back() != m_panels.back()); ++i)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        CDlgSite* panel = PanelOf(focus);
        ASSERT_NE(panel, nullptr) << focus->objectName().toStdString();
        if (entered.empty() || entered.back() != panel)
        {
            entered.push_back(panel);
        }
        EXPECT_TRUE(Visible(*panel)) << "panel " << m_panels.indexOf(panel);
        ExpectContentInStepWithTheBar();
    }
    EXPECT_EQ(entered.size(), 6u);
    EXPECT_GT(Bar().value(), 0);

    // Back up through the sections to the server path, which comes into view too.
    QWidget* path = Find(m_dlg, IDC_EDIT_SERVER_PATH);
    for (int i = 0; i < 400 && QApplication::focusWidget() != path; ++i)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_TRUE(Visible(*QApplication::focusWidget()))
            << QApplication::focusWidget()->objectName().toStdString();
        ExpectContentInStepWithTheBar();
    }
    ASSERT_EQ(QApplication::focusWidget(), path);
    EXPECT_TRUE(Visible(*path));
}

TEST_F(OperatorInputTest, AClickInAPanelAtTheEdgeScrollsNothing)
{
    // The panel that the bottom edge cuts: a click on its title must land on it.
    CDlgSite* cut = nullptr;
    for (CDlgSite* panel : m_panels)
    {
        if (panel->y() < m_dlg.height() && panel->geometry().bottom() >= m_dlg.height())
        {
            cut = panel;
        }
    }
    ASSERT_NE(cut, nullptr);
    QWidget* title = cut->Control(IDC_EDIT_SITE_TITLE);
    ASSERT_LT(title->mapTo(&m_dlg, QPoint(0, title->height())).y(), m_dlg.height());
    const QPoint at = title->mapTo(&m_dlg, QPoint(10, title->height() / 2));
    QTest::mouseClick(m_dlg.windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasFocus(); }, 5000));
    EXPECT_EQ(Bar().value(), 0);
    EXPECT_EQ(m_dlg.childAt(at), title);
}

// Enter on a focused button presses it, in the main dialog and in a site panel.
TEST_F(OperatorInputTest, EnterOnAFocusedButtonPressesIt)
{
    auto* logButton = Find<QAbstractButton>(m_dlg, IDC_BUTTON_SHOW_LOG);
    logButton->setFocus();
    QTest::keyClick(logButton, Qt::Key_Return);
    EXPECT_TRUE(m_dlg.Log().IsWindowVisible());
    EXPECT_EQ(logButton->text(), "关闭日志窗口");
    m_dlg.activateWindow();
    logButton->setFocus();
    QTest::keyClick(logButton, Qt::Key_Enter);
    EXPECT_FALSE(m_dlg.Log().IsWindowVisible());

    auto* getMask =
        qobject_cast<QAbstractButton*>(m_panels.front()->Control(IDC_BUTTON_GET_ADAPTER_EN));
    getMask->setFocus();
    QTest::keyClick(getMask, Qt::Key_Return);
    EXPECT_EQ(LogLinesStartingWith(m_script, "call Command GetAdapterEn").size(), 1u);
    EXPECT_EQ(m_prompts.Texts().back(), "命令执行成功");
    EXPECT_TRUE(m_dlg.isVisible());
}

// A site's "DoJob" waits from the moment its job is sent until its result arrives:
// the second click of a double click, or any click meanwhile, sends no second job.
// The other sites' buttons stay usable.
TEST_F(OperatorInputTest, ASitesJobButtonWaitsForTheJobsResult)
{
    for (SiteInfo& site : m_dlg.Server(1).m_sites)
    {
        site.EnvReady = 1;
    }
    CDlgSite* panel = m_panels.front();
    QWidget* doJob = panel->Control(IDC_BUTTON_SITE_DO_JOB);
    const auto jobsSent = [this]
    { return LogLinesStartingWith(m_script, "call Command DoJob").size(); };

    DoubleClick(doJob);
    EXPECT_EQ(jobsSent(), 1u);
    EXPECT_FALSE(doJob->isEnabled());
    QTest::mouseClick(doJob, Qt::LeftButton);
    EXPECT_EQ(jobsSent(), 1u);
    EXPECT_TRUE(m_panels.back()->Control(IDC_BUTTON_SITE_DO_JOB)->isEnabled());
    EXPECT_EQ(m_prompts.Texts(), std::vector<std::string>({"服务器启动成功"})) << "no refusal";

    EXPECT_EQ(Raise(m_dlg, 1, "SetJobResult", "S1", "x", std::int32_t{0}, std::int32_t{0}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doJob->isEnabled(); }, 5000));
    EXPECT_EQ(qobject_cast<QLineEdit*>(panel->Control(IDC_EDIT_SITE_RESULT))->text(), "00000000");
    QTest::mouseClick(doJob, Qt::LeftButton);
    EXPECT_EQ(jobsSent(), 2u);
}

// While a site runs a job, Escape and the close box ask first, modal to the dialog;
// "Cancel" changes nothing. Once the result is in, closing asks nothing.
TEST_F(OperatorInputTest, ClosingWhileAJobRunsAsksFirst)
{
    m_dlg.Server(1).m_sites.back().EnvReady = 1;
    QTest::mouseClick(m_panels.back()->Control(IDC_BUTTON_SITE_DO_JOB), Qt::LeftButton);
    ASSERT_EQ(LogLinesStartingWith(m_script, "call Command DoJob").size(), 1u);
    const qint64 pid = m_dlg.Server(1).Svc().ServerProcessId();
    const std::size_t before = m_prompts.Count();

    m_prompts.Cancel();
    QTest::keyClick(Find(m_dlg, IDC_EDIT_PORT_1), Qt::Key_Escape);
    m_prompts.Cancel();
    m_dlg.close();
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.findChildren<CDlgSite*>().size(), 6);
    EXPECT_FALSE(CServerScript::ProcessEnded(pid));
    EXPECT_TRUE(LogLinesStartingWith(m_script, "call StopServer").empty());
    const std::vector<PromptRequest> asked = m_prompts.Requests();
    ASSERT_EQ(asked.size(), before + 2);
    for (std::size_t i = before; i < asked.size(); ++i)
    {
        EXPECT_EQ(asked[i].kind, PromptKind::Question);
        EXPECT_EQ(asked[i].text, "任务正在进行，确定要退出吗？");
        EXPECT_EQ(asked[i].owner, &m_dlg);
    }

    EXPECT_EQ(Raise(m_dlg, 1, "SetJobResult", "S6", "x", std::int32_t{0}, std::int32_t{1}), 0);
    auto* result = qobject_cast<QLineEdit*>(m_panels.back()->Control(IDC_EDIT_SITE_RESULT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result->text() == "00000001"; }, 5000));
    QTest::keyClick(Find(m_dlg, IDC_EDIT_PORT_1), Qt::Key_Escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Count(), before + 2);
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
}

// Sites on both servers, from a few to more than the dialog shows twice over:
// every panel, server 2's last one too, comes into view by the bar, by the wheel
// and by Tab, and the content stays in step with the bar.
TEST_F(CorvaneDlgTest, EveryPanelOfBothServersCanBeBroughtIntoView)
{
    struct Case
    {
        int sites1;
        int sites2;
    };
    for (const Case c : {Case{1, 1}, Case{6, 6}, Case{16, 16}})
    {
        SCOPED_TRACE(std::to_string(c.sites1 + c.sites2) + " panels");
        const auto aliases = [](int count)
        {
            std::vector<std::string> names;
            for (int i = 1; i <= count; ++i)
            {
                names.push_back("S" + std::to_string(i));
            }
            return names;
        };
        const CServerScript script1(ConnectScript(aliases(c.sites1)));
        const CServerScript script2(ConnectScript(aliases(c.sites2)));
        CCorvaneDlg dlg(nullptr, ConfigPath());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        StartServer(dlg, 1, script1);
        StartServer(dlg, 2, script2);
        Click(dlg, IDC_BUTTON_CONNECT_1);
        Click(dlg, IDC_BUTTON_CONNECT_2);
        ASSERT_EQ(dlg.findChildren<CDlgSite*>().size(), c.sites1 + c.sites2);
        CDlgSite* last1 = dlg.Server(1).FindSitePanel("S" + std::to_string(c.sites1));
        CDlgSite* last2 = dlg.Server(2).FindSitePanel("S" + std::to_string(c.sites2));
        ASSERT_NE(last1, nullptr);
        ASSERT_NE(last2, nullptr);
        QScrollBar& bar = *dlg.VerticalScrollBar();
        QWidget* line = Find(dlg, IDC_LINE_SITES_1);
        const int lineY = line->y();
        const auto inStep = [&] { return line->y() == lineY - 5 * bar.value(); };

        // The bar's end shows server 2's last panel whole.
        bar.triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_TRUE(InView(dlg, *last2));
        EXPECT_TRUE(inStep());
        EXPECT_EQ(bar.isEnabled(), bar.maximum() > 0);
        bar.triggerAction(QAbstractSlider::SliderToMinimum);

        // The wheel goes as far.
        const QPoint at(dlg.width() / 2, dlg.height() / 2);
        while (bar.value() < bar.maximum())
        {
            const int before = bar.value();
            WheelDownAt(dlg, at);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar.value() > before; }, 5000));
        }
        EXPECT_TRUE(InView(dlg, *last2));
        EXPECT_TRUE(inStep());
        bar.triggerAction(QAbstractSlider::SliderToMinimum);

        // Tab from server 1's last panel into server 2's, each one shown.
        last1->Control(IDC_EDIT_SITE_TITLE)->setFocus();
        for (int i = 0; i < 2000 && PanelOf(QApplication::focusWidget()) != last2; ++i)
        {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (CDlgSite* panel = PanelOf(focus))
            {
                EXPECT_TRUE(InView(dlg, *panel)) << focus->objectName().toStdString();
            }
            else
            {
                EXPECT_TRUE(InView(dlg, *focus)) << focus->objectName().toStdString();
            }
        }
        EXPECT_EQ(PanelOf(QApplication::focusWidget()), last2);
        EXPECT_TRUE(inStep());
    }
}

} // namespace
