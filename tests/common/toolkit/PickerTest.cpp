#include "common/platform/ProgramFolder.h"
#include "common/toolkit/Prompt.h"
#include "common/toolkit/ToolkitTranslation.h"
#include "tests/support/widgets/ShownWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace
{

// Long enough for a picker to come up on a loaded machine.
constexpr int kWaitMs = 10000;

// Opens a picker through `ask` and runs `look` on it once it is shown; `look`
// answers it (the picker is rejected if it does not).
template <typename Ask> auto WithPicker(Ask ask, const std::function<void(QFileDialog&)>& look)
{
    bool bLooked = false;
    QTimer::singleShot(
        0,
        [&]
        {
            QFileDialog* picker = nullptr;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return (picker = FindShownWindow<QFileDialog>()) != nullptr; }, kWaitMs));
            if (!picker)
            {
                return;
            }
            look(*picker);
            bLooked = true;
            if (picker->isVisible())
            {
                picker->reject();
            }
        });
    auto answer = ask();
    EXPECT_TRUE(bLooked);
    return answer;
}

// Runs `answer` on the next box that `owner` shows, from within the box's wait.
void OnNextBox(QWidget& owner, const std::function<void(QMessageBox&)>& answer)
{
    QTimer::singleShot(
        0,
        [&owner, answer]
        {
            QMessageBox* box = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (box = FindShownWindow<QMessageBox>(&owner)) != nullptr; }, kWaitMs));
            answer(*box);
        });
}

QString Canonical(const QString& folder)
{
    return QDir(folder).canonicalPath();
}

} // namespace

TEST(Picker, ShowsEachFilterTextOnceAndStillFilters)
{
    QWidget owner;
    owner.show();
    WithPicker(
        [&] { return PickOpenFile(&owner, "Veltrix Task File(*.vzt)|*.vzt|All Files(*.*)|*.*||"); },
        [](QFileDialog& picker)
        {
            auto* combo = picker.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(combo, nullptr);
            ASSERT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->itemText(0).toStdString(), "Veltrix Task File(*.vzt)");
            EXPECT_EQ(combo->itemText(1).toStdString(), "All Files(*.*)");
            EXPECT_EQ(picker.nameFilters(),
                      QStringList({QStringLiteral("Veltrix Task File(*.vzt) (*.vzt)"),
                                   QStringLiteral("All Files(*.*) (*)")}));
        });
}

// Sizes, types and dates are Chinese, and each column is wide enough for them.
TEST(Picker, ColumnsSpeakChineseAndFitTheirTexts)
{
    ASSERT_TRUE(InstallToolkitTranslation(*QCoreApplication::instance()));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("报告")));
    QFile file(folder.filePath(QStringLiteral("数据")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(247, 'x'));
    file.close();

    QWidget owner;
    owner.show();
    WithPicker(
        [&] {
            return PickOpenFile(&owner, "所有文件(*.*)|*.*||", {}, true,
                                folder.path().toStdString());
        },
        [&](QFileDialog& picker)
        {
            auto* view = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }, kWaitMs));
            view->show();
            // The columns take their contents' widths once the view has laid itself
            // out, which a busy machine does some events later.
            const auto fits = [&]
            {
                for (int row = 0; row < 2; ++row)
                {
                    for (int column = 1; column < 4; ++column)
                    {
                        if (view->header()->sectionSize(column) <
                            view->fontMetrics().horizontalAdvance(
                                model->index(row, column, root).data().toString()))
                        {
                            return false;
                        }
                    }
                }
                return true;
            };
            EXPECT_TRUE(QTest::qWaitFor(fits, kWaitMs)) << "the columns never fit their texts";
            const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
            for (int row = 0; row < 2; ++row)
            {
                const QString name = model->index(row, 0, root).data().toString();
                const bool bFolder = name == QStringLiteral("报告");
                const QString size = model->index(row, 1, root).data().toString();
                const QString type = model->index(row, 2, root).data().toString();
                const QString date = model->index(row, 3, root).data().toString();
                SCOPED_TRACE((name + " | " + size + " | " + type + " | " + date).toStdString());
                EXPECT_EQ(size,
                          bFolder ? QString() : QLocale(QLocale::Chinese).formattedDataSize(247));
                if (bFolder)
                {
                    EXPECT_EQ(type, QStringLiteral("文件夹"));
                }
                EXPECT_FALSE(date.isEmpty());
                for (const QString& text : {size, type, date})
                {
                    EXPECT_FALSE(text.contains(latin));
                }
                for (int column = 1; column < 4; ++column)
                {
                    const QString text = model->index(row, column, root).data().toString();
                    EXPECT_GE(view->header()->sectionSize(column),
                              view->fontMetrics().horizontalAdvance(text))
                        << "column " << column;
                }
            }
        });
}

