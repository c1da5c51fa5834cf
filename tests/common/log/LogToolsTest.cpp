/*
 * Drives a real log window the way a user would, with posted lines, key events and menu commands,
 * and checks the outcome in the clipboard, the saved files, the selection and the prompts shown.
 * The fixture joins the log, its window, a temporary folder and scripted answers to prompts. Lines
 * arrive through the event loop, so tests wait for them before acting. Tests that send keys show
 * and activate the window first, and an answer to a prompt is set before the command that asks for
 * it.
 */
#include "common/log/DlgLog.h"
#include "common/log/LogFindBar.h"
#include "common/log/LogListView.h"
#include "common/log/LogWindow.h"
#include "tests/common/log/LogTestTemplates.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/system/FileSizeLimit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Built anew for each test, so lines, files and prompt counts do not carry over from one to the
// next. The clipboard belongs to the application and does, so a test copies before it reads it.
class LogToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Create has to come before Window() is read. A failed assertion in SetUp keeps the test
        // body from running, so tests can use m_window without checking it.
        ASSERT_TRUE(m_log.Create());
        m_window = static_cast<CLogWindow*>(m_log.Window());
        ASSERT_TRUE(m_dir.isValid());
    }

    void PostAll(const std::vector<std::string>& lines)
    {
        // Counted from what is already there, so this can be called again on a filled log: with 3
        // lines present and 3 posted, it waits for 6.
        const std::size_t expected = m_log.LineCount() + lines.size();
        for (const std::string& line : lines)
        {
            PostLogLine(&m_log, line);
        }
        // qWaitFor keeps processing events while it waits, which lets the posted lines reach the
        // log.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_log.LineCount() == expected; }));
    }

    // The steps build on each other: a window must be exposed before it can be activated, and the
    // list has real keyboard focus only in an active window.
    void ShowAndExpose()
    {
        m_log.ShowWindow(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        m_log.List()->setFocus();
    }

    // Finds a command by its exact visible text, dots included, and returns null when there is
    // none. The actions come from the window, so no menu has to be open.
    QAction* MenuAction(const QString& text) const
    {
        for (QAction* action : m_window->MenuActions())
        {
            if (action->text() == text)
            {
                return action;
            }
        }
        return nullptr;
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // An unopenable file gives a text of its own, so it cannot be mistaken for an empty file and
    // shows up in the failed comparison.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    CDlgLog m_log{TessalyLogTestTemplate()};
    // Taken from m_log in SetUp; the fixture does not delete it.
    CLogWindow* m_window = nullptr;
    // Removed with all it holds when the test ends.
    QTemporaryDir m_dir;
    // Hands out the answers set by Accept and Cancel and keeps each request, in order, for the
    // test to inspect.
    CScriptedPrompts m_prompts;
};

TEST_F(LogToolsTest, ContextMenuOffersTheCommandsByMouseAndKeyboard)
{
    ShowAndExpose();
    PostAll({"first", "second"});
    CLogListView* list = m_log.List();
    // Null when no popup is open or the popup is not a menu.
    const auto openedMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            list->viewport()->mapToGlobal(QPoint(5, 5)));
    // sendEvent returns only when the event has been handled, so the menu must open without a loop
    // of its own; one run with exec would hold the test here.
    QApplication::sendEvent(list->viewport(), &click);
    QMenu* menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
    {
        texts << action->text();
    }
    EXPECT_EQ(texts, (QStringList{"复制", "全部复制", "保存日志...", "清空"}));
    EXPECT_FALSE(MenuAction("复制")->isEnabled()); // nothing selected yet
    EXPECT_TRUE(MenuAction("全部复制")->isEnabled());
    // Screen readers see the menu through this interface, so its items are checked there too;
    // index 2 is the third item.
    QAccessibleInterface* menuAccessible = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(menuAccessible, nullptr);
    ASSERT_EQ(menuAccessible->childCount(), 4);
    EXPECT_EQ(menuAccessible->child(2)->text(QAccessible::Name), QStringLiteral("保存日志..."));
    menu->close();

    // The Menu key, as the window system delivers it.
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Menu);
    menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    menu->close();

    // With no row selected, Down selects the first one. That is what enables the copy command
    // below and puts "first" on the clipboard.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(MenuAction("复制")->isEnabled());
    // The arrow keys and Enter choose an item: the first one copies the selection.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first"));
}

