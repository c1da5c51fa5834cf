/*
 * Works CListCtrlST and its edit box with real mouse and key events inside a small host window,
 * and checks cell positions, column widths, colours and commits. The fixture fills three rows and
 * registers Record(), which collects each commit the list reports in m_commits. A double click
 * opens the box over a cell and losing the focus commits it, so most tests open a cell, move the
 * focus elsewhere and compare the record. The helpers work out positions from the list's current
 * state, so they have to be called again after scrolling, resizing or a change of rows.
 */
#include "tessaly/ui/ListCtrlST.h"

#include "tessaly/res/TessalyIds.h"
#include "tessaly/ui/ListEditST.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const QColor kGreen(90, 162, 0);

struct Commit
{
    int row;
    int col;
    std::string text;
    bool operator==(const Commit&) const = default;
};

// gtest finds this operator through the type's namespace and uses it to print the commits when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Commit& c)
{
    return out << "(" << c.row << ", " << c.col << ", " << c.text << ")";
}

// The dialog around the list: records the keys that reach it.
class CHost : public QWidget
{
public:
    std::vector<int> m_keys;

protected:
    // The base class is not called, so a key ends here and is recorded once, in the order of
    // arrival.
    void keyPressEvent(QKeyEvent* event) override { m_keys.push_back(event->key()); }
};

class ListCtrlSTTest : public testing::Test
{
protected:
    // The order matters: SetColumnEditBox refuses a column that does not exist, and AddRow refuses
    // a row whose number of texts differs from the number of columns, so the columns come first.
    ListCtrlSTTest()
    {
        m_host.resize(420, 260);
        m_list.setGeometry(0, 0, 420, 200);
        m_button.setGeometry(0, 220, 100, 30);
        m_list.SetGridLines(true);
        m_list.SetCellChangedProc(&ListCtrlSTTest::Record, this);
        m_list.SetColumns({"属性域", "属性名+属性值"}, 0);
        m_list.SetRowHeight();
        // The second call must not enlarge the rows again: the first test expects one and a half
        // lines, not two and a quarter.
        m_list.SetRowHeight();
        m_list.SetColumnEditBox(0);
        m_list.SetColumnEditBox(1);
        m_list.AddRow({"PROG", "VERIFY=1"});
        m_list.AddRow({"校验", "方式=CRC"});
        m_list.AddRow({"Field", "Name+Value"});
    }

