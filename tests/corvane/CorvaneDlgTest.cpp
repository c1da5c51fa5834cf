/*
 * Builds the Corvane dialog and checks its title, its hidden log window and the lines posted to
 * that log. Posted lines are taken in while events are processed, so the log test waits for them
 * before reading.
 */
#include "corvane/app/CorvaneDlg.h"
#include "common/log/DlgLog.h"
#include "common/platform/DialogBuilder.h"
#include "corvane/res/CorvaneTemplates.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>

#include <gtest/gtest.h>

namespace
{

bool WaitForLines(const CDlgLog& log, std::size_t count)
{
    QDeadlineTimer deadline(5000);
    while (log.LineCount() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return log.LineCount() >= count;
}

} // namespace

TEST(CorvaneDlg, IsTitledCorvaneAndOwnsAHiddenLogWindow)
{
    CCorvaneDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Corvane");
    ASSERT_NE(dlg.Log().Window(), nullptr);
    EXPECT_FALSE(dlg.Log().IsWindowVisible());
    EXPECT_EQ(dlg.Log().Window()->windowTitle(), "日志输出窗口");
}

TEST(CorvaneDlg, LogWindowHasCorvanesTemplateSize)
{
    CCorvaneDlg dlg;
    const QDialog* wnd = dlg.Log().Window();
    ASSERT_NE(wnd, nullptr);
    // Template sizes are in dialog units, which depend on the font, so the expected pixels are
    // computed from the template's own font.
    const CDialogUnits units(TemplateFont(CorvaneLogTemplate()));
    EXPECT_EQ(wnd->size(), QSize(units.ToPixelsX(344), units.ToPixelsY(142)));
}

TEST(CorvaneDlg, LevelByteIsCarriedButNotShown)
{
    CCorvaneDlg dlg;
    // Levels 0 and 7 with the same text must give identical lines.
    PostLogLine(&dlg.Log(), 0, "站点 1 输出");
    PostLogLine(&dlg.Log(), 7, "站点 1 输出");
    ASSERT_TRUE(WaitForLines(dlg.Log(), 2));
    EXPECT_EQ(dlg.Log().Line(0), "站点 1 输出");
    EXPECT_EQ(dlg.Log().Line(1), "站点 1 输出");
}
