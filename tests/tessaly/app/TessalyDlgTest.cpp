/*
 * Drives the main dialog as an operator would, mostly through mouse and key events sent to its
 * widgets, and compares the outcome with the widgets' state, the workflow's m_task, the captured
 * log lines and the calls kept by a recording library. The fixture builds the scripted prompts and
 * the recording library before the dialog, so that prompts and library calls are intercepted from
 * the start. Tests usually fill the edits, script the answers to coming prompts, click, and then
 * wait while events are processed, because runs happen on a worker thread. Widgets are found by
 * object name, and library calls are compared as text. Tests that need particular start-up
 * settings write a settings file first and build a dialog of their own.
 */
#include "tessaly/app/TessalyDlg.h"

#include "common/toolkit/NativePath.h"
#include "tessaly/app/AboutDlg.h"
#include "tessaly/mes/TaskConfigFile.h"
#include "tessaly/ui/DlgAutoCtrl.h"
#include "tessaly/ui/ListCtrlST.h"
#include "tessaly/ui/ListEditST.h"
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/DialogLayout.h"
#include "tests/support/widgets/DoubleClick.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Writes the bytes by explicit length and without text translation, so contents with embedded NUL
// characters arrive complete. A file that cannot be opened is recorded as a failure, but the
// assertion returns from this helper only and the calling test goes on. The file is closed when
// the QFile goes out of scope.
void WriteFile(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// GoogleTest builds a new fixture for each test, so the dialog, its temporary settings folder, the
// prompts and the recorded calls are not shared between tests. Within one test they are shared by
// its table rows, which is why several loops below take a count before they act.
class TessalyDlgTest : public testing::Test
{
public:
    // By the time this body runs all members exist, and the dialog has already read its settings.
    // It is shown here because a child widget reports itself visible only when its window is, and
    // the answers are those that ordinary steps need to succeed.
    TessalyDlgTest()
    {
        m_dlg.show();
        // Steps that poll for a result end at once with this answer; tests that need a step to
        // last put BUSY in front of it.
        m_full.SetOutput("VX_GetResult", "OK");
        m_full.SetOutput("VX_GetChecksum", "0x1");
    }

    ~TessalyDlgTest() override
    {
        // A worker left running would outlive the recording it writes into.
        m_dlg.Workflow().StopTask([] { QCoreApplication::processEvents(); });
    }

    // Searches the dialog's children at any depth for an object with this name and type. A miss is
    // recorded as a failure and null is returned, so a caller that dereferences the result
    // directly needs the control to exist with that type; others assert on it first.
    template <typename T = QWidget> T* Find(const char* name) const
    {
        T* widget = m_dlg.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Near the left edge, where a check box has its box.
    void Click(const char* name)
    {
        // A real mouse event is used, not a call of click(), so a disabled button ignores it just
        // as it would ignore the operator. The load-directly test depends on that.
        QAbstractButton* button = Find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void SetText(const char* name, const std::string& text)
    {
        // Setting the text from code does not emit editingFinished, so m_task keeps its old value
        // until some action collects the controls. SavingUsesTheTaskAsHeld rests on this
        // difference.
        Find<QLineEdit>(name)->setText(QString::fromStdString(text));
    }
    std::string Text(const char* name) const { return Find<QLineEdit>(name)->text().toStdString(); }
    bool Checked(const char* name) const { return Find<QAbstractButton>(name)->isChecked(); }
    // Sets a check box as the operator does, so that its click handler runs.
    void SetChecked(const char* name, bool checked)
    {
        // A click toggles, so one is sent only when the box is not yet in the wanted state;
        // calling this twice with the same value changes nothing.
        if (Checked(name) != checked)
        {
            Click(name);
        }
    }

    // A task that the one-click sequence and the step buttons can run against the
    // recording library.
    void FillTask()
    {
        // Changes the edits only. The mode list, the check boxes and m_task stay as they are, so a
        // test may alter single inputs afterwards and then let a button collect the result.
        SetText("1003", kBrenlowFullFolder);
        SetText("1004", "W25Q64");
        SetText("1005", "SOP8");
        SetText("1007", "/data/image.bin");
        // The project path lies in the temporary folder, which is deleted with the fixture.
        SetText("1001", m_settingsDir.filePath("lot.vzp").toStdString());
        SetText("1010", "5");
    }

    // The texts of the message boxes shown, in order.
    Lines Messages() const
    {
        // Questions and file pickers are left out, so a test can compare just the messages even
        // when pickers ran in between.
        Lines texts;
        for (const PromptRequest& request : m_prompts.Requests())
        {
            if (request.kind == PromptKind::Message)
            {
                texts.push_back(request.text);
            }
        }
        return texts;
    }
    // Gives the newest request of the kind. If there was none, an empty request comes back, and
    // the caller's comparison reports the difference without touching an invalid iterator.
    PromptRequest LastOf(PromptKind kind) const
    {
        // One local copy serves both ends of the search, so the two iterators belong to the same
        // vector.
        const std::vector<PromptRequest> requests = m_prompts.Requests();
        const auto found = std::find_if(requests.rbegin(), requests.rend(),
                                        [kind](const PromptRequest& r) { return r.kind == kind; });
        return found != requests.rend() ? *found : PromptRequest{};
    }

    // Compares the whole recorded text, arguments included: "VX_StartProject()" matches only that
    // exact call. Tests that care about the function alone compare a prefix of the text instead.
    std::size_t CallCount(const std::string& call) const
    {
        const Lines calls = m_full.Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    // Processes events while it polls, for at most ten seconds, and returns false on a timeout.
    // Callers wrap it in an assertion, because the checks after it would otherwise look at a run
    // that has not begun.
    bool WaitForCall(const std::string& call)
    {
        return QTest::qWaitFor([&] { return CallCount(call) > 0; }, 10000);
    }
    // The wait must keep the event loop going: a prompt asked by the worker is answered on the
    // dialog's thread, so a plain blocking wait here would leave the worker waiting in turn.
    bool WaitForWorker()
    {
        return QTest::qWaitFor([&] { return !m_dlg.Workflow().IsWorkerBusy(); }, 10000);
    }

    // A run that only a stop ends: the status never reaches the task count.
    void HoldWorkerInARun()
    {
        // The server is started first and the run second, since the run needs a started server. On
        // return the worker is inside the run and stays there until the test stops it or the
        // destructor does.
        FillTask();
        SetChecked("1029", true);
        // Total stays at 0 however often it is asked, while the task wants 5, so the run has no
        // end of its own.
        m_full.SetOutput("VX_GetStatus_Json", "{\"Total\":0,\"Pass\":0,\"Fail\":0}");
        Click("1022");
        // Written straight into the held task, so the count that keeps the run going does not
        // depend on what the start button collected.
        m_dlg.Workflow().m_task.nTaskCount = 5;
        Click("1025");
        // Waiting for this call puts the worker inside the run before the test acts; being busy
        // alone could also mean that it is still on its way there.
        ASSERT_TRUE(WaitForCall("VX_StartProject()"));
        ASSERT_TRUE(m_dlg.Workflow().IsWorkerBusy());
    }

    // Members are built in the order written and destroyed in reverse. The folder comes first
    // because the settings path, initialised next, is derived from it, and it must outlast the
    // dialog, which may still save its settings.
    QTemporaryDir m_settingsDir;
    std::string m_settingsPath = m_settingsDir.filePath("TessalyCfg.ini").toStdString();
    // Declared before the dialog so that prompts are intercepted from its construction until its
    // destruction; otherwise a real message box could block the test run.
    CScriptedPrompts m_prompts;
    // Takes the library's place for the folder that FillTask puts into the server edit. It
    // outlives the dialog, whose worker records calls into it.
    CRecordingLibrary m_full{kBrenlowFullFolder};
    // A settings file of the test's own, none there: the defaults.
    CTessalyDlg m_dlg{nullptr, m_settingsPath};
    // Last, because it is built from the dialog's log and must be gone before that log is
    // destroyed.
    CLogCapture m_capture{m_dlg.Log()};
};

// Picks the widget check in the first test and the naming rule in the accessibility test. List
// stands for a QComboBox; Table is compared by address with the dialog's own table.
enum class Kind
{
    Edit,
    Button,
    CheckBox,
    List,
    Table,
};

// One expected control. The same table serves three tests: the widget kinds and captions, the
// accessible names, and the least number of widgets in the layout.
struct ControlCase
{
    // The object name, by which every lookup in these tests goes; renaming a widget breaks them.
    const char* name;
    Kind kind;
    const char* caption; // buttons and check boxes; the label before it otherwise
};

// Holds the controls an operator works with, without the static labels and group boxes. One entry,
// "1039", is expected to be hidden, which the visibility and layout checks allow for.
const ControlCase kControls[] = {
    {"1003", Kind::Edit, "服务器路径"},
    {"1006", Kind::Button, "..."},
    {"1004", Kind::Edit, "芯片名称"},
    {"1005", Kind::Edit, "适配板名称"},
    {"1009", Kind::List, "执行功能"},
    {"1010", Kind::Edit, "任务次数"},
    {"1044", Kind::Button, "设置自动化数据"},
    {"1037", Kind::CheckBox, "创建工程时使用Json文件传递烧录档案信息"},
    {"1007", Kind::Edit, "烧录档案名称"},
    {"1008", Kind::Button, "..."},
    {"1014", Kind::Edit, "分区表名称"},
    {"1015", Kind::Button, "..."},
    {"1011", Kind::Table, "工程参数设置"},
    {"1016", Kind::Button, "新增属性"},
    {"1017", Kind::Button, "删除属性"},
    {"1035", Kind::Edit, "使用Json指定多档案加载"},
    {"1036", Kind::Button, "..."},
    {"1028", Kind::CheckBox,
     "不制作工程，直接加载已经创建好的工程，如果工程是通过Kelbrin创建的，请填好执行功能和任务次数"},
    {"1001", Kind::Edit, "工程文件名称"},
    {"1002", Kind::Button, "..."},
    {"1018", Kind::Button, "显示日志窗口"},
    {"1022", Kind::Button, "启动服务器"},
    {"1023", Kind::Button, "制作工程"},
    {"1024", Kind::Button, "加载工程"},
    {"1025", Kind::Button, "开始工程任务"},
    {"1026", Kind::Button, "停止工程任务"},
    {"1033", Kind::Button, "关闭服务器"},
    {"1013", Kind::Button, "加载任务"},
    {"1012", Kind::Button, "保存任务"},
    {"1000", Kind::Button, "一键测试"},
    {"1019", Kind::CheckBox, "工程制作使能"},
    {"1020", Kind::CheckBox, "加载工程使能"},
    {"1021", Kind::CheckBox, "工程任务执行使能"},
    {"1027", Kind::CheckBox, "获取编程器信息使能"},
    {"1029", Kind::CheckBox, "使用GetStatus_Json获取状态"},
    {"1030", Kind::CheckBox, "使用GetProgrammer_Json获取编程器信息"},
    {"1034", Kind::CheckBox, "使用回调函数获取状态和产出"},
    {"1041", Kind::CheckBox, "不连接编程器进行工程制作"},
    {"1031", Kind::CheckBox, "批量结束之后获取生产报告并保存到工程文件所在目录"},
    {"1032", Kind::CheckBox, "当前芯片是否是EMMC，如果是需要勾选"},
    {"1038", Kind::CheckBox, "使用回调函数获取服务器的日志输出"},
    {"1057", Kind::CheckBox, "服务器启动后自动初始化自动化设备任务数据"},
    {"1040", Kind::Button, "获取编程器信息"},
    {"1039", Kind::Button, "服务器反复启动测试"},
};

// Pins the names, widget classes and captions that the other tests take for granted. If this one
// fails, failures elsewhere are often only a consequence of it.
TEST_F(TessalyDlgTest, ControlsCarryTheirIdsKindsAndCaptions)
{
    for (const ControlCase& c : kControls)
    {
        QWidget* control = Find(c.name);
        // Ends the test on a missing control, because the cases below dereference the widget.
        ASSERT_NE(control, nullptr);
        switch (c.kind)
        {
        case Kind::Edit:
            EXPECT_NE(qobject_cast<QLineEdit*>(control), nullptr) << c.name;
            break;
        case Kind::Button:
            EXPECT_NE(qobject_cast<QPushButton*>(control), nullptr) << c.name;
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text().toStdString(), c.caption);
            break;
        case Kind::CheckBox:
            EXPECT_NE(qobject_cast<QCheckBox*>(control), nullptr) << c.name;
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text().toStdString(), c.caption);
            break;
        case Kind::List:
            EXPECT_NE(qobject_cast<QComboBox*>(control), nullptr) << c.name;
            break;
        case Kind::Table:
            EXPECT_EQ(control, &m_dlg.Params()) << c.name;
            break;
        }
        // All listed controls are visible except "1039", for which the expected value is false.
        // This also requires the fixture to have shown the dialog.
        EXPECT_EQ(control->isVisible(), std::string(c.name) != "1039") << c.name;
    }
    EXPECT_EQ(m_dlg.windowTitle().toStdString(), "Tessaly-V1.6");

    std::vector<std::string> groups;
    for (const QGroupBox* group : m_dlg.findChildren<QGroupBox*>())
    {
        groups.push_back(group->title().toStdString());
    }
    // Sorted so that the comparison depends on the titles and not on the order in which the group
    // boxes were created.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (Lines{"分步测试", "工程烧录档案信息直接指定"}));
    Lines labels;
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
    {
        labels.push_back(label->text().toStdString());
    }
    // Adjacent string literals are joined by the compiler, so this looks for one label with the
    // whole sentence, not for two.
    EXPECT_NE(std::find(labels.begin(), labels.end(),
                        "如果服务器启动有问题，请到服务器路径下以管理员权限执行VXSvcReg.exe,"
                        "不需要每次都执行。"),
              labels.end());

    const auto* modes = Find<QComboBox>("1009");
    Lines items;
    for (int i = 0; i < modes->count(); ++i)
    {
        items.push_back(modes->itemText(i).toStdString());
    }
    // The order is part of the contract: the task's mode is the list index plus one. "Verify" at
    // index 1 is mode 2 and "Secure" at index 4 is mode 5, so inserting or moving an item would
    // change what saved settings and tasks mean.
    EXPECT_EQ(items, (Lines{"BlankCheck", "Verify", "Program", "Erase", "Secure"}));
    EXPECT_EQ(m_dlg.Params().headerItem()->text(0).toStdString(), "属性域");
    EXPECT_EQ(m_dlg.Params().headerItem()->text(1).toStdString(), "属性名+属性值");
}

// What a screen reader announces: a button or check box by its current caption,
// any other control by its label. The "..." buttons say in their description what
// they choose.
TEST_F(TessalyDlgTest, AccessibilityClientFindsEveryControl)
{
    for (const ControlCase& c : kControls)
    {
        // Asks Qt's accessibility layer directly, so no screen reader has to run for the test.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Find(c.name));
        ASSERT_NE(accessible, nullptr) << c.name;
        const std::string name = accessible->text(QAccessible::Name).toStdString();
        if (c.kind == Kind::List)
        {
            // A drop-down list is named by its current item; its label is a relation.
            const auto labels = accessible->relations(QAccessible::Label);
            // Exactly one label must be tied to the list. Its own text still ends in the
            // full-width colon, which is added to the caption for this comparison, whereas the
            // names of edits are expected without it.
            ASSERT_EQ(labels.size(), 1u) << c.name;
            EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(),
                      std::string(c.caption) + "：");
        }
        else if (std::string(c.caption) == "...")
        {
            // Several buttons share this caption, so the name alone cannot tell them apart; the
            // description has to begin with the verb for choosing. Calling rfind with position 0
            // tests for a prefix.
            EXPECT_EQ(name, "...") << c.name;
            EXPECT_EQ(accessible->text(QAccessible::Description).toStdString().rfind("选择", 0), 0u)
                << c.name;
        }
        else
        {
            EXPECT_EQ(name, c.caption) << c.name;
        }
    }

    // Opening the log window changes the button's caption, and the accessible name has to follow
    // the new caption and not the one it started with.
    Click("1018");
    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(Find("1018"));
    EXPECT_EQ(log->text(QAccessible::Name).toStdString(), "关闭日志窗口");
}

// Every control lies inside the dialog, no two overlap (group boxes frame theirs)
// and every caption fits its control; the dialog fits a 1366x768 screen with its
// frame and a task bar.
TEST_F(TessalyDlgTest, LayoutKeepsEveryCaptionVisibleAndFitsTheScreen)
{
    // Only direct children are taken. The inner parts of the table or the drop-down list would
    // otherwise be reported as overlapping the widget that contains them.
    std::vector<QWidget*> controls;
    for (QWidget* child : m_dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        // Windows owned by the dialog are its children too, but their geometry is in screen
        // coordinates and says nothing about this layout.
        if (child->isVisible() && !child->isWindow())
        {
            controls.push_back(child);
        }
    }
    // One less than the table because of the hidden "1039". Labels and group boxes add to the
    // number, so this is a lower bound which shows that the checks below did not run over a nearly
    // empty list.
    ASSERT_GE(controls.size(), std::size(kControls) - 1);

    for (const QWidget* c : controls)
    {
        ExpectControlShowsItsCaption(m_dlg, *c);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        for (std::size_t j = i + 1; j < controls.size(); ++j)
        {
            // Takes whichever of the two widgets is a group box, the first one if both are, or
            // null if neither is.
            const auto* group = qobject_cast<QGroupBox*>(controls[i]) != nullptr   ? controls[i]
                                : qobject_cast<QGroupBox*>(controls[j]) != nullptr ? controls[j]
                                                                                   : nullptr;
            const QWidget* other = group == controls[i] ? controls[j] : controls[i];
            // A group box may surround another widget completely. One that merely cuts across its
            // border is not exempt and fails the intersection check.
            if (group != nullptr && group->geometry().contains(other->geometry()))
            {
                continue;
            }
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " overlaps "
                << controls[j]->objectName().toStdString();
        }
    }
    // Finds a group box by its title. An unknown title is a failure, and the empty rectangle
    // returned contains nothing, so the membership checks that follow fail as well.
    const auto groupRect = [this](const char* title)
    {
        for (const QGroupBox* group : m_dlg.findChildren<QGroupBox*>())
        {
            if (group->title() == QString::fromUtf8(title))
            {
                return group->geometry();
            }
        }
        ADD_FAILURE() << title;
        return QRect();
    };
    const QRect steps = groupRect("分步测试");
    for (const char* button : {"1022", "1023", "1024", "1025", "1026", "1033"})
    {
        // Both rectangles are relative to their parent, so the comparison is meaningful only while
        // the group box and the button are siblings in the dialog.
        EXPECT_TRUE(steps.contains(Find(button)->geometry())) << button;
    }
    const QRect direct = groupRect("工程烧录档案信息直接指定");
    for (const char* inside : {"1007", "1008", "1014", "1015", "1011", "1016", "1017"})
    {
        EXPECT_TRUE(direct.contains(Find(inside)->geometry())) << inside;
    }
    // Room for a title bar of 40 and a task bar of 48 pixels.
    EXPECT_LE(m_dlg.width(), 1366);
    // The height may be at most 768 - 40 - 48 = 680 pixels.
    EXPECT_LE(m_dlg.height() + 40 + 48, 768);
}

// One settings file with the values expected after start-up. The list index and the task's mode
// are kept apart because they differ when the file names a mode that the list does not have.
struct SettingsCase
{
    const char* name;
    const char* file; // null: no settings file
    // The mode less one, or -1 when no list item fits: mode 5 gives 4, while modes 0 and 9 both
    // give -1.
    int modeIndex;
    std::int32_t taskFuncMode;
    const char* taskCount;
    const char* serverPath;
    bool loadDirect;
};

// Start-up from the settings file: the defaults for what is missing or unreadable.
TEST(TessalyDlgStartTest, SettingsFileGivesTheStartValues)
{
    // A missing key and an unreadable one end differently. Without FuncMode the task gets 3, shown
    // as index 2, but "abc" reads as 0 and selects nothing. "12x" reads as its leading digits, 12.
    // A LotNum of -1 appears as 4294967295, the same 32 bits taken as unsigned. Mode 9 has no list
    // item, yet the task keeps the 9.
    const SettingsCase cases[] = {
        {"no file", nullptr, 2, 3, "1000", "", false},
        {"mode 0", "[Config]\nFuncMode=0\n", -1, 0, "1000", "", false},
        {"not numbers", "[Config]\nFuncMode=abc\nLotNum=12x\nVzpLoadDirect=yes\n", -1, 0, "12", "",
         false},
        {"mode beyond the list", "[Config]\nFuncMode=9\nLotNum=-1\n", -1, 9, "4294967295", "",
         false},
        {"all set", "[Config]\nServerPath=/srv/a\nFuncMode=5\nLotNum=7\nVzpLoadDirect=1\n", 4, 5,
         "7", "/srv/a", true},
    };
    for (const SettingsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the one without a file does not find the file of another
        // case.
        QTemporaryDir dir;
        const std::string path = dir.filePath("TessalyCfg.ini").toStdString();
        if (c.file != nullptr)
        {
            WriteFile(path, c.file);
        }
        // Comes before the dialog, so that even a prompt raised during construction would be
        // counted and fail the check below.
        CScriptedPrompts prompts;
        CTessalyDlg dlg{nullptr, path};
        dlg.show();

        EXPECT_EQ(dlg.findChild<QComboBox*>("1009")->currentIndex(), c.modeIndex);
        EXPECT_EQ(dlg.Workflow().m_task.nFuncMode, c.taskFuncMode);
        EXPECT_EQ(dlg.findChild<QLineEdit*>("1010")->text().toStdString(), c.taskCount);
        // Shown in the system's form, as every path read from the file.
        EXPECT_EQ(dlg.findChild<QLineEdit*>("1003")->text().toStdString(),
                  NativePath(c.serverPath));
        EXPECT_EQ(dlg.findChild<QCheckBox*>("1028")->isChecked(), c.loadDirect);
        // The making step is the exact opposite of loading directly, in its check box as in its
        // button; the two other steps stay ticked either way.
        EXPECT_EQ(dlg.findChild<QCheckBox*>("1019")->isChecked(), !c.loadDirect);
        EXPECT_EQ(dlg.findChild<QWidget*>("1023")->isEnabled(), !c.loadDirect);
        for (const char* step : {"1020", "1021"})
        {
            EXPECT_TRUE(dlg.findChild<QCheckBox*>(step)->isChecked()) << step;
        }
        EXPECT_EQ(prompts.Count(), 0u);
        // Matters only for the case without a file: there none may appear. In the other cases the
        // test wrote the file itself, so the condition is false from the outset.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)) && c.file == nullptr)
            << "start-up writes no settings";
    }
}

// With no mode chosen the task keeps 0 until the operator picks one.
TEST_F(TessalyDlgTest, ChoosingAFunctionModeSetsTheTaskMode)
{
    auto* modes = Find<QComboBox>("1009");
    // Changing the index from code does not emit activated, so the task is set to 0 by hand on the
    // next line to match an empty selection.
    modes->setCurrentIndex(-1);
    m_dlg.Workflow().m_task.nFuncMode = 0;
    // Emits the signal that Qt sends when the user picks an item. Index 1 has to arrive in the
    // task as mode 2.
    modes->activated(1);
    EXPECT_EQ(m_dlg.Workflow().m_task.nFuncMode, 2);
}

// Finishing an edit of chip, adapter or task count updates the task at once; a
// task count that is no number is refused with a message and changes nothing.
TEST_F(TessalyDlgTest, FinishedEditsUpdateTheTask)
{
    // The rows build on each other. The last one types "7x" and expects 77, the value that the row
    // before it left in the task, so they cannot be reordered freely.
    const struct
    {
        const char* name;
        const char* typed;
        // Turns the field under test into text, so that strings and numbers go through the same
        // comparison.
        std::function<std::string(const TaskConfig&)> read;
        const char* expected;
    } cases[] = {
        {"1004", "W25Q128", [](const TaskConfig& t) { return t.strChipName; }, "W25Q128"},
        {"1005", "TSOP48", [](const TaskConfig& t) { return t.strAdapterName; }, "TSOP48"},
        {"1010", "77", [](const TaskConfig& t) { return std::to_string(t.nTaskCount); }, "77"},
        {"1010", "7x", [](const TaskConfig& t) { return std::to_string(t.nTaskCount); }, "77"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.typed);
        auto* edit = Find<QLineEdit>(c.name);
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        // Return makes the edit emit editingFinished, which is what updates the task; typing alone
        // does not.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(c.read(m_dlg.Workflow().m_task), c.expected);
    }
    // Four edits were finished but only the bad count may speak, and only once. Comparing the
    // whole list also catches a message from the three good edits.
    EXPECT_EQ(Messages(),
              (Lines{"“任务次数”只接受 0 到 4294967295 之间的十进制整数，请重新输入。"}));
}

// A task count that is no number is refused when a button's action reads it, after
// the click: a box during the press would leave the button drawn sunken.
TEST_F(TessalyDlgTest, ARefusedTaskCountLeavesNoButtonPressed)
{
    // The events below go to the window and depend on keyboard focus, so the dialog has to be the
    // active window first.
    m_dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    for (const char* name : {"1000", "1023", "1024", "1025", "1022"})
    {
        SCOPED_TRACE(name);
        FillTask();
        auto* button = Find<QAbstractButton>(name);
        std::vector<std::string> texts;
        bool bDownWhenAsked = false;
        // Replaces the scripted prompts for this round, since the handler has to look at the
        // button at the very moment the message is up.
        const PromptHandler previous = SetPromptHandler(
            [&](const PromptRequest& request)
            {
                texts.push_back(request.text);
                // Keeps a true value once seen, so a later prompt cannot hide an earlier one that
                // came with the button down.
                bDownWhenAsked = bDownWhenAsked || button->isDown();
                return PromptAnswer{true, {}};
            });
        // Puts the earlier handler back at the end of each round. The temporary one refers to
        // variables of this loop body and must not outlive them.
        const auto restore = qScopeGuard([&] { SetPromptHandler(previous); });
        auto* count = Find<QLineEdit>("1010");
        count->setFocus();
        // With the old text selected, the typed characters replace it, and the edit holds "2a"
        // instead of "52a" or "52a".
        count->selectAll();
        QTest::keyClicks(count, "2a");

        const QPoint at = button->mapTo(&m_dlg, button->rect().center());
        // Sent to the window and not to the button, so that Qt routes the press and moves the
        // focus as it does for a real mouse. Leaving the edit finishes it, and that is the moment
        // at which a message must not yet appear.
        QTest::mousePress(m_dlg.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(texts.empty()) << "refused on the press";
        QTest::mouseRelease(m_dlg.windowHandle(), Qt::LeftButton, {}, at);

        // Exactly one message for each button, although both the end of the edit and the button's
        // action meet the same bad text.
        EXPECT_EQ(texts,
                  (Lines{"“任务次数”只接受 0 到 4294967295 之间的十进制整数，请重新输入。"}));
        EXPECT_FALSE(bDownWhenAsked);
        EXPECT_FALSE(button->isDown());
        // The refused text stays in the edit, where the operator can correct it.
        EXPECT_EQ(Text("1010"), "2a");
    }
    // Checked once after all five buttons: a refused count has to stop them before they reach the
    // library.
    EXPECT_TRUE(m_full.Calls().empty());
}

TEST_F(TessalyDlgTest, LoadDirectlyDisablesMakingTheProject)
{
    // Ticking the option has to reach four places: the make button, the step's check box, the task
    // and the workflow's own flag. Unticking below must bring all four back.
    Click("1028");
    EXPECT_FALSE(Find("1023")->isEnabled());
    EXPECT_FALSE(Find("1019")->isEnabled());
    EXPECT_FALSE(Checked("1019"));
    EXPECT_EQ(m_dlg.Workflow().m_task.bLoadDirect, 1);
    EXPECT_FALSE(m_dlg.Workflow().m_bMakeProject);

    Click("1019"); // disabled: nothing changes
    EXPECT_FALSE(Checked("1019"));

    Click("1028");
    EXPECT_TRUE(Find("1023")->isEnabled());
    EXPECT_TRUE(Find("1019")->isEnabled());
    EXPECT_TRUE(Checked("1019"));
    EXPECT_EQ(m_dlg.Workflow().m_task.bLoadDirect, 0);
    EXPECT_TRUE(m_dlg.Workflow().m_bMakeProject);
}

TEST_F(TessalyDlgTest, JsonFileReplacesTheDirectDataInputs)
{
    const char* direct[] = {"1007", "1008", "1014", "1015", "1011", "1016", "1017"};
    const char* json[] = {"1035", "1036"};
    // The box starts unticked, so the first click ticks it and the second unticks it; the loop
    // variable holds the state after the click. The second round shows that the inputs are given
    // back, not just taken away.
    for (const bool ticked : {true, false})
    {
        Click("1037");
        EXPECT_EQ(m_dlg.Workflow().m_task.bCreateWithJson, ticked ? 1 : 0);
        for (const char* name : direct)
        {
            EXPECT_EQ(Find(name)->isEnabled(), !ticked) << name;
        }
        for (const char* name : json)
        {
            EXPECT_EQ(Find(name)->isEnabled(), ticked) << name;
        }
    }
}

TEST_F(TessalyDlgTest, ServerLogOptionAlsoTurnsTheCallbackOn)
{
    // The coupling goes one way. Ticking the server log option ticks the callback option as well,
    // but clearing it leaves the callback option on.
    Click("1038");
    EXPECT_TRUE(m_dlg.Workflow().m_bServerLogCallback);
    EXPECT_TRUE(m_dlg.Workflow().m_bUseCallback);
    EXPECT_TRUE(Checked("1034"));

    Click("1038");
    EXPECT_FALSE(m_dlg.Workflow().m_bServerLogCallback);
    EXPECT_TRUE(Checked("1034"));
}

// One press of a picker button together with the answer it gets. The value expected as the
// picker's starting point is not listed, since it is read from the field just before the click.
struct PickerCase
{
    const char* button;
    const char* field;
    PromptKind kind;
    const char* filter;
    const char* answer;   // null: cancelled
    const char* expected; // the field afterwards
    // A pointer to the member of the task that this picker fills, so that a single loop can check
    // different fields.
    std::string TaskConfig::*taskMember;
};

// Each picker starts at the field's current value and fills that field and the
// task; a cancelled project picker empties the project path, the others keep theirs.
TEST_F(TessalyDlgTest, PickersStartAtTheirFieldAndFillIt)
{
    // Each row starts from what the rows before it left. The cancelled data file row therefore
    // expects "/d/x.bin" from the row above. For the project, "/p/new" gains the extension and
    // becomes "/p/new.vzp", "/p/old.vzp" already has it and stays, and the cancelled last row
    // empties the field.
    const PickerCase cases[] = {
        {"1006", "1003", PromptKind::Folder, "", "/srv/new", "/srv/new",
         &TaskConfig::strServerPath},
        {"1008", "1007", PromptKind::OpenFile, "Data File(*.bin)|*.bin|All Files(*.*)|*.*||",
         "/d/x.bin", "/d/x.bin", &TaskConfig::strDataFile},
        {"1008", "1007", PromptKind::OpenFile, "Data File(*.bin)|*.bin|All Files(*.*)|*.*||",
         nullptr, "/d/x.bin", &TaskConfig::strDataFile},
        {"1015", "1014", PromptKind::OpenFile, "Partition Table(*.mbn)|*.mbn|All Files(*.*)|*.*||",
         "/d/p.mbn", "/d/p.mbn", &TaskConfig::strPartitionTable},
        {"1002", "1001", PromptKind::SaveFile, "Veltrix Project File(*.vzp)|*.vzp||", "/p/new",
         "/p/new.vzp", &TaskConfig::strProjectFile},
        {"1002", "1001", PromptKind::SaveFile, "Veltrix Project File(*.vzp)|*.vzp||", "/p/old.vzp",
         "/p/old.vzp", &TaskConfig::strProjectFile},
        {"1002", "1001", PromptKind::SaveFile, "Veltrix Project File(*.vzp)|*.vzp||", nullptr, "",
         &TaskConfig::strProjectFile},
    };
    for (const PickerCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + " " + (c.answer ? c.answer : "cancelled"));
        // Taken before the click, because the picker is expected to open with the old value.
        const std::string before = Text(c.field);
        const std::size_t asked = m_prompts.Count();
        // The answer has to be scripted before the click, as the picker is answered while the
        // click is being handled.
        if (c.answer != nullptr)
        {
            m_prompts.Accept(c.answer);
        }
        else
        {
            m_prompts.Cancel();
        }
        Click(c.button);

        const std::vector<PromptRequest> requests = m_prompts.Requests();
        ASSERT_EQ(requests.size(), asked + 1);
        const PromptRequest& request = requests.back();
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.owner, &m_dlg);
        EXPECT_EQ(request.filter, c.filter);
        EXPECT_EQ(request.initialDir, before);
        EXPECT_EQ(Text(c.field), c.expected);
        // After a cancelled open picker only the field is checked. A cancelled project picker is
        // different: it empties both the field and the task, so the task is compared in that case
        // too.
        if (c.answer != nullptr || c.kind == PromptKind::SaveFile)
        {
            EXPECT_EQ(m_dlg.Workflow().m_task.*c.taskMember, c.expected);
        }
    }
    // The last row was a project picker, so this looks at a save request.
    EXPECT_TRUE(m_prompts.Requests().back().confirmOverwrite);
}