    void SetUp() override
    {
        m_host.show();
        m_host.activateWindow();
        // A widget has the focus only in an active window, and most tests depend on focus. If the
        // wait fails in SetUp, gtest does not run the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    }

    // A static function with a user pointer, because a plain function pointer carries no object.
    // The text is copied into the record, so it need not outlive the call.
    static int Record(void* user, int row, int col, const std::string* text)
    {
        static_cast<ListCtrlSTTest*>(user)->m_commits.push_back({row, col, *text});
        return 0;
    }

    QPoint CellPoint(int row, int col) const
    {
        const QRect rect = m_list.visualItemRect(m_list.topLevelItem(row));
        // Viewport coordinates, 8 pixels inside the column's left edge and halfway down the row.
        // The header position already takes horizontal scrolling into account.
        return {m_list.header()->sectionViewportPosition(col) + 8, rect.center().y()};
    }
    QPoint BelowTheRows() const
    {
        const QRect last = m_list.visualItemRect(m_list.topLevelItem(m_list.GetItemCount() - 1));
        return {10, last.bottom() + 20};
    }

    void DoubleClick(const QPoint& point)
    {
        QTest::mouseDClick(m_list.viewport(), Qt::LeftButton, {}, point);
    }
    void DoubleClick(int row, int col) { DoubleClick(CellPoint(row, col)); }
    void Click(const QPoint& point)
    {
        QTest::mouseClick(m_list.viewport(), Qt::LeftButton, {}, point);
    }
    // The press moves the focus to the button, and that focus change is what commits an open cell.
    void ClickButton() { QTest::mouseClick(&m_button, Qt::LeftButton); }

    // Where the box must be over (row, col): 4 pixels inside the cell.
    QRect ExpectedBox(int row, int col) const
    {
        const QRect rect = m_list.visualItemRect(m_list.topLevelItem(row));
        // Four pixels on each side take 8 off both sizes: a cell 100 wide and 30 high gets a box
        // of 92 by 22.
        const QRect box(m_list.header()->sectionViewportPosition(col) + 4, rect.top() + 4,
                        m_list.columnWidth(col) - 8, rect.height() - 8);
        // The cell is measured in the viewport, but the box's geometry is relative to the list,
        // where the viewport starts below the header.
        return box.translated(m_list.viewport()->geometry().topLeft());
    }

    int Fit(int col) const
    {
        // The list's own font, not the application's: the columns start at widths measured in the
        // application font, while drawing and committing measure in this one.
        const QFontMetrics metrics(m_list.font());
        int widest = metrics.horizontalAdvance(m_list.headerItem()->text(col));
        for (int row = 0; row < m_list.GetItemCount(); ++row)
        {
            widest =
                std::max(widest, metrics.horizontalAdvance(m_list.topLevelItem(row)->text(col)));
        }
        return widest + 20;
    }

    CListEditST* Box() const { return m_list.EditBox(); }

    QColor PixelInRow(int row, int col)
    {
        const QImage image = m_list.viewport()->grab().toImage();
        const QRect rect = m_list.visualItemRect(m_list.topLevelItem(row));
        const int right = m_list.header()->sectionViewportPosition(col) + m_list.columnWidth(col);
        // Three pixels from the column's right edge and two below the row's top, a spot meant to
        // show the row's background and not its text.
        return image.pixelColor(right - 3, rect.top() + 2);
    }

    // The host has to be declared first. Its children are then destroyed before it and leave it on
    // their own; the other way round it would delete members it does not own.
    CHost m_host;
    CListCtrlST m_list{&m_host};
    QPushButton m_button{"新增属性", &m_host};
    std::vector<Commit> m_commits;
};

TEST_F(ListCtrlSTTest, ColumnsStartAtHeaderWidthAndRowsAtOneAndAHalfLines)
{
    const QFontMetrics plain(QGuiApplication::font());
    EXPECT_EQ(m_list.columnWidth(0), plain.horizontalAdvance(QStringLiteral("属性域")) + 20);
    EXPECT_EQ(m_list.columnWidth(1), plain.horizontalAdvance(QStringLiteral("属性名+属性值")) + 20);
    EXPECT_EQ(m_list.RowHeight(), plain.height() * 3 / 2);
    EXPECT_EQ(m_list.visualItemRect(m_list.topLevelItem(1)).height(), m_list.RowHeight());
    ASSERT_NE(Box(), nullptr);
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(Box()->objectName(), QString::number(IDC_EDIT_CELL));
    EXPECT_EQ(m_list.m_nRow, -1);
}

TEST_F(ListCtrlSTTest, OutOfRangeCallsChangeNothing)
{
    EXPECT_FALSE(m_list.SetColumnEditBox(-1));
    // With two columns and three rows, 2 and 3 are the first indexes past the end.
    EXPECT_FALSE(m_list.SetColumnEditBox(2));
    EXPECT_FALSE(m_list.AddRow({"only one"}));
    EXPECT_FALSE(m_list.AddRow({"a", "b", "c"}));
    EXPECT_FALSE(m_list.DeleteRow(-1));
    EXPECT_FALSE(m_list.DeleteRow(3));
    EXPECT_EQ(m_list.GetItemCount(), 3);
    EXPECT_TRUE(m_list.AddRow({"Property Field", "Property Name+Value"}));
    EXPECT_EQ(m_list.GetItemText(3, 1), "Property Name+Value");
}

// Drawing widens a column to a wider text; committing refits it, also narrower.
TEST_F(ListCtrlSTTest, DrawingWidensAColumnAndCommittingRefitsIt)
{
    const QString wide = QStringLiteral("一个很长很长的属性名称=非常长的属性值 0123456789");
    m_list.AddRow({"X", wide.toStdString()});
    // Adding the row has not widened the column yet; the grab below does, because it draws the
    // row.
    const int before = m_list.columnWidth(1);
    m_list.viewport()->grab();
    const int drawn = QFontMetrics(m_list.font()).horizontalAdvance(wide) + 20;
    ASSERT_GT(drawn, before);
    EXPECT_EQ(m_list.columnWidth(1), drawn);

    DoubleClick(3, 1);
    ASSERT_TRUE(Box()->isVisible());
    // The box opens with its whole text selected, so typing replaces the long text and the column
    // can shrink to the widest one left.
    QTest::keyClicks(Box(), "short");
    ClickButton();
    EXPECT_EQ(m_list.GetItemText(3, 1), "short");
    EXPECT_EQ(m_list.columnWidth(1), Fit(1));
    EXPECT_LT(m_list.columnWidth(1), drawn);
}

TEST_F(ListCtrlSTTest, DoubleClickOpensTheBoxOverTheCellWithTheTextSelected)
{
    DoubleClick(1, 1);
    ASSERT_TRUE(Box()->isVisible());
    EXPECT_EQ(Box()->geometry(), ExpectedBox(1, 1));
    EXPECT_EQ(Box()->text().toStdString(), "方式=CRC");
    EXPECT_EQ(Box()->selectedText(), Box()->text());
    EXPECT_TRUE(Box()->hasFocus());
    EXPECT_EQ(Box()->maxLength(), 256);
    // The box uses the application font although the list's own font may differ, so text in the
    // box need not match the cell in size.
    EXPECT_EQ(Box()->font(), QGuiApplication::font());
    EXPECT_EQ(m_list.m_nRow, 1);
    EXPECT_EQ(m_list.m_nCol, 1);
    EXPECT_TRUE(m_commits.empty());
}

// Opening B commits A first; the hook runs on every commit, also unchanged ones.
TEST_F(ListCtrlSTTest, EveryFocusLossCommitsTheOpenCell)
{
    DoubleClick(0, 0);
    QTest::keyClicks(Box(), "ERASE");
    DoubleClick(2, 1);
    // Only the first cell is recorded. Opening the second moved the box to it but has committed
    // nothing there.
    EXPECT_EQ(m_commits, (std::vector<Commit>{{0, 0, "ERASE"}}));
    ASSERT_TRUE(Box()->isVisible());
    EXPECT_EQ(Box()->geometry(), ExpectedBox(2, 1));
    EXPECT_EQ(Box()->text().toStdString(), "Name+Value");

    // The button's own action already sees the committed cell.
    std::size_t committedBeforeAction = 0;
    // The press takes the focus and commits the cell, while clicked is sent on the release. The
    // count read in the handler is therefore already 2.
    QObject::connect(&m_button, &QPushButton::clicked,
                     [&] { committedBeforeAction = m_commits.size(); });
    ClickButton();
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(m_commits, (std::vector<Commit>{{0, 0, "ERASE"}, {2, 1, "Name+Value"}}));
    EXPECT_EQ(committedBeforeAction, 2u);

    DoubleClick(1, 0);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("编程"));
    QApplication::sendEvent(Box(), &commit);
    // No row is hit here, but the list still takes the focus from the box, and that is enough to
    // commit.
    Click(BelowTheRows());
    EXPECT_EQ(m_commits.back(), (Commit{1, 0, "编程"}));
    EXPECT_EQ(m_list.GetItemText(1, 0), "编程");
    EXPECT_EQ(m_commits.size(), 3u);
}

