/*
 * Checks every control of the main dialog against one table of ids, kinds and captions. The first
 * test compares each widget's type and text with its row, and the second asks Qt's accessibility
 * interface for the same captions. The third works on geometry: it collects the dialog's visible
 * direct children and uses the table only for the least number to expect. Each test gets its own
 * fixture and so a freshly shown dialog, which is why a click in one test cannot change the
 * captions seen by another.
 */
#include "tests/tessaly/app/TessalyDlgFixture.h"

#include "tessaly/ui/ListCtrlST.h"
#include "tests/support/widgets/DialogLayout.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The main dialog's controls: their ids, kinds, captions, accessible names and layout.

namespace
{

// Selects the widget class the first test expects. List is a drop-down QComboBox, while Table is
// the property table that Params() returns.
enum class Kind
{
    Edit,
    Button,
    CheckBox,
    List,
    Table,
};

struct ControlCase
{
    int id;
    Kind kind;
    const char* caption; // buttons and check boxes; the label before it otherwise
};

// Rows are identified by id, not caption: five browse buttons share "...". Captions of edits, the
// list and the table are their label texts without the closing full-width colon, and only the
// accessibility test compares them. A new control needs a row here to be covered by the first two
// tests.
const ControlCase kControls[] = {
    {IDC_EDIT_SERVER_PATH, Kind::Edit, "服务器路径"},
    {IDC_BUTTON_BROWSE_SERVER, Kind::Button, "..."},
    {IDC_EDIT_CHIP_NAME, Kind::Edit, "芯片名称"},
    {IDC_EDIT_ADAPTER_NAME, Kind::Edit, "适配板名称"},
    {IDC_COMBO_FUNC_MODE, Kind::List, "执行功能"},
    {IDC_EDIT_TASK_COUNT, Kind::Edit, "任务次数"},
    {IDC_BUTTON_AUTO_CTRL, Kind::Button, "设置自动化数据"},
    {IDC_CHECK_CREATE_WITH_JSON, Kind::CheckBox, "创建工程时使用Json文件传递烧录档案信息"},
    {IDC_EDIT_DATA_FILE, Kind::Edit, "烧录档案名称"},
    {IDC_BUTTON_BROWSE_DATA_FILE, Kind::Button, "..."},
    {IDC_EDIT_PARTITION_TABLE, Kind::Edit, "分区表名称"},
    {IDC_BUTTON_BROWSE_PARTITION_TABLE, Kind::Button, "..."},
    {IDC_LIST_PARAMS, Kind::Table, "工程参数设置"},
    {IDC_BUTTON_ADD_PARAM, Kind::Button, "新增属性"},
    {IDC_BUTTON_DELETE_PARAM, Kind::Button, "删除属性"},
    {IDC_EDIT_JSON_FILE, Kind::Edit, "使用Json指定多档案加载"},
    {IDC_BUTTON_BROWSE_JSON_FILE, Kind::Button, "..."},
    {IDC_CHECK_LOAD_DIRECT, Kind::CheckBox,
     "不制作工程，直接加载已经创建好的工程，如果工程是通过Kelbrin创建的，请填好执行功能和任务次数"},
    {IDC_EDIT_PROJECT_FILE, Kind::Edit, "工程文件名称"},
    {IDC_BUTTON_BROWSE_PROJECT_FILE, Kind::Button, "..."},
    {IDC_BUTTON_SHOW_LOG, Kind::Button, "显示日志窗口"},
    {IDC_BUTTON_START_SERVER, Kind::Button, "启动服务器"},
    {IDC_BUTTON_MAKE_PROJECT, Kind::Button, "制作工程"},
    {IDC_BUTTON_LOAD_PROJECT, Kind::Button, "加载工程"},
    {IDC_BUTTON_START_TASK, Kind::Button, "开始工程任务"},
    {IDC_BUTTON_STOP_TASK, Kind::Button, "停止工程任务"},
    {IDC_BUTTON_STOP_SERVER, Kind::Button, "关闭服务器"},
    {IDC_BUTTON_LOAD_TASK, Kind::Button, "加载任务"},
    {IDC_BUTTON_SAVE_TASK, Kind::Button, "保存任务"},
    {IDC_BUTTON_ONE_CLICK, Kind::Button, "一键测试"},
    {IDC_CHECK_MAKE_PROJECT, Kind::CheckBox, "工程制作使能"},
    {IDC_CHECK_LOAD_PROJECT, Kind::CheckBox, "加载工程使能"},
    {IDC_CHECK_RUN_TASK, Kind::CheckBox, "工程任务执行使能"},
    {IDC_CHECK_PROGRAMMER_INFO, Kind::CheckBox, "获取编程器信息使能"},
    {IDC_CHECK_STATUS_JSON, Kind::CheckBox, "使用GetStatus_Json获取状态"},
    {IDC_CHECK_PROGRAMMER_JSON, Kind::CheckBox, "使用GetProgrammer_Json获取编程器信息"},
    {IDC_CHECK_USE_CALLBACK, Kind::CheckBox, "使用回调函数获取状态和产出"},
    {IDC_CHECK_NO_PROGRAMMER, Kind::CheckBox, "不连接编程器进行工程制作"},
    {IDC_CHECK_SAVE_REPORT, Kind::CheckBox, "批量结束之后获取生产报告并保存到工程文件所在目录"},
    {IDC_CHECK_EMMC, Kind::CheckBox, "当前芯片是否是EMMC，如果是需要勾选"},
    {IDC_CHECK_SERVER_LOG_CALLBACK, Kind::CheckBox, "使用回调函数获取服务器的日志输出"},
    {IDC_CHECK_AUTO_INIT_AUTOMATION, Kind::CheckBox, "服务器启动后自动初始化自动化设备任务数据"},
    {IDC_BUTTON_GET_PROGRAMMER_INFO, Kind::Button, "获取编程器信息"},
    {IDC_BUTTON_REPEAT_START_TEST, Kind::Button, "服务器反复启动测试"},
};

TEST_F(TessalyDlgTest, ControlsCarryTheirIdsKindsAndCaptions)
{
    for (const ControlCase& c : kControls)
    {
        QWidget* control = Find(c.id);
        // Find already records a failure for a missing id but goes on; the assert ends the test
        // before the null pointer is used.
        ASSERT_NE(control, nullptr);
        switch (c.kind)
        {
        case Kind::Edit:
            EXPECT_NE(qobject_cast<QLineEdit*>(control), nullptr) << c.id;
            break;
        case Kind::Button:
            EXPECT_NE(qobject_cast<QPushButton*>(control), nullptr) << c.id;
            // QPushButton and QCheckBox both inherit text() from QAbstractButton, so one cast
            // serves both kinds.
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text().toStdString(), c.caption);
            break;
        case Kind::CheckBox:
            EXPECT_NE(qobject_cast<QCheckBox*>(control), nullptr) << c.id;
            EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text().toStdString(), c.caption);
            break;
        case Kind::List:
            EXPECT_NE(qobject_cast<QComboBox*>(control), nullptr) << c.id;
            break;
        case Kind::Table:
            // Compared by address: the id must lead to the very object that the other tests edit
            // through Params().
            EXPECT_EQ(control, &m_dlg.Params()) << c.id;
            break;
        }
        // isVisible() is true only once the parent window is shown, which the fixture's
        // constructor does. The repeated start test is the one button expected to stay hidden.
        EXPECT_EQ(control->isVisible(), c.id != IDC_BUTTON_REPEAT_START_TEST) << c.id;
    }
    EXPECT_EQ(m_dlg.windowTitle().toStdString(), "Tessaly-V1.6");

    std::vector<std::string> groups;
    for (const QGroupBox* group : m_dlg.findChildren<QGroupBox*>())
    {
        groups.push_back(group->title().toStdString());
    }
    // Sorting makes the check independent of the order in which the boxes were created. The order
    // is by UTF-8 bytes: 分 (E5 88 86) comes before 工 (E5 B7 A5).
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (Lines{"分步测试", "工程烧录档案信息直接指定"}));
    Lines labels;
    for (const QLabel* label : m_dlg.findChildren<QLabel*>())
    {
        labels.push_back(label->text().toStdString());
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(),
                        "如果服务器启动有问题，请到服务器路径下以管理员权限执行VXSvcReg.exe,"
                        "不需要每次都执行。"),
              labels.end());

    const auto* modes = Find<QComboBox>(IDC_COMBO_FUNC_MODE);
    Lines items;
    for (int i = 0; i < modes->count(); ++i)
    {
        items.push_back(modes->itemText(i).toStdString());
    }
    // The order matters as much as the texts, because the position decides the mode: choosing
    // index 1, "Verify", gives the task mode 2.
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
        // Qt keeps ownership of the returned interface, so nothing is deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Find(c.id));
        ASSERT_NE(accessible, nullptr) << c.id;
        const std::string name = accessible->text(QAccessible::Name).toStdString();
        if (c.kind == Kind::List)
        {
            // A drop-down list is named by its current item; its label is a relation.
            const auto labels = accessible->relations(QAccessible::Label);
            // Exactly one label must be tied to the list. Its text keeps the colon that the table
            // leaves out, so "执行功能" is expected as "执行功能：".
            ASSERT_EQ(labels.size(), 1u) << c.id;
            EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(),
                      std::string(c.caption) + "：");
        }
        else if (std::string(c.caption) == "...")
        {
            EXPECT_EQ(name, "...") << c.id;
            // Since the browse buttons share one name, the description has to tell them apart.
            // rfind with position 0 can match only at the start, so a result of 0 means the text
            // begins with "选择".
            EXPECT_EQ(accessible->text(QAccessible::Description).toStdString().rfind("选择", 0), 0u)
                << c.id;
        }
        else
        {
            // For an edit or the table this is the text of its label without the colon; for a
            // button or check box it is its own caption.
            EXPECT_EQ(name, c.caption) << c.id;
        }
    }

    // The click changes the button's caption, and the accessible name has to follow it instead of
    // keeping the text from creation.
    Click(IDC_BUTTON_SHOW_LOG);
    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(Find(IDC_BUTTON_SHOW_LOG));
    EXPECT_EQ(log->text(QAccessible::Name).toStdString(), "关闭日志窗口");
}