// Loading directly picks an existing project instead of a name to save under.
TEST_F(TessalyDlgTest, LoadDirectlyOpensAnExistingProject)
{
    Click("1028");
    // The answer has no extension; the project's extension is added when opening just as it is
    // when saving.
    m_prompts.Accept("/p/made");
    Click("1002");
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Requests()[0].kind, PromptKind::OpenFile);
    EXPECT_EQ(Text("1001"), "/p/made.vzp");
}

// Adding, editing in place and deleting rows keeps m_task's rows in step.
TEST_F(TessalyDlgTest, PropertyRowsFollowTheTableEdits)
{
    Click("1016");
    // Two rows, so that editing and deleting can be seen to hit the right one and not merely the
    // only one.
    Click("1016");
    CListCtrlST& params = m_dlg.Params();
    ASSERT_EQ(params.GetItemCount(), 2);
    EXPECT_EQ(params.GetItemText(1, 0), "Property Field");
    EXPECT_EQ(params.GetItemText(1, 1), "Property Name+Value");

    const QRect row = params.visualItemRect(params.topLevelItem(1));
    // The cell is given as a point in the table's viewport: 4 pixels into column 1 and half way
    // down row 1. That spot stays inside the cell whatever the column widths are.
    params.BeginCellEdit(QPoint(params.header()->sectionViewportPosition(1) + 4, row.center().y()));
    ASSERT_NE(params.EditBox(), nullptr);
    params.EditBox()->setText("Verify=1");
    // Ending the edit is what writes the text back; the task's rows are compared only after it.
    params.EndCellEdit();
    TaskConfig& task = m_dlg.Workflow().m_task;
    ASSERT_EQ(task.params.size(), 2u);
    EXPECT_EQ(task.params[1].strNameValue, "Verify=1");
    EXPECT_EQ(task.params[1].strField, "Property Field");

    // Marks the first row as the one that the delete button removes.
    params.m_nRow = 0;
    Click("1017");
    EXPECT_EQ(params.GetItemCount(), 1);
    ASSERT_EQ(task.params.size(), 1u);
    // The edited row was the second and is now the first, which shows that the task dropped the
    // same row as the table.
    EXPECT_EQ(task.params[0].strNameValue, "Verify=1");
}