TEST_F(ListCtrlSTTest, EnterAndEscGoToTheDialogWithoutCommitting)
{
    DoubleClick(0, 1);
    QTest::keyClick(Box(), Qt::Key_Return);
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_EQ(m_host.m_keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
    EXPECT_TRUE(Box()->isVisible());
    EXPECT_TRUE(m_commits.empty());
}

TEST_F(ListCtrlSTTest, CurrentRowFollowsClicksOnRowsOnly)
{
    Click(CellPoint(1, 1));
    EXPECT_EQ(m_list.m_nRow, 1);
    Click(BelowTheRows());
    EXPECT_EQ(m_list.m_nRow, 1);
    // A double click on empty space opens no box and also leaves m_nRow at 1 rather than setting
    // it back to -1.
    DoubleClick(BelowTheRows());
    EXPECT_FALSE(Box()->isVisible());
    EXPECT_EQ(m_list.m_nRow, 1);

    // The index stays and now names the row that moved up.
    EXPECT_TRUE(m_list.DeleteRow(m_list.m_nRow));
    EXPECT_EQ(m_list.m_nRow, 1);
    EXPECT_EQ(m_list.GetItemText(m_list.m_nRow, 0), "Field");
    EXPECT_EQ(m_list.GetItemCount(), 2);
}

TEST_F(ListCtrlSTTest, SelectedRowIsGreenOnlyWhileTheListHasTheFocus)
{
    Click(CellPoint(0, 0));
    ASSERT_TRUE(m_list.hasFocus());
    // The click was in column 0 and the pixel is read in column 1, so the colour must cover the
    // row and not just the clicked cell.
    EXPECT_EQ(PixelInRow(0, 1), kGreen);
    EXPECT_EQ(PixelInRow(1, 1), QColor(Qt::white));

    m_button.setFocus();
    EXPECT_EQ(PixelInRow(0, 1), QColor(Qt::white));

    // The row is selected again, but the focus has gone on to the box, so the list itself no
    // longer has it and the green goes.
    DoubleClick(0, 0);
    ASSERT_TRUE(Box()->hasFocus());
    EXPECT_EQ(PixelInRow(0, 1), QColor(Qt::white));
}

TEST_F(ListCtrlSTTest, OpenBoxFollowsHorizontalScrollingOnly)
{
    // Two columns of 150 in a list 160 wide, and 23 rows in a height of 100, leave room to scroll
    // in both directions.
    m_list.setGeometry(0, 0, 160, 100);
    for (int i = 0; i < 20; ++i)
    {
        m_list.AddRow({"行" + std::to_string(i), "值" + std::to_string(i)});
    }
    m_list.setColumnWidth(0, 150);
    m_list.setColumnWidth(1, 150);
    DoubleClick(0, 1);
    ASSERT_TRUE(Box()->isVisible());
    const QRect opened = Box()->geometry();

    m_list.horizontalScrollBar()->setValue(40);
    EXPECT_EQ(Box()->geometry(), opened.translated(-40, 0));
    EXPECT_EQ(Box()->geometry(), ExpectedBox(0, 1));

    m_list.verticalScrollBar()->setValue(3);
    // The row has moved but the box has not, so it no longer lies over its cell. The last check
    // shows that scrolling commits nothing either.
    EXPECT_EQ(Box()->geometry(), opened.translated(-40, 0));
    EXPECT_NE(Box()->geometry(), ExpectedBox(0, 1));
    EXPECT_TRUE(m_commits.empty());
}

TEST(ListCtrlSTPlainTest, ColumnWithoutEditorOpensNothing)
{
    CListCtrlST list;
    list.resize(300, 150);
    list.SetColumns({"A", "B"}, 0);
    // Only column 0 gets an editor. The double click on column 1 still sets m_nRow and m_nCol, so
    // a recorded cell does not mean that a box is open.
    list.SetColumnEditBox(0);
    list.AddRow({"a", "b"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QRect row = list.visualItemRect(list.topLevelItem(0));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                       {list.header()->sectionViewportPosition(1) + 4, row.center().y()});
    EXPECT_EQ(list.m_nRow, 0);
    EXPECT_EQ(list.m_nCol, 1);
    EXPECT_FALSE(list.EditBox()->isVisible());
}

// Set ORVANTA_SCREENSHOT_DIR to keep a picture of the list: a selected row while
// the list has the focus, and below it the same list with a cell open.
TEST_F(ListCtrlSTTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (folder.isEmpty())
    {
        GTEST_SKIP() << "ORVANTA_SCREENSHOT_DIR is not set";
    }
    m_list.AddRow({"烧录选项", "擦除=是"});
    m_list.AddRow({"Property Field", "Property Name+Value"});
    m_list.setGeometry(0, 0, 360, 150);
    // The first drawing widens the columns to the new rows; the second shows that.
    m_list.grab();
    Click(CellPoint(1, 0));
    const QPixmap selected = m_list.grab();
    DoubleClick(3, 1);
    const QPixmap editing = m_list.grab();

    // The two pictures stand one above the other with a white gap of 8 pixels. Both are as wide as
    // the list, so the first one's width serves for both.
    QPixmap both(selected.width(), selected.height() + editing.height() + 8);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, selected);
    painter.drawPixmap(0, selected.height() + 8, editing);
    // The painter has to finish before the pixmap it draws on is saved.
    painter.end();
    EXPECT_TRUE(both.save(QDir(folder).filePath("tessaly-property-list.png")));
}

} // namespace
