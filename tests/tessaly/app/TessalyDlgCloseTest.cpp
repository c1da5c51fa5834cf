#include "tests/tessaly/app/TessalyDlgFixture.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Closing the dialog: Escape and the close box, with and without work going on.

namespace
{

TEST_F(TessalyDlgTest, EscapeStopsTheServerAndCloses)
{
    Find<QLineEdit>(IDC_EDIT_SERVER_PATH)->setText(QString::fromStdString(kBrenlowFullFolder));
    Click(IDC_BUTTON_START_SERVER);
    m_capture.Lines();

    QTest::keyClick(&m_dlg, Qt::Key_Escape);

    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
    EXPECT_EQ(m_prompts.Count(), 0u) << "nothing ran, nothing was asked";
}

// Closing ends the run before the server is stopped.
TEST_F(TessalyDlgTest, ClosingWhileAWorkerRunsEndsItFirst)
{
    HoldWorkerInARun();
    m_dlg.close();

    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    const Lines calls = m_full.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"VX_StopProject()", "VX_StopService()"}));
}

// A second close request that arrives while the first waits for the worker does
// nothing: the server is stopped once.
TEST_F(TessalyDlgTest, ClosingTwiceClosesOnce)
{
    HoldWorkerInARun();
    bool secondDone = false;
    QTimer::singleShot(0, &m_dlg,
                       [&]
                       {
                           m_dlg.close();
                           secondDone = true;
                       });
    QTest::keyClick(&m_dlg, Qt::Key_Escape);

    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(CallCount("VX_StopService()"), 1u);
}

// A close request during a step that the dialog waits for closes after the step.
TEST_F(TessalyDlgTest, ClosingDuringAStepWaitsForIt)
{
    FillTask();
    m_full.SetOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "OK");
    Click(IDC_BUTTON_START_SERVER);
    QTimer::singleShot(0, &m_dlg, [&] { m_dlg.close(); });
    Click(IDC_BUTTON_LOAD_PROJECT);

    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_full.Calls().back(), "VX_StopService()");
    EXPECT_EQ(CallCount("VX_GetResult(64)"), 2u);
}

constexpr const char* kQuitQuestion = "任务正在进行，确定要退出吗？";

// While a run goes on, Escape and the close box ask first, modal to the dialog;
// "Cancel" changes nothing, OK closes as before.
TEST_F(TessalyDlgTest, ClosingWhileARunGoesOnAsksFirst)
{
    HoldWorkerInARun();
    const std::size_t before = m_prompts.Count();
    const std::function<void()> closes[] = {
        [this] { QTest::keyClick(Find(IDC_EDIT_CHIP_NAME), Qt::Key_Escape); },
        [this] { m_dlg.close(); },
    };
    for (const auto& close : closes)
    {
        m_prompts.Cancel();
        close();
        EXPECT_TRUE(m_dlg.isVisible());
        EXPECT_TRUE(m_dlg.Workflow().IsWorkerBusy());
    }
    EXPECT_EQ(CallCount("VX_StopProject()"), 0u);
    EXPECT_EQ(CallCount("VX_StopService()"), 0u);
    const std::vector<PromptRequest> asked = m_prompts.Requests();
    ASSERT_EQ(asked.size(), before + 2);
    for (std::size_t i = before; i < asked.size(); ++i)
    {
        EXPECT_EQ(asked[i].kind, PromptKind::Question);
        EXPECT_EQ(asked[i].text, kQuitQuestion);
        EXPECT_EQ(asked[i].owner, &m_dlg);
    }

    m_prompts.Accept();
    QTest::keyClick(Find(IDC_EDIT_CHIP_NAME), Qt::Key_Escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    EXPECT_EQ(CallCount("VX_StopService()"), 1u);
    EXPECT_EQ(m_prompts.Count(), before + 3);
}

// The same during a step that the dialog waits for: "Cancel" lets the step end and
// leaves the dialog open.
TEST_F(TessalyDlgTest, ClosingDuringAStepAsksFirst)
{
    FillTask();
    m_full.SetOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "OK");
    Click(IDC_BUTTON_START_SERVER);
    m_prompts.Cancel();
    QTimer::singleShot(0, &m_dlg, [&] { m_dlg.close(); });
    Click(IDC_BUTTON_LOAD_PROJECT);

    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Texts(), Lines{kQuitQuestion});
    EXPECT_EQ(CallCount("VX_StopService()"), 0u);
    EXPECT_TRUE(Find(IDC_BUTTON_LOAD_PROJECT)->isEnabled());
}

} // namespace