TEST_F(TessalyDlgTest, EmptyPropertyCellStopsTheOneClickTest)
{
    FillTask();
    Click("1016");
    // A new row comes with placeholder text, so the cell has to be emptied explicitly to become
    // invalid.
    m_dlg.Params().SetItemText(0, 1, "");

    Click("1000");

    EXPECT_EQ(m_prompts.Texts(),
              (Lines{"工程参数设置表中的\"属性域\"或者\"属性名+属性值\"部分不能为空，请修改!"}));
    // The refusal has to come before anything with an effect: no library call, no worker and no
    // settings file.
    EXPECT_TRUE(m_full.Calls().empty());
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_settingsPath)));
}

TEST_F(TessalyDlgTest, OneClickRefusesMissingInputs)
{
    const struct
    {
        const char* button;
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"1000", "1001", "", "请选择工程文件保存路径!"},
        {"1023", "1001", "", "请选择工程文件保存路径!"},
        {"1000", "1010", "12a", "“任务次数”只接受 0 到 4294967295 之间的十进制整数，请重新输入。"},
        {"1000", "1003", "", "请先设置服务器的路径"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + " " + c.field);
        // Fills everything again, so that each case has exactly one bad input and its message can
        // only stem from that one.
        FillTask();
        SetText(c.field, c.value);
        const std::size_t asked = m_prompts.Count();
        Click(c.button);
        const Lines texts = m_prompts.Texts();
        // One new prompt and no more: the check stops at the first problem instead of listing
        // several.
        ASSERT_EQ(texts.size(), asked + 1);
        EXPECT_EQ(texts.back(), c.message);
    }
    EXPECT_TRUE(m_full.Calls().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_settingsPath)));
}

