#include "corvane/sites/DlgInfo.h"
#include "common/toolkit/DialogBuilder.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/res/CorvaneTemplates.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(DlgInfoTest, ShowsTheTextUnchangedInAReadOnlyField)
{
    // The samples hold what a text field could alter: nothing at all, tabs, line breaks, and
    // blanks at both ends.
    const char* const texts[] = {"", "SKT1 OK", "座子1\t正常\n座子2\t不存在",
                                 "  leading and trailing  "};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        CDlgInfo dlg;
        dlg.m_strInfo = text;
        dlg.show();
        EXPECT_EQ(dlg.InfoField()->toPlainText().toStdString(), text);
        EXPECT_TRUE(dlg.InfoField()->isReadOnly());
        QTest::keyClicks(dlg.InfoField(), "x");
        EXPECT_EQ(dlg.InfoField()->toPlainText().toStdString(), text) << "typing changes nothing";
    }
}

TEST(DlgInfoTest, HasTheTemplateLayout)
{
    CDlgInfo dlg;
    const DialogTemplate& tmpl = CorvaneInfoTemplate();
    const CDialogUnits units(TemplateFont(tmpl));
    EXPECT_EQ(dlg.windowTitle(), "Information");
    EXPECT_EQ(dlg.size(), QSize(units.ToPixelsX(530), units.ToPixelsY(218)));
    EXPECT_LE(dlg.width(), 1366);
    EXPECT_LE(dlg.height(), 768);
    EXPECT_EQ(dlg.InfoField()->geometry(), units.ToPixels(7, 7, 516, 204));
    EXPECT_EQ(dlg.InfoField()->objectName(), QString::number(IDC_EDIT_INFO));
    EXPECT_FALSE(dlg.InfoField()->accessibleName().isEmpty());
}

TEST(DlgInfoTest, ALongTextScrollsWithTheKeyboard)
{
    CDlgInfo dlg;
    for (int i = 1; i <= 300; ++i)
    {
        dlg.m_strInfo += "SKT" + std::to_string(i) + " info\n";
    }
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QScrollBar* bar = dlg.InfoField()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0);

    QTest::keyClick(dlg.InfoField(), Qt::Key_PageDown);
    const int afterPage = bar->value();
    EXPECT_GT(afterPage, 0);
    QTest::keyClick(dlg.InfoField(), Qt::Key_Down);
    QTest::keyClick(dlg.InfoField(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(bar->value(), afterPage);
    EXPECT_TRUE(dlg.InfoField()->textCursor().atEnd());
    EXPECT_TRUE(dlg.InfoField()->viewport()->rect().contains(dlg.InfoField()->cursorRect()))
        << "the end of the text is in view";
    QTest::keyClick(dlg.InfoField(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);

    // Return stays in the field instead of closing the dialog.
    QTest::keyClick(dlg.InfoField(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
}

} // namespace