// Every control lies inside the dialog, no two overlap (group boxes frame theirs)
// and every caption fits its control; the dialog fits a 1366x768 screen with its
// frame and a task bar.
TEST_F(TessalyDlgTest, LayoutKeepsEveryCaptionVisibleAndFitsTheScreen)
{
    // Direct children only: geometry() is relative to the parent, so rectangles can be compared
    // only between siblings. The inner parts of a table or drop-down list would also count as
    // overlaps.
    std::vector<QWidget*> controls;
    for (QWidget* child : m_dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        // A child that is a window of its own has its geometry in screen coordinates and takes no
        // room in the dialog.
        if (child->isVisible() && !child->isWindow())
        {
            controls.push_back(child);
        }
    }
    // One less for the hidden repeated start test button: 44 rows ask for at least 43 widgets.
    // Labels and group boxes are collected too, so the number may be higher.
    ASSERT_GE(controls.size(), std::size(kControls) - 1);

    for (const QWidget* c : controls)
    {
        ExpectControlShowsItsCaption(m_dlg, *c);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        // Starting at i + 1 visits each pair once and never compares a control with itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j)
        {
            // Picks the group box of the pair, the first one if both are, or null if neither is;
            // `other` is then the remaining widget. Without a group box, `other` is not used.
            const auto* group = qobject_cast<QGroupBox*>(controls[i]) != nullptr   ? controls[i]
                                : qobject_cast<QGroupBox*>(controls[j]) != nullptr ? controls[j]
                                                                                   : nullptr;
            const QWidget* other = group == controls[i] ? controls[j] : controls[i];
            // Only a control wholly inside the frame is excused. One that straddles the frame goes
            // on to the overlap check and fails there.
            if (group != nullptr && group->geometry().contains(other->geometry()))
            {
                continue;
            }
            // Controls that merely touch pass: a rectangle 10 wide at x 0 ends at pixel 9 and does
            // not intersect one that starts at 10.
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " overlaps "
                << controls[j]->objectName().toStdString();
        }
    }
    // Finds a group box's rectangle by its title. A missing title is recorded as a failure and
    // yields an empty rectangle, which contains nothing, so the checks that use it fail as well.
    // An ASSERT cannot be used here because the lambda returns a value.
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
    for (const int button :
         {IDC_BUTTON_START_SERVER, IDC_BUTTON_MAKE_PROJECT, IDC_BUTTON_LOAD_PROJECT,
          IDC_BUTTON_START_TASK, IDC_BUTTON_STOP_TASK, IDC_BUTTON_STOP_SERVER})
    {
        // This holds only while the buttons are siblings of the group box; as its children they
        // would have coordinates relative to the box.
        EXPECT_TRUE(steps.contains(Find(button)->geometry())) << button;
    }
    const QRect direct = groupRect("工程烧录档案信息直接指定");
    for (const int inside : {IDC_EDIT_DATA_FILE, IDC_BUTTON_BROWSE_DATA_FILE,
                             IDC_EDIT_PARTITION_TABLE, IDC_BUTTON_BROWSE_PARTITION_TABLE,
                             IDC_LIST_PARAMS, IDC_BUTTON_ADD_PARAM, IDC_BUTTON_DELETE_PARAM})
    {
        EXPECT_TRUE(direct.contains(Find(inside)->geometry())) << inside;
    }
    // Room for a title bar of 40 and a task bar of 48 pixels.
    EXPECT_LE(m_dlg.width(), 1366);
    // Leaves the dialog's own height at most 768 - 88 = 680 pixels.
    EXPECT_LE(m_dlg.height() + 40 + 48, 768);
}

} // namespace