// With nothing in its field a picker opens at the program's folder, and after a
// choice at the folder of that choice while it exists; a named folder wins over
// both. (Earlier choices of other tests were made in folders gone by now.)
TEST(Picker, OpensAtTheProgramsOrTheLastFolderUsed)
{
    QTemporaryDir chosenFolder;
    QTemporaryDir namedFolder;
    ASSERT_TRUE(chosenFolder.isValid() && namedFolder.isValid());
    QWidget owner;
    owner.show();
    const auto openedIn = [&](const std::string& initialDir)
    {
        QString folder;
        WithPicker([&]
                   { return PickOpenFile(&owner, "所有文件(*.*)|*.*||", {}, false, initialDir); },
                   [&](QFileDialog& picker) { folder = Canonical(picker.directory().path()); });
        return folder;
    };
    EXPECT_EQ(openedIn({}), Canonical(QString::fromStdString(ProgramFolder())));

    const QString chosen = chosenFolder.filePath(QStringLiteral("任务.vzt"));
    const std::optional<std::string> answer =
        WithPicker([&] { return PickOpenFile(&owner, "所有文件(*.*)|*.*||", {}, false); },
                   [&](QFileDialog& picker)
                   {
                       picker.selectFile(chosen);
                       QMetaObject::invokeMethod(&picker, "accept");
                   });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(Canonical(QFileInfo(QString::fromStdString(*answer)).path()),
              Canonical(chosenFolder.path()));

    EXPECT_EQ(openedIn({}), Canonical(chosenFolder.path()));
    EXPECT_EQ(openedIn(namedFolder.path().toStdString()), Canonical(namedFolder.path()));
    chosenFolder.remove();
    EXPECT_EQ(openedIn({}), Canonical(QString::fromStdString(ProgramFolder())));
}

// Saving over a file asks first, modal to the picker only: another window (the
// log window in the programs) still takes keys. Cancel keeps the picker open.
TEST(Picker, AsksBeforeReplacingWithOnlyThePickerWaiting)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("运行.log"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget owner;
    owner.show();
    QLineEdit bystander;
    bystander.setWindowTitle(QStringLiteral("日志输出窗口"));
    bystander.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bystander));

    for (const bool bReplace : {false, true})
    {
        SCOPED_TRACE(bReplace ? "replace" : "keep");
        bystander.clear();
        QString question;
        bool bPickerOpenAfterCancel = false;
        const std::optional<std::string> answer = WithPicker(
            [&] { return PickSaveFile(&owner, "日志文件(*.log)|*.log||", "log", true); },
            [&](QFileDialog& picker)
            {
                // Answered from the question's own wait, which accepting enters.
                OnNextBox(picker,
                          [&](QMessageBox& box)
                          {
                              question = box.text();
                              EXPECT_EQ(box.windowModality(), Qt::NonModal);

                              bystander.activateWindow();
                              ASSERT_TRUE(QTest::qWaitForWindowActive(&bystander));
                              QTest::keyClick(bystander.windowHandle(), Qt::Key_A);
                              QTest::keyClick(bystander.windowHandle(), Qt::Key_B);
                              EXPECT_EQ(bystander.text(), QStringLiteral("ab"));

                              box.activateWindow();
                              ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
                              // To the box itself: a key through the window runs the
                              // event loop once more after the box has quit its wait; on
                              // Windows that clears the quit's wake-up, and the wait
                              // sleeps on until the next message comes (half a minute
                              // later).
                              QTest::keyClick(&box, bReplace ? Qt::Key_Return : Qt::Key_Escape);
                          });
                picker.selectFile(existing);
                QMetaObject::invokeMethod(&picker, "accept");
                bPickerOpenAfterCancel = picker.isVisible();
            });
        EXPECT_EQ(question, QStringLiteral("“运行.log”已存在。\n要替换它吗？"));
        if (bReplace)
        {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(QFileInfo(QString::fromStdString(*answer)).canonicalFilePath(),
                      QFileInfo(existing).canonicalFilePath());
        }
        else
        {
            EXPECT_TRUE(bPickerOpenAfterCancel);
            EXPECT_FALSE(answer.has_value());
        }
    }
}

// A name whose folder does not exist is refused in the picker with a message, as
// the system's pickers do, and the picker stays open for another name; it is not
// taken as a cancel.
TEST(Picker, RefusesANameWhoseFolderDoesNotExist)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("没有的文件夹"));
    const QString chosen = missing + QStringLiteral("/任务.vzt");
    const std::string message = "文件夹“" + QDir::toNativeSeparators(missing).toStdString() +
                                "”不存在。\n请检查路径是否正确，或选择一个已有的文件夹。";
    QWidget owner;
    owner.show();
    struct Case
    {
        const char* name;
        std::function<std::optional<std::string>()> pick;
    };
    const Case cases[] = {
        {"save", [&] { return PickSaveFile(&owner, "任务(*.vzt)|*.vzt||", "vzt", true); }},
        {"open a new name", [&] { return PickOpenFile(&owner, "任务(*.vzt)|*.vzt||", {}, false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QString refusal;
        bool bPickerOpen = false;
        const std::optional<std::string> answer =
            WithPicker(c.pick,
                       [&](QFileDialog& picker)
                       {
                           OnNextBox(picker,
                                     [&](QMessageBox& box)
                                     {
                                         refusal = box.text();
                                         QTest::keyClick(&box, Qt::Key_Return);
                                     });
                           // Typed into the name field (as the input method commits it), then
                           // Enter.
                           auto* name =
                               picker.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                           ASSERT_NE(name, nullptr);
                           name->setFocus();
                           name->setText(chosen);
                           QTest::keyClick(name, Qt::Key_Return);
                           bPickerOpen = picker.isVisible();
                       });
        EXPECT_EQ(refusal.toStdString(), message);
        EXPECT_TRUE(bPickerOpen);
        EXPECT_FALSE(answer.has_value());
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}