// With all three steps cleared the sequence starts and stops the server; the
// settings are saved before it runs.
TEST_F(TessalyDlgTest, OneClickSavesTheSettingsAndRunsOnTheWorker)
{
    FillTask();
    // Setting the index from code does not report a choice, so the saved mode below is right only
    // if the click reads the list itself. Index 1 is saved as mode 2.
    Find<QComboBox>("1009")->setCurrentIndex(1);
    for (const char* step : {"1019", "1020", "1021"})
    {
        SetChecked(step, false);
    }

    Click("1000");
    // The click returns while the worker may still run, so calls and log lines are compared only
    // after it has ended.
    ASSERT_TRUE(WaitForWorker());

    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
    EXPECT_EQ(m_capture.Lines(), (Lines{"启动服务器...", "启动服务器成功", "关闭服务器"}));
    // Reads the file back from disk, which shows that the values were written and not merely held
    // by the dialog. The count 5 comes from FillTask.
    AppSettings saved;
    saved.ReadSettings(m_settingsPath);
    EXPECT_EQ(saved.strServerPath, NativePath(kBrenlowFullFolder));
    EXPECT_EQ(saved.nFuncMode, 2);
    EXPECT_EQ(saved.nLotNum, 5);
    EXPECT_EQ(saved.bLoadDirect, 0);
}