TEST_F(LogToolsTest, CopiesTheSelectedLineOrAllLines)
{
    ShowAndExpose();
    PostAll({"第一行", "second\r\nline", ""});
    // A line with a break inside is still one row, and copying it keeps its \r\n and adds nothing
    // at the end.
    m_log.List()->SetCurrentRow(1);
    QTest::keyClick(m_log.List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second\r\nline"));
    MenuAction("全部复制")->trigger();
    // Each line is followed by one \n, the last included: the empty third line adds only its own,
    // hence the two at the end.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\nsecond\r\nline\n\n"));
}

TEST_F(LogToolsTest, SavesEveryLineWithItsTime)
{
    // The clock is read before posting and again once all lines have arrived, so every saved time
    // must fall between the two. Both sides have millisecond precision, so no rounding allowance
    // is needed.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    PostAll({"项目加载成功，烧录器：站点1", "first\r\nsecond\nthird\rfourth", "",
             std::string("\xB4\xED\xCE\xF3 bad bytes")});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // A name beyond ASCII, which Windows' narrow code page would not hold.
    const QString path = Path("运行日志.log");
    // Set first, because the prompt is asked and answered while trigger runs.
    m_prompts.Accept(path.toStdString());
    MenuAction("保存日志...")->trigger();
    ASSERT_EQ(m_prompts.Count(), 1u);
    const PromptRequest asked = m_prompts.Requests()[0];
    EXPECT_EQ(asked.kind, PromptKind::SaveFile);
    EXPECT_TRUE(asked.confirmOverwrite);
    EXPECT_EQ(asked.defaultExtension, "log");

    const QString saved = QString::fromUtf8(ReadFile(path));
    const QStringList rows = saved.split(QLatin1Char('\n'));
    const QStringList texts = {
        "项目加载成功，烧录器：站点1",
        "first",
        "\tsecond",
        "\tthird",
        "\tfourth",
        "",
        QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD bad bytes"), // not UTF-8: replaced
    };
    // Four posted lines make seven rows. The second splits into four, with \r\n counting as a
    // single break, and only its first row has a time; the others begin with a tab. An empty line
    // still gets a timed row.
    const bool timed[] = {true, true, false, false, false, true, true};
    // One more than the texts, since splitting after the final line break yields an empty last
    // piece.
    ASSERT_EQ(rows.size(), texts.size() + 1) << saved.toStdString();
    EXPECT_TRUE(rows.back().isEmpty()); // the last row ends with a line break too
    // Two spaces part the time from the text, and the text may be empty.
    const QRegularExpression stamp(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})  (.*)$"));
    for (qsizetype i = 0; i < texts.size(); ++i)
    {
        if (!timed[i])
        {
            EXPECT_EQ(rows[i], texts[i]) << "row " << i;
            continue;
        }
        const QRegularExpressionMatch match = stamp.match(rows[i]);
        ASSERT_TRUE(match.hasMatch()) << rows[i].toStdString();
        EXPECT_EQ(match.captured(2), texts[i]) << "row " << i;
        // A stamp without a zone is read as local time, so the file has to be written in local
        // time for the bounds to hold.
        const qint64 when =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                .toMSecsSinceEpoch();
        EXPECT_GE(when, before) << "row " << i;
        EXPECT_LE(when, after) << "row " << i;
    }
    EXPECT_EQ(m_prompts.Count(), 1u); // success says nothing more
}