// Loading directly needs no project file to save into, and makes no project.
TEST_F(TessalyDlgTest, OneClickLoadingDirectlyNeedsNoProjectFile)
{
    FillTask();
    SetText("1001", "");
    // Also clears and disables the making step, so only loading and running are left of the
    // sequence.
    Click("1028");
    // Without the running step the sequence ends by itself after the load.
    SetChecked("1021", false);

    Click("1000");
    ASSERT_TRUE(WaitForWorker());

    EXPECT_EQ(m_prompts.Count(), 0u) << testing::PrintToString(m_prompts.Texts());
    const Lines calls = m_full.Calls();
    // Only the start of the recorded text is compared, since the arguments are of no interest
    // here. rfind with position 0 looks at the beginning and nowhere else.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("VX_LoadProjectWithLot(", 0) == 0; }),
              1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("VX_CreateProject(", 0) == 0; }),
              0);
    AppSettings saved;
    saved.ReadSettings(m_settingsPath);
    EXPECT_EQ(saved.bLoadDirect, 1);
}

// The eMMC prompts are asked from the worker and answered on the dialog's thread.
TEST_F(TessalyDlgTest, EmmcPromptsAreAskedFromTheWorker)
{
    FillTask();
    // With the two later steps off, only making the project is left between starting and stopping
    // the server.
    SetChecked("1032", true);
    SetChecked("1020", false);
    SetChecked("1021", false);
    // Two answers for two questions: the first is accepted, the second cancelled, which is what
    // leads to the cancelled copy in the log.
    m_prompts.Accept();
    m_prompts.Cancel();

    Click("1000");
    ASSERT_TRUE(WaitForWorker());

    const std::vector<PromptRequest> requests = m_prompts.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const PromptRequest& request : requests)
    {
        EXPECT_EQ(request.kind, PromptKind::Question);
        EXPECT_EQ(request.caption, "提示");
        EXPECT_EQ(request.owner, &m_dlg);
    }
    // Widgets may only be used on the thread that runs the application, so a question raised by
    // the worker has to be carried over to it. The recorded threads show where the answers were
    // given.
    for (QThread* thread : m_prompts.Threads())
    {
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
    const Lines lines = m_capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "eMMC母片拷贝操作被取消");
    // The expected text puts the collected values in order: project path, chip and adapter in
    // braces, data file, then count 5 from the edit and mode 3, the default when no settings file
    // exists.
    EXPECT_EQ(CallCount("VX_CreateProject(" + NativePath(Text("1001")) + ",{W25Q64}{SOP8}," +
                        NativePath("/data/image.bin") + ",5,3)"),
              1u)
        << testing::PrintToString(m_full.Calls());
    // Cancelling ends the sequence but still goes through the stop of the server.
    EXPECT_EQ(m_full.Calls().back(), "VX_StopService()");
}

// One step button with what it has to add to the log and to the recorded calls. The log lines are
// compared completely and in order, the calls only for being present.
struct StepCase
{
    const char* name;
    const char* button;
    // Runs before the server is started; an empty function means that the defaults will do.
    std::function<void(TessalyDlgTest&)> setup;
    Lines lines; // after the server start
    Lines calls; // after VX_StartService()
};

// The steps that the dialog waits for run off its thread: while they run the
// controls are disabled and their log lines already reach the log window.
TEST_F(TessalyDlgTest, StepButtonsKeepTheWindowAliveWhileTheyRun)
{
    FillTask();
    m_full.SetOutput("VX_GetResult", "BUSY");
    // The answers are taken in order, here BUSY, BUSY and then OK, so the step has to ask several
    // times and the timer gets its chance to look.
    m_full.PushOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "OK");
    Click("1022");
    m_capture.Lines();
    const std::size_t before = m_dlg.Log().LineCount();

    // Both signs must be seen in the same look: the controls are disabled while a new log line is
    // already there. Seeing them at different times would not show that the window stays alive
    // during the step.
    bool seenDisabledWithLine = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout,
                     [&]
                     {
                         if (!Find("1023")->isEnabled() && !Find("1000")->isEnabled() &&
                             m_dlg.Log().LineCount() > before)
                         {
                             seenDisabledWithLine = true;
                         }
                     });
    // The timer fires only when events are processed during the click. If the step blocked the
    // dialog's thread, the flag would stay false.
    probe.start(10);
    Click("1023");
    probe.stop();

    EXPECT_TRUE(seenDisabledWithLine);
    EXPECT_TRUE(Find("1023")->isEnabled());
    EXPECT_TRUE(Find("1000")->isEnabled());
    const Lines lines = m_capture.Lines();
    ASSERT_FALSE(lines.empty());
    // The first checksum is the answer that the fixture gave to the library.
    EXPECT_EQ(lines.back(), "当前校验值: 0x1, 目标校验值: 0x0");
}

TEST_F(TessalyDlgTest, StepButtonsRunTheirStep)
{
    const StepCase cases[] = {
        {"make",
         "1023",
         {},
         {"设置工程参数...", "设置工程参数成功", "创建工程...", "创建工程成功",
          "当前校验值: 0x1, 目标校验值: 0x0"},
         {"VX_CheckService()"}},
        {"load", "1024", {}, {"加载工程...", "加载工程成功"}, {}},
        {"load directly",
         "1024",
         [](TessalyDlgTest& t) { t.Click("1028"); },
         {"直接加载工程...", "加载工程成功"},
         {}},
        {"programmer information off",
         "1040",
         [](TessalyDlgTest& t) { t.m_prompts.Accept(); },
         {},
         {}},
        {"programmer information",
         "1040",
         [](TessalyDlgTest& t) { t.SetChecked("1027", true); },
         {"获取编程器信息..."},
         {"VX_GetProgrammerInfo(4096)"}},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The constructor's two answers are given again after the reset, since this test needs
        // them in every round.
        m_full.Reset();
        m_full.SetOutput("VX_GetResult", "OK");
        m_full.SetOutput("VX_GetChecksum", "0x1");
        FillTask();
        if (c.setup)
        {
            c.setup(*this);
        }
        Click("1022");
        // Taken after the server has started, so that the comparison covers the lines of the step
        // alone.
        const std::size_t before = m_capture.Lines().size();
        const Lines callsBefore = m_full.Calls();

        Click(c.button);

        Lines lines = m_capture.Lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(lines, c.lines);
        const Lines calls = m_full.Calls();
        for (const std::string& call : c.calls)
        {
            // The search begins behind the calls made before the click; an equal call from
            // starting the server would not count.
            EXPECT_NE(std::find(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore.size()),
                                calls.end(), call),
                      calls.end())
                << call;
        }
        if (std::string(c.name) == "programmer information off")
        {
            EXPECT_EQ(m_prompts.Texts().back(), "先使能编程器信息获取");
        }
        // Clears what a setup may have ticked and then stops the server, so that the next case
        // begins with the same options and with a fresh start.
        SetChecked("1028", false);
        SetChecked("1027", false);
        Click("1033");
    }
    // The load step saves the settings, the make step does not need to.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(m_settingsPath)));
}

TEST_F(TessalyDlgTest, RepeatedStartTestRunsWithTheWindowAlive)
{
    FillTask();
    // Cuts the pause between rounds to a millisecond, which keeps twenty rounds short.
    m_dlg.Workflow().m_nRepeatPauseMs = 1;
    // This button is hidden, so click() is called on it instead of sending a mouse event. The call
    // comes back when all rounds are done, which is why the results can be read right after it.
    Find<QAbstractButton>("1039")->click();

    const Lines lines = m_capture.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "关闭服务器成功"), 20);
    EXPECT_EQ(lines.front(), "服务器反复启动测试第1次");
    EXPECT_EQ(CallCount("VX_StartService()"), 20u);
}

// Start and stop task: the run uses m_task as held; stop waits for the worker.
TEST_F(TessalyDlgTest, StopTaskEndsARunningTask)
{
    HoldWorkerInARun();
    // The click returns only after the worker has ended, so no further wait is needed before the
    // checks.
    Click("1026");
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    EXPECT_EQ(CallCount("VX_StopProject()"), 1u);
    EXPECT_TRUE(Find("1000")->isEnabled());
    EXPECT_TRUE(m_dlg.isVisible());
}

TEST_F(TessalyDlgTest, OneClickWhileAWorkerRunsDoesNothing)
{
    HoldWorkerInARun();
    const std::size_t calls = m_full.Calls().size();
    Click("1000");
    // The one start counted here belongs to the run that is already going; the refused click must
    // not add another.
    EXPECT_EQ(CallCount("VX_StartService()"), 1u);
    // Not compared for equality, because the running worker keeps asking for the status and so
    // goes on adding calls.
    EXPECT_GE(m_full.Calls().size(), calls);
    EXPECT_EQ(m_prompts.Count(), 0u);
}