TEST_F(LogToolsTest, FailedSaveLeavesTheEarlierFileAndSaysSo)
{
    struct Case
    {
        const char* name;
        QString path;
        // Whether an older log is put at the path first; it must survive the failed save.
        bool bEarlierFile;
        std::uint64_t sizeLimit; // 0: none
    };
    // The 4000 lines of 100 characters posted below come to at least 400,000 bytes, against a
    // limit of 65,536 in the first case.
    const Case cases[] = {
        {"the disk fills up", Path("full.log"), true, 64 * 1024},
        {"the folder does not exist", Path("missing/folder/x.log"), false, 0},
        {"the name is a folder", m_dir.path(), false, 0},
    };
    // More than the limit, so the write fails part way.
    PostAll(std::vector<std::string>(4000, std::string(100, 'x')));
    for (const Case& c : cases)
    {
        // Where no full disk can be made, the other cases still run.
        if (c.sizeLimit && !CFileSizeLimit::Available())
        {
            continue;
        }
        const QByteArray earlier = "earlier log\n";
        if (c.bEarlierFile)
        {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        // Requests pile up over the cases, so this case's save prompt is at index asked and its
        // error message at asked + 1.
        const std::size_t asked = m_prompts.Count();
        m_prompts.Accept(c.path.toStdString());
        {
            // Lives only as long as this block, so the limit covers the save and not the checks or
            // the next case.
            std::unique_ptr<CFileSizeLimit> limit;
            if (c.sizeLimit)
            {
                limit = std::make_unique<CFileSizeLimit>(c.sizeLimit);
                ASSERT_TRUE(limit->IsSet()) << c.name;
            }
            MenuAction("保存日志...")->trigger();
        }
        ASSERT_EQ(m_prompts.Count(), asked + 2) << c.name;
        const PromptRequest message = m_prompts.Requests()[asked + 1];
        EXPECT_EQ(message.kind, PromptKind::Message) << c.name;
        EXPECT_NE(message.text.find("日志未能保存到“" + c.path.toStdString() + "”"),
                  std::string::npos)
            << c.name << ": " << message.text;
        if (c.bEarlierFile)
        {
            // The old bytes must be intact, so a save may not empty or overwrite the target before
            // the new text is completely written.
            EXPECT_EQ(ReadFile(c.path), earlier) << c.name;
        }
        // No temporary file is left behind.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  c.bEarlierFile ? QStringList{QFileInfo(c.path).fileName()} : QStringList{})
            << c.name;
        // The later cases expect a folder without files.
        if (c.bEarlierFile)
        {
            QFile::remove(c.path);
        }
    }
}

TEST_F(LogToolsTest, SaveCancelledWritesNothing)
{
    PostAll({"line"});
    m_prompts.Cancel();
    MenuAction("保存日志...")->trigger();
    // Just the save prompt: cancelling is no failure, so no message follows it.
    EXPECT_EQ(m_prompts.Count(), 1u);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(LogToolsTest, ClearsOnlyAfterOk)
{
    struct Case
    {
        bool bOk;
        std::size_t linesLeft;
    };
    // The refused round runs first and leaves its 3 lines, so the confirmed round has 6 to clear.
    const Case cases[] = {{false, 3}, {true, 0}};
    for (const Case& c : cases)
    {
        PostAll({"one", "two", "three"});
        m_log.List()->SetCurrentRow(2);
        const std::size_t asked = m_prompts.Count();
        if (c.bOk)
        {
            m_prompts.Accept();
        }
        else
        {
            m_prompts.Cancel();
        }
        MenuAction("清空")->trigger();
        ASSERT_EQ(m_prompts.Count(), asked + 1);
        const PromptRequest question = m_prompts.Requests()[asked];
        EXPECT_EQ(question.kind, PromptKind::Question);
        EXPECT_EQ(question.caption, "提示");
        EXPECT_EQ(m_log.LineCount(), c.linesLeft) << "OK " << c.bOk;
        // Refusing keeps the selection as well as the lines; clearing drops both.
        EXPECT_EQ(m_log.List()->CurrentRow(), c.bOk ? CLogListView::kNoRow : 2);
        if (c.bOk)
        {
            // With no lines left there is nothing to scroll, so the old range must be gone.
            EXPECT_EQ(m_log.List()->verticalScrollBar()->maximum(), 0);
            PostAll({"after clearing"});
            EXPECT_EQ(m_log.Line(0), "after clearing");
        }
        else
        {
            EXPECT_EQ(m_log.Line(0), "one");
        }
        m_log.List()->SetCurrentRow(CLogListView::kNoRow);
    }
}

TEST_F(LogToolsTest, FindSelectsTheNextMatchAndScrollsItIntoView)
{
    ShowAndExpose();
    // The matches lie far apart among 300 lines, so that going from one to the next needs
    // scrolling.
    std::vector<std::string> lines(300, "filler");
    lines[5] = "Beta one";
    lines[150] = "the BETA two";
    // A match beyond what the list paints of a line.
    lines[200] = std::string(20 * 1024, 'x') + " needle";
    lines[250] = "站点1 烧录失败";
    PostAll(lines);
    CLogListView* list = m_log.List();
    EXPECT_EQ(m_window->FindBar(), nullptr); // a window that never searches has no field

    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    CLogFindBar* bar = m_window->FindBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->Field()->hasFocus());
    // The list does not disappear under the field.
    EXPECT_LE(list->geometry().bottom(), bar->geometry().top());
    // Measured before any search, to show later that a status note takes no width from the field.
    const int fieldWidth = bar->Field()->width();
    QLabel* note = nullptr;
    // The note is looked up by its accessible name, so the test also requires that name to be
    // there for screen readers.
    for (QLabel* label : bar->findChildren<QLabel*>())
    {
        if (label->accessibleName() == QStringLiteral("查找结果"))
        {
            note = label;
        }
    }
    ASSERT_NE(note, nullptr);

    struct Step
    {
        const char* text; // typed over the field's text; null keeps it
        Qt::KeyboardModifiers modifiers;
        std::ptrdiff_t row;
        const char* status;
    };
    // Each step starts from the row the one before it left, so their order matters. "beta" finds
    // 5, then 150, then wraps to 5 with a note; Shift+Enter goes back from 5 and wraps to 150. A
    // text that is not found leaves row 250 selected.
    const Step steps[] = {
        {"beta", Qt::NoModifier, 5, ""},
        {nullptr, Qt::NoModifier, 150, ""},
        {nullptr, Qt::NoModifier, 5, "已查到末尾，从开头继续查找。"},
        {nullptr, Qt::ShiftModifier, 150, "已查到开头，从末尾继续查找。"},
        {"NEEDLE", Qt::NoModifier, 200, ""},
        {"烧录", Qt::NoModifier, 250, ""},
        {"no such text", Qt::NoModifier, 250, "未找到“no such text”。"},
    };
    for (const Step& step : steps)
    {
        if (step.text)
        {
            // Selected so that the typed text replaces the old one.
            bar->Field()->selectAll();
            // Typed as an input method delivers it: one key event with the text.
            QTest::sendKeyEvent(QTest::Click, bar->Field(), Qt::Key_unknown,
                                QString::fromUtf8(step.text), Qt::NoModifier);
        }
        QTest::keyClick(bar->Field(), Qt::Key_Return, step.modifiers);
        const std::string label = bar->Field()->text().toStdString();
        ASSERT_EQ(list->CurrentRow(), step.row) << label;
        EXPECT_TRUE(
            list->viewport()->rect().contains(list->RowRect(static_cast<std::size_t>(step.row))))
            << label;
        EXPECT_EQ(bar->Status(), QString::fromUtf8(step.status)) << label;
        EXPECT_TRUE(m_log.IsWindowVisible()) << label; // Enter stays in the field
        // The field keeps its width, and the note is shown whole inside the window.
        EXPECT_EQ(bar->Field()->width(), fieldWidth) << label;
        // A child's position is relative to its parent, so it is mapped to the window before the
        // two are compared.
        const QRect noteRect(note->mapTo(m_window, QPoint(0, 0)), note->size());
        EXPECT_TRUE(m_window->rect().contains(noteRect)) << label;
        // At least as wide as its text when drawn, so no part of the note is cut off.
        EXPECT_GE(note->width(), note->fontMetrics().horizontalAdvance(note->text())) << label;
        EXPECT_LE(list->geometry().bottom(), bar->geometry().top()) << label;
    }

    // Esc closes the field, not the window.
    QTest::keyClick(bar->Field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(m_log.IsWindowVisible());
    // The list takes back the space of the closed bar, down to the window's bottom edge.
    EXPECT_EQ(list->geometry().bottom(), m_window->rect().bottom());
}

TEST_F(LogToolsTest, FindFieldIsReadByItsLabel)
{
    ShowAndExpose();
    PostAll({"alpha"});
    QTest::keyClick(m_log.List(), Qt::Key_F, Qt::ControlModifier);
    CLogFindBar* bar = m_window->FindBar();
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(bar->Field());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("查找"));
    QStringList buttons;
    for (QPushButton* button : bar->findChildren<QPushButton*>())
    {
        buttons << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    }
    // The buttons are listed in the order of the bar's children, so this fixes their order as well
    // as their names.
    EXPECT_EQ(buttons, (QStringList{"上一个", "下一个", "关闭"}));

    QTest::keyClicks(bar->Field(), QStringLiteral("omega"));
    QTest::keyClick(bar->Field(), Qt::Key_Return);
    // The result becomes the field's description, so a screen reader can tell it while focus stays
    // in the field.
    EXPECT_EQ(field->text(QAccessible::Description), QStringLiteral("未找到“omega”。"));
    EXPECT_EQ(m_log.List()->CurrentRow(), CLogListView::kNoRow);
}

// Made as narrow as the window allows, the find bar still shows its field and
// its buttons side by side, none over another, all inside the window.
TEST_F(LogToolsTest, TheFindBarStaysUsableAtTheNarrowestWidth)
{
    ShowAndExpose();
    PostAll({"alpha"});
    QTest::keyClick(m_log.List(), Qt::Key_F, Qt::ControlModifier);
    CLogFindBar* bar = m_window->FindBar();
    ASSERT_NE(bar, nullptr);
    // Qt raises a size below the minimum to the minimum, so asking for 1 px gives the narrowest
    // width the window allows.
    m_window->resize(1, m_window->height());
    ASSERT_GT(m_window->width(), 1);
    EXPECT_EQ(m_window->width(), m_window->minimumWidth());
    QList<QWidget*> parts{bar->Field()};
    for (QPushButton* button : bar->findChildren<QPushButton*>())
    {
        parts << button;
    }
    // The field and its three buttons.
    ASSERT_EQ(parts.size(), 4);
    for (qsizetype i = 0; i < parts.size(); ++i)
    {
        const QRect part(parts[i]->mapTo(m_window, QPoint(0, 0)), parts[i]->size());
        EXPECT_TRUE(m_window->rect().contains(part)) << i;
        // Below its minimum size hint a widget would have to cut its content.
        EXPECT_GE(parts[i]->width(), parts[i]->minimumSizeHint().width()) << i;
        // Starting at i + 1 compares each pair once, 6 pairs for 4 parts, and no part with itself.
        for (qsizetype j = i + 1; j < parts.size(); ++j)
        {
            const QRect other(parts[j]->mapTo(m_window, QPoint(0, 0)), parts[j]->size());
            EXPECT_FALSE(part.intersects(other)) << i << " and " << j;
        }
    }
    // Being visible is not enough: typing and searching must still work at this width.
    QTest::keyClicks(bar->Field(), QStringLiteral("alpha"));
    QTest::keyClick(bar->Field(), Qt::Key_Return);
    EXPECT_EQ(m_log.List()->CurrentRow(), 0);
}

} // namespace