// Save then load through the buttons: the task comes back with its rows in order
// and the enabled states that follow from it.
TEST_F(TessalyDlgTest, SavedTaskLoadsBackIntoTheControls)
{
    // Gives the task a value different from the default in many places, so that a field lost on
    // the way through the file is noticed.
    FillTask();
    SetText("1014", "/data/table.mbn");
    Find<QComboBox>("1009")->setCurrentIndex(4);
    Click("1016");
    Click("1016");
    m_dlg.Params().SetItemText(0, 1, "Verify=1");
    m_dlg.Params().SetItemText(1, 0, "二号");
    Click("1028");
    // Brings the edits and the list into m_task, since saving stores the task and not the
    // controls. A result of 1 means that the inputs were accepted.
    ASSERT_EQ(m_dlg.CollectTask(), 1);
    const TaskConfig saved = m_dlg.Workflow().m_task;
    const std::string path = m_settingsDir.filePath("job").toStdString();

    // The name is given without its extension; the file is expected at "job.vzt".
    m_prompts.Accept(path);
    Click("1012");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + ".vzt")));
    EXPECT_EQ(LastOf(PromptKind::SaveFile).filter, "Veltrix Task File(*.vzt)|*.vzt||");
    EXPECT_TRUE(LastOf(PromptKind::SaveFile).confirmOverwrite);

    // The controls are emptied and the options turned back, so what is found after loading can
    // only come from the file.
    for (const char* field : {"1003", "1004", "1005", "1007", "1014", "1001"})
    {
        SetText(field, "");
    }
    Click("1028");
    Click("1017");
    // Points the next deletion at the first row, whatever the deletion before it left behind.
    m_dlg.Params().m_nRow = 0;
    Click("1017");
    m_prompts.Accept(path + ".vzt");
    Click("1013");

    EXPECT_EQ(Messages(), (Lines{"保存任务文件成功", "加载任务文件成功"}));
    // The load picker opens at the file that was just saved, extension included.
    EXPECT_EQ(LastOf(PromptKind::OpenFile).initialDir, path + ".vzt");
    EXPECT_EQ(LastOf(PromptKind::OpenFile).filter, "Veltrix Task File(*.vzt)|*.vzt||");
    EXPECT_EQ(Text("1003"), NativePath(kBrenlowFullFolder));
    EXPECT_EQ(Text("1004"), "W25Q64");
    EXPECT_EQ(Text("1005"), "SOP8");
    EXPECT_EQ(Text("1007"), NativePath("/data/image.bin"));
    EXPECT_EQ(Text("1014"), NativePath("/data/table.mbn"));
    EXPECT_EQ(Text("1010"), "5");
    EXPECT_EQ(Text("1001"), saved.strProjectFile);
    EXPECT_EQ(Find<QComboBox>("1009")->currentIndex(), 4);
    ASSERT_EQ(m_dlg.Params().GetItemCount(), 2);
    EXPECT_EQ(m_dlg.Params().GetItemText(0, 1), "Verify=1");
    EXPECT_EQ(m_dlg.Params().GetItemText(1, 0), "二号");
    EXPECT_TRUE(Checked("1028"));
    EXPECT_FALSE(Find("1023")->isEnabled());
    const TaskConfig& loaded = m_dlg.Workflow().m_task;
    // The separate counter and the vector of rows must agree after loading.
    EXPECT_EQ(loaded.nParamCount, 2);
    ASSERT_EQ(loaded.params.size(), 2u);
    EXPECT_EQ(loaded.params[1].strField, "二号");
    EXPECT_EQ(loaded.bLoadDirect, 1);
    // List index 4 comes back as mode 5.
    EXPECT_EQ(loaded.nFuncMode, 5);
}

// Saving stores m_task as held: a path typed since the last collect is not in it.
TEST_F(TessalyDlgTest, SavingUsesTheTaskAsHeld)
{
    FillTask();
    // From here on the task holds "/data/image.bin". The next line changes the edit alone, because
    // setting text from code does not finish an edit.
    ASSERT_EQ(m_dlg.CollectTask(), 1);
    SetText("1007", "/typed/later.bin");
    const std::string path = m_settingsDir.filePath("held.vzt").toStdString();
    m_prompts.Accept(path);
    Click("1012");

    TaskConfig read;
    // Read with the loader itself and not through the dialog, so the check sees the contents of
    // the file and not what the controls show.
    ASSERT_EQ(LoadTaskConfig(path, read, nullptr), 0);
    EXPECT_EQ(read.strDataFile, NativePath("/data/image.bin"));
}

// One press of the load or save button on a file that cannot be used, with the messages expected
// in order.
struct TaskFileFailureCase
{
    const char* name;
    const char* button;
    const char* file;                 // in the test's folder
    // An empty string and no value are two different cases: the first creates an empty file and
    // leads to code -1, the second creates none and leads to -2.
    std::optional<std::string> bytes; // written first; none: no file
    Lines messages;
};

// Every failure is told with its code, and a failed load leaves the controls.
TEST_F(TessalyDlgTest, TaskFileFailuresAreToldWithTheirCode)
{
    // The literals with the suffix s keep their full length including the NUL characters; as plain
    // C strings they would be cut at the first one. The wrong magic is the one case with two
    // messages, what was found and then the code. The last case saves into a folder that does not
    // exist.
    const TaskFileFailureCase cases[] = {
        {"empty file", "1013", "empty.vzt", "", {"加载任务文件失败，错误码为-1"}},
        {"missing file", "1013", "none.vzt", std::nullopt, {"加载任务文件失败，错误码为-2"}},
        {"truncated", "1013", "cut.vzt", "VXTK/srv\0chip"s, {"加载任务文件失败，错误码为-1"}},
        {"wrong magic",
         "1013",
         "magic.vzt",
         "ABCD\0\0\0\0\1\0\0\0\3\0\0\0\0\0\0\0p\0"s,
         {"打开的不是Quendry的Task配置", "加载任务文件失败，错误码为-4"}},
        {"no folder", "1012", "missing/job.vzt", std::nullopt, {"保存任务文件失败，错误码为-2"}},
    };
    // Stands for the operator's input. It has to survive every failure, which shows that a bad
    // file is given up before the controls are filled.
    SetText("1004", "kept");
    for (const TaskFileFailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_settingsDir.filePath(c.file).toStdString();
        if (c.bytes)
        {
            WriteFile(path, *c.bytes);
        }
        // Messages pile up over the rounds, so only those added after this count are compared.
        const std::size_t shown = Messages().size();
        m_prompts.Accept(path);
        Click(c.button);
        const Lines texts = Messages();
        EXPECT_EQ(Lines(texts.begin() + static_cast<std::ptrdiff_t>(shown), texts.end()),
                  c.messages);
        EXPECT_EQ(Text("1004"), "kept");
    }
}

TEST_F(TessalyDlgTest, CancelledTaskPickersDoNothing)
{
    FillTask();
    ASSERT_EQ(m_dlg.CollectTask(), 1);
    // One cancel for each of the two buttons, save and load.
    m_prompts.Cancel();
    m_prompts.Cancel();
    Click("1012");
    Click("1013");
    EXPECT_EQ(m_prompts.Count(), 2u);
    EXPECT_EQ(m_dlg.Workflow().m_task.strChipName, "W25Q64");
    // The whole folder is checked, so a file left under any name would be noticed.
    EXPECT_TRUE(QDir(m_settingsDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TessalyDlgTest, EnterLeavesTheDialogOpen)
{
    // Qt dialogs normally turn Enter into a press of a default button. Neither an edit, a check
    // box nor the dialog itself may cause that here, so no prompt appears and no library call is
    // made.
    for (const char* name : {"1003", "1004", "1010", "1001"})
    {
        auto* edit = Find<QLineEdit>(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QTest::keyClick(Find("1041"), Qt::Key_Enter);
    QTest::keyClick(&m_dlg, Qt::Key_Return);

    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Count(), 0u);
    EXPECT_TRUE(m_full.Calls().empty());
}

// Enter on a focused button presses it, as Space does; a held key presses once.
TEST_F(TessalyDlgTest, EnterOnAFocusedButtonPressesIt)
{
    auto* logButton = Find<QAbstractButton>("1018");
    // The main Return key and the Enter key of the number pad have different key codes and have to
    // act alike. The first press opens the log window and the second closes it, so each round ends
    // where it began.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
    {
        SCOPED_TRACE(key);
        logButton->setFocus();
        QTest::keyClick(logButton, key);
        EXPECT_EQ(logButton->text(), "关闭日志窗口");
        EXPECT_TRUE(m_dlg.Log().IsWindowVisible());
        QTest::keyClick(logButton, key);
        EXPECT_EQ(logButton->text(), "显示日志窗口");
    }

    auto* addRow = Find<QAbstractButton>("1016");
    addRow->setFocus();
    const int rows = m_dlg.Params().GetItemCount();
    QTest::keyClick(addRow, Qt::Key_Return);
    // The last argument marks the event as an auto-repeat, as a held key produces it.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(addRow, &repeat);
    QTest::keyRelease(addRow, Qt::Key_Return);
    // One row from the first press; the repeated press and the release must not add more.
    EXPECT_EQ(m_dlg.Params().GetItemCount(), rows + 1);
    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Count(), 0u);
}

// The second click of a double click on a step button is no second command: the
// server starts once, and is not stopped and started again.
TEST_F(TessalyDlgTest, ADoubleClickRunsAStepButtonOnce)
{
    FillTask();
    // The second click would fall on a button that is enabled again once the first command is
    // done, and starting once more would stop the running server and start it anew.
    DoubleClick(Find("1022"));
    EXPECT_EQ(m_full.Calls(), Lines{"VX_StartService()"});

    DoubleClick(Find("1033"));
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
}

TEST_F(TessalyDlgTest, EscapeStopsTheServerAndCloses)
{
    Find<QLineEdit>("1003")->setText(QString::fromStdString(kBrenlowFullFolder));
    Click("1022");
    m_capture.Lines();

    // Sent to the dialog itself. The key is handled before the call returns, so the outcome can be
    // read at once.
    QTest::keyClick(&m_dlg, Qt::Key_Escape);

    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.result(), QDialog::Rejected);
    // Closing has to stop the server exactly once and without a question, as no run is going on.
    EXPECT_EQ(m_full.Calls(), (Lines{"VX_StartService()", "VX_StopService()"}));
    EXPECT_EQ(m_prompts.Count(), 0u) << "nothing ran, nothing was asked";
}

// What the operator typed is kept by closing too, not only by the buttons that
// save; a task count that is no number keeps the one saved before, and closing
// asks nothing.
TEST_F(TessalyDlgTest, ClosingSavesTheSettingsAsTheFieldsHoldThem)
{
    // What the fields hold at closing and the count that must be in the file afterwards.
    struct Case
    {
        const char* name;
        const char* count;
        bool loadDirect;
        int mode;
        std::int32_t savedCount;
    };
    const Case cases[] = {
        {"typed values", "250", true, 2, 250},
        {"a count that is no number", "25x", false, 4, 77},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath("TessalyCfg.ini").toStdString();
        // Puts a count of 77 into the file before the dialog reads it. The second case types "25x"
        // and must find 77 again, while the first replaces it with 250.
        AppSettings before;
        before.nLotNum = 77;
        ASSERT_EQ(before.WriteSettings(path), 0);
        CScriptedPrompts prompts;
        CTessalyDlg dlg(nullptr, path);
        dlg.show();
        // The folder name contains Chinese characters and a space, so the text has to come through
        // writing and reading unchanged.
        const std::string folder = "/typed/服务器/" + std::string(c.name);
        dlg.findChild<QLineEdit*>("1003")->setText(QString::fromStdString(folder));
        dlg.findChild<QLineEdit*>("1010")->setText(c.count);
        // The list index is one less than the mode, so mode 4 is index 3.
        dlg.findChild<QComboBox*>("1009")->setCurrentIndex(c.mode - 1);
        // Changes the box without a click and therefore without its click handler; closing has to
        // read the box itself.
        dlg.findChild<QAbstractButton*>("1028")->setChecked(c.loadDirect);

        QTest::keyClick(&dlg, Qt::Key_Escape);
        ASSERT_FALSE(dlg.isVisible());
        EXPECT_EQ(prompts.Count(), 0u);
        AppSettings saved;
        saved.ReadSettings(path);
        EXPECT_EQ(saved.strServerPath, NativePath(folder));
        EXPECT_EQ(saved.nFuncMode, c.mode);
        EXPECT_EQ(saved.nLotNum, c.savedCount);
        EXPECT_EQ(saved.bLoadDirect, c.loadDirect ? 1 : 0);
    }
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
    // The order is the point: stopping the server while the run still uses it would take the
    // service away from under the worker.
    EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines{"VX_StopProject()", "VX_StopService()"}));
}

// A second close request that arrives while the first waits for the worker does
// nothing: the server is stopped once.
TEST_F(TessalyDlgTest, ClosingTwiceClosesOnce)
{
    HoldWorkerInARun();
    bool secondDone = false;
    // Queued before the first close, so it runs when that close processes events while waiting.
    // The flag shows that the second request really took place.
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
    // The answers are BUSY and then OK, so the step needs two polls and is still waiting when the
    // queued close arrives.
    m_full.PushOutput("VX_GetResult", "OK");
    Click("1022");
    // Has to be queued before the click, because the click does not return until the step is over.
    QTimer::singleShot(0, &m_dlg, [&] { m_dlg.close(); });
    Click("1024");

    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_full.Calls().back(), "VX_StopService()");
    // Both answers were fetched, so the step came to its own end instead of being broken off by
    // the close.
    EXPECT_EQ(CallCount("VX_GetResult(64)"), 2u);
}

// Shared by the two tests below, which expect the same question for a run on the worker and for a
// step that the dialog waits for.
constexpr const char* kQuitQuestion = "任务正在进行，确定要退出吗？";

// While a run goes on, Escape and the close box ask first, modal to the dialog;
// "Cancel" changes nothing, OK closes as before.
TEST_F(TessalyDlgTest, ClosingWhileARunGoesOnAsksFirst)
{
    HoldWorkerInARun();
    const std::size_t before = m_prompts.Count();
    // Two ways to ask for closing: Escape typed into an edit, from where it travels up to the
    // dialog, and the close event of the window. Both must lead to the same question.
    const std::function<void()> closes[] = {
        [this] { QTest::keyClick(Find("1004"), Qt::Key_Escape); },
        [this] { m_dlg.close(); },
    };
    for (const auto& close : closes)
    {
        // One cancel for each attempt. The dialog and the run must be unharmed each time, so the
        // second way meets the same situation as the first.
        m_prompts.Cancel();
        close();
        EXPECT_TRUE(m_dlg.isVisible());
        EXPECT_TRUE(m_dlg.Workflow().IsWorkerBusy());
    }
    // Neither of the refused attempts may have sent a stop, neither for the run nor for the
    // server.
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
    QTest::keyClick(Find("1004"), Qt::Key_Escape);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_FALSE(m_dlg.Workflow().IsWorkerBusy());
    EXPECT_EQ(CallCount("VX_StopService()"), 1u);
    // The two cancelled questions and the accepted one; closing itself adds no further prompt.
    EXPECT_EQ(m_prompts.Count(), before + 3);
}

// The same during a step that the dialog waits for: "Cancel" lets the step end and
// leaves the dialog open.
TEST_F(TessalyDlgTest, ClosingDuringAStepAsksFirst)
{
    FillTask();
    m_full.SetOutput("VX_GetResult", "BUSY");
    m_full.PushOutput("VX_GetResult", "OK");
    Click("1022");
    // Scripted ahead of the click, because the question comes up while the click is still waiting
    // for the step.
    m_prompts.Cancel();
    QTimer::singleShot(0, &m_dlg, [&] { m_dlg.close(); });
    Click("1024");

    EXPECT_TRUE(m_dlg.isVisible());
    EXPECT_EQ(m_prompts.Texts(), Lines{kQuitQuestion});
    EXPECT_EQ(CallCount("VX_StopService()"), 0u);
    // The controls that were disabled for the step are given back although a close was asked for
    // and refused in the meantime.
    EXPECT_TRUE(Find("1024")->isEnabled());
}

TEST_F(TessalyDlgTest, ToolTipsShowTheirTextSoon)
{
    const CToolTipCtrl& tips = m_dlg.ToolTips();
    // Both times are read from the control, so the test need not wait for a tip to run out.
    EXPECT_EQ(tips.InitialDelay(), 10);
    EXPECT_EQ(tips.AutoPopTime(), 30000);
    const std::pair<const char*, const char*> expected[] = {
        {"1006", "服务器的路径指的是Orvanta.exe所在的路径"},
        {"1015", "分区表文件不一定要选择，如果Nand烧录时有才需要"},
        {"1016", "属性如何增加需要严格按照MES接口说明书填写"},
    };
    for (const auto& [name, text] : expected)
    {
        EXPECT_EQ(tips.TipText(Find(name)).toStdString(), text);
    }
    // For these controls only the presence of a tip is required, not its wording.
    for (const char* name : {"1040", "1013", "1000", "1044"})
    {
        EXPECT_FALSE(tips.TipText(Find(name)).isEmpty()) << name;
    }

    QWidget* browse = Find("1006");
    // The event is built and sent by hand, so the test does not depend on where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), browse->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(browse, &enter);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_TRUE(QToolTip::text().contains("Orvanta.exe"));
    // The text on screen carries a colour in its markup, which the plain text read from the
    // control above is not checked for.
    EXPECT_TRUE(QToolTip::text().contains("#0000ff"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(browse, &leave);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

// Whatever the automation dialog's answer, the dialog keeps the text it composed:
// the composed one after "确定", none after Esc.
TEST_F(TessalyDlgTest, AutomationDataComesFromItsDialog)
{
    const std::pair<bool, const char*> cases[] = {
        {true, "2,4,S34ML TSOP48 RX27,S34ML TSOP48 RX27,,0,1,1"},
        {false, ""},
    };
    // The confirmed case comes first on purpose: the empty text expected after cancelling then
    // shows that the earlier text was replaced and not just never set.
    for (const auto& [confirm, text] : cases)
    {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        bool answered = false;
        // Queued before the click, since the click returns only after the automation dialog has
        // closed; the function runs in between and closes it. The binding is copied under its own
        // name because C++17 does not let a lambda capture a structured binding directly.
        QTimer::singleShot(0, &m_dlg,
                           [&, confirm = confirm]
                           {
                               auto* autoCtrl = m_dlg.findChild<CDlgAutoCtrl*>();
                               ASSERT_NE(autoCtrl, nullptr);
                               if (confirm)
                               {
                                   autoCtrl->findChild<QAbstractButton*>("1055")->click();
                               }
                               else
                               {
                                   autoCtrl->reject();
                               }
                               answered = true;
                           });
        Click("1044");
        // Shows that the function ran while the dialog was open; otherwise the comparison below
        // would say nothing about the answer.
        EXPECT_TRUE(answered);
        EXPECT_EQ(m_dlg.Workflow().m_strAutoTaskText, text);
    }
}

// Counts the key presses that reach `window` or a widget inside it.
class CKeyCounter : public QObject
{
public:
    // Installed on the application object, the filter sees events for all its widgets before they
    // are delivered. Counting lasts exactly as long as the object lives.
    explicit CKeyCounter(QWidget* window) : m_pWindow(window) { qApp->installEventFilter(this); }
    ~CKeyCounter() override { qApp->removeEventFilter(this); }
    // A key that a widget ignores is passed on to its parent and may be counted again there, so
    // the number is good for "some or none" and not for an exact count.
    int Count() const { return m_nCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && widget != nullptr &&
            (widget == m_pWindow || m_pWindow->isAncestorOf(widget)))
        {
            ++m_nCount;
        }
        // The event is only watched and goes on to its receiver.
        return false;
    }

private:
    // Not owned; the window has to outlive the counter.
    QWidget* m_pWindow;
    int m_nCount = 0;
};

// The automation data dialog holds the main dialog's controls only: a key typed
// into the log window, delivered as the window system delivers it, still arrives.
TEST_F(TessalyDlgTest, LogWindowTakesKeysWhileTheAutomationDialogIsOpen)
{
    Click("1018");
    QDialog* log = m_dlg.Log().Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    {
        // A trial run without the automation dialog. Without it, a failure further down could also
        // mean that the log window takes no keys in this environment at all.
        const CKeyCounter counter(log);
        QTest::keyClick(log->windowHandle(), Qt::Key_End);
        ASSERT_GT(counter.Count(), 0) << "the log window takes keys at all";
    }
    // Stays at -1 if the queued function does not get to count, which fails the last check just as
    // a zero does.
    int keys = -1;
    QTimer::singleShot(0, &m_dlg,
                       [&]
                       {
                           auto* autoCtrl = m_dlg.findChild<CDlgAutoCtrl*>();
                           ASSERT_NE(autoCtrl, nullptr);
                           const CKeyCounter counter(log);
                           // Sent to the native window, where Qt holds back input for windows
                           // blocked by a modal dialog. An event sent straight to the widget would
                           // get past that and prove nothing.
                           QTest::keyClick(log->windowHandle(), Qt::Key_End);
                           keys = counter.Count();
                           // The counterpart: the main dialog's own controls are held while the
                           // automation dialog is open.
                           EXPECT_FALSE(Find("1000")->isEnabled());
                           autoCtrl->reject();
                       });
    Click("1044");
    EXPECT_GT(keys, 0);
}

// A tip stays no longer once its control's action has opened a window over it.
TEST_F(TessalyDlgTest, ToolTipIsHiddenWhenItsControlOpensADialog)
{
    m_dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dlg));
    QWidget* button = Find("1044");
    const QPoint at = button->mapTo(&m_dlg, button->rect().center());
    // The pointer is first placed one button height above the centre, outside the button, so that
    // the next move really enters it and the tip is started.
    QTest::mouseMove(m_dlg.windowHandle(), at - QPoint(0, button->height()));
    QTest::mouseMove(m_dlg.windowHandle(), at);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    ASSERT_TRUE(QToolTip::text().contains("QRB3100"));

    // Starts as true, so the test also fails if the queued function does not run.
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
    // Goes through the window like the moves before it. The call ends after the queued function
    // has closed the dialog, so the flag is final when it is checked.
    QTest::mouseClick(m_dlg.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(bTipShownOverTheDialog);
}

TEST_F(TessalyDlgTest, AboutBoxComesFromTheContextMenu)
{
    ASSERT_NE(m_dlg.AboutAction(), nullptr);
    EXPECT_EQ(m_dlg.AboutAction()->text().toStdString(), "关于 Tessaly(&A)...");
    // With this policy Qt builds the context menu from the widget's actions, so triggering the
    // action does the same as choosing it in the menu.
    EXPECT_EQ(m_dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
    m_dlg.AboutAction()->trigger();

    auto* about = m_dlg.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    // The box is already open when trigger returns, so it does not hold up its caller and can be
    // examined from here.
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle().toStdString(), "关于 Tessaly");
    EXPECT_EQ(about->findChild<QLabel*>()->text().toStdString(), "Tessaly 1.0 版");
    auto* ok = about->findChild<QPushButton*>();
    EXPECT_EQ(ok->text().toStdString(), "确定");
    ExpectControlShowsItsCaption(*about, *about->findChild<QLabel*>());
    ExpectControlShowsItsCaption(*about, *ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The box has to be destroyed and not just hidden, or one more would stay with the dialog
    // after every opening. Deletion may be deferred to the event loop, hence the wait.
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
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // The picture of packaging/tessaly.svg: a blue square with rounded corners.
    EXPECT_EQ(icon.pixmap(64).toImage().pixelColor(6, 12), QColor(0x1f, 0x5f, 0x8b));
    ASSERT_NE(m_dlg.Log().Window(), nullptr);
    // Equal cache keys mean the same icon and not merely one that looks alike.
    EXPECT_EQ(m_dlg.Log().Window()->windowIcon().cacheKey(), icon.cacheKey());

    m_dlg.AboutAction()->trigger();
    auto* about = m_dlg.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    const auto labels = about->findChildren<QLabel*>();
    // The about box has more than one label; the one showing the icon is the one with a pixmap.
    const auto shown = std::find_if(labels.begin(), labels.end(),
                                    [](const QLabel* label) { return !label->pixmap().isNull(); });
    ASSERT_NE(shown, labels.end());
    EXPECT_EQ((*shown)->pixmap().size(), QSize(32, 32));
    // The same spot as in the picture above at half the size: (6, 12) of 64 pixels becomes (3, 6)
    // of 32.
    EXPECT_EQ((*shown)->pixmap().toImage().pixelColor(3, 6), QColor(0x1f, 0x5f, 0x8b));
    EXPECT_TRUE(about->rect().contains((*shown)->geometry()));
    // The icon has to end before the text begins. The first label found is the one with the text,
    // as the test of the about box also assumes.
    EXPECT_LE((*shown)->geometry().right(), about->findChild<QLabel*>()->geometry().left());
    about->close();
}

// The toggle follows its own flag: after the log window was closed with its own
// close box, one press only resets the caption, the next shows the window again.
TEST_F(TessalyDlgTest, LogButtonTogglesByItsRememberedFlag)
{
    CDlgLog& log = m_dlg.Log();
    auto* button = Find<QAbstractButton>("1018");
    ASSERT_NE(log.Window(), nullptr);
    EXPECT_FALSE(log.IsWindowVisible());

    Click("1018");
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");

    // Closes the window without the button, so the button's caption and remembered state no longer
    // match what is on the screen.
    log.Window()->close();
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");

    // The remembered state still says open, so this press counts as closing: the window stays
    // hidden and the caption goes back.
    Click("1018");
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "显示日志窗口");

    Click("1018");
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(button->text().toStdString(), "关闭日志窗口");
}

// One start of the server with or without a programmer, and the call and first log line that tell
// the two apart.
struct StartButtonCase
{
    bool noProgrammer;
    const char* call;
    const char* firstLine;
};

// The start button reads the controls first: the edit and the check boxes.
TEST_F(TessalyDlgTest, StartButtonStartsTheServerOfTheEdit)
{
    const StartButtonCase cases[] = {
        {false, "VX_StartService()", "启动服务器同时连接和扫描编程器..."},
        {true, "VX_StartServiceSimple()", "启动服务器..."},
    };
    Find<QLineEdit>("1003")->setText(QString::fromStdString(kBrenlowFullFolder));
    // Set without a click, so no click handler has passed the option on. The callback lines and
    // calls expected below appear only if the start button reads the box itself.
    Find<QCheckBox>("1034")->setChecked(true);
    Lines expectedLines;
    Lines expectedCalls;
    for (const StartButtonCase& c : cases)
    {
        Find<QCheckBox>("1041")->setChecked(c.noProgrammer);
        Click("1022");
        expectedLines.insert(expectedLines.end(), {c.firstLine, "启动服务器成功",
                                                   "设置消息回调函数...", "设置消息回调函数 成功"});
        // From the second round on a server is already running, and starting has to stop it first.
        // The log has no line for that, only the calls show it. Altogether five calls are
        // expected: start, callback, stop, simple start, callback.
        if (!expectedCalls.empty())
        {
            expectedCalls.push_back("VX_StopService()");
        }
        expectedCalls.insert(expectedCalls.end(), {c.call, "VX_SetMsgHandle(proc,user)"});
    }
    EXPECT_EQ(m_capture.Lines(), expectedLines);
    EXPECT_EQ(m_full.Calls(), expectedCalls);
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(TessalyDlgTest, StopButtonLogsTheOutcome)
{
    // No server has been started yet, so this press is expected to log the failure line. The same
    // button logs success after the start.
    Click("1033");
    Find<QLineEdit>("1003")->setText(QString::fromStdString(kBrenlowFullFolder));
    Click("1022");
    Click("1033");

    EXPECT_EQ(m_capture.Lines(), (Lines{"关闭服务器失败", "启动服务器同时连接和扫描编程器...",
                                        "启动服务器成功", "关闭服务器成功"}));
}

// Uses no fixture, because the settings file has to exist before the dialog is built and the
// fixture's dialog starts without one.
TEST(TessalyDlgSettingsTest, SettingsFileGivesTheServerFolderToStartFrom)
{
    QTemporaryDir dir;
    const std::string settingsPath = dir.filePath("TessalyCfg.ini").toStdString();
    AppSettings settings;
    settings.strServerPath = kBrenlowFullFolder;
    ASSERT_EQ(settings.WriteSettings(settingsPath), 0);
    CScriptedPrompts prompts;
    // Built before the dialog and for the same folder that the settings name, so the start is
    // recorded here.
    CRecordingLibrary full{kBrenlowFullFolder};
    CTessalyDlg dlg{nullptr, settingsPath};
    dlg.show();

    EXPECT_EQ(dlg.findChild<QLineEdit*>("1003")->text().toStdString(),
              NativePath(kBrenlowFullFolder));
    // Nothing was typed or chosen before this click: the folder read from the settings is enough
    // to start the server.
    QTest::mouseClick(dlg.findChild<QAbstractButton*>("1022"), Qt::LeftButton);
    EXPECT_EQ(full.Calls(), (Lines{"VX_StartService()"}));
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
