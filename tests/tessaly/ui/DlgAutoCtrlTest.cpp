/*
 * Drives CDlgAutoCtrl with key presses, clicks and scripted answers, then checks the fields, the
 * composed task text, the saved bytes and the messages. The fixture shows a dialog before the test
 * body starts, and Open() swaps it for a fresh one while the prompt record and the folder live on,
 * so prompt counts add up over several openings. An answer for a picker is set before the click
 * that opens it, because the click returns only when the whole action is done. The picker test at
 * the end of the save tests does without the fixture and its scripted prompts, so that the
 * toolkit's own windows appear.
 */
#include "tessaly/ui/DlgAutoCtrl.h"

#include "tessaly/res/TessalyIds.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/widgets/DialogLayout.h"
#include "tests/support/widgets/ShownWindows.h"
#include "tests/tessaly/taskfile/DefaultHandlerTaskFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Texts = std::vector<std::string>;

// The text runs 2, total, adapter, tray, tape, tape flag, X, Y. The flag stands before the two
// positions here but comes last in Fields(), so the two orders are not interchangeable.
const char* const kDefaultTaskText = "2,4,S34ML TSOP48 RX27,S34ML TSOP48 RX27,,0,1,1";
// Fields() reads the edits in this order and kDefaultFields lists its values the same way, so a
// change here has to be made there too.
const int kEditIds[] = {IDC_EDIT_TOTAL_PASS, IDC_EDIT_ADAPTER_DATA, IDC_EDIT_TRAY_DATA,
                        IDC_EDIT_TAPE_DATA,  IDC_EDIT_X_POS,        IDC_EDIT_Y_POS};

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are on disk, which the exact comparison with the
    // expected file needs. A file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

class DlgAutoCtrlTest : public testing::Test
{
protected:
    // The members are constructed before this body runs, so the scripted prompts are in place when
    // the first dialog is built.
    DlgAutoCtrlTest() { Open(); }

    void Open()
    {
        // The new dialog is built before the assignment deletes the old one, so both exist for a
        // moment. Pointers to the old dialog's controls must not be kept across this call.
        m_dlg = std::make_unique<CDlgAutoCtrl>();
        m_dlg->show();
    }

    template <typename T = QLineEdit> T* Find(int id) const
    {
        // A control's object name is its resource id in decimal. ASSERT_NE cannot be used in a
        // function that returns a value, so a missing control is recorded as a failure and the
        // null goes back to the caller.
        T* widget = m_dlg->findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    std::string Text(int id) const { return Find(id)->text().toStdString(); }
    Texts Fields() const
    {
        Texts fields;
        for (const int id : kEditIds)
        {
            fields.push_back(Text(id));
        }
        fields.push_back(Find<QCheckBox>(IDC_CHECK_TAPE_ENABLE)->isChecked() ? "on" : "off");
        return fields;
    }

    // Types into a field as the operator would: select what is there, type over it.
    void Type(int id, const QString& text)
    {
        QLineEdit* edit = Find(id);
        edit->setFocus();
        edit->selectAll();
        // Typing an empty string would send no key at all and leave the old text standing, so the
        // selection is deleted with a key of its own.
        if (text.isEmpty())
        {
            QTest::keyClick(edit, Qt::Key_Delete);
            return;
        }
        // Chinese comes in through the input method, as one committed string.
        bool ascii = true;
        // One character from 0x80 up is enough to send the whole string the second way: "卷带
        // REEL-13" goes in as a single commit, its ASCII part included. The commit replaces the
        // selected text just as typing does.
        for (const QChar ch : text)
        {
            ascii = ascii && ch.unicode() < 0x80;
        }
        if (ascii)
        {
            QTest::keyClicks(edit, text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }

    void Click(int id) { QTest::mouseClick(Find<QAbstractButton>(id), Qt::LeftButton); }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Members are destroyed in reverse order: the dialog goes first, then the folder, and the
    // prompts last, so the dialog never outlives what it may still use.
    CScriptedPrompts m_prompts;
    QTemporaryDir m_dir;
    std::unique_ptr<CDlgAutoCtrl> m_dlg;
};

const Texts kDefaultFields = {"4", "S34ML TSOP48 RX27", "S34ML TSOP48 RX27", "", "1", "1", "off"};

struct CaptionCase
{
    int id;
    const char* caption;
};

TEST_F(DlgAutoCtrlTest, TemplateGivesCaptionsIdsAndNoDefaultButton)
{
    EXPECT_EQ(m_dlg->windowTitle().toStdString(), "自动化任务数据设置--仅在QRB3100，ZDL8200下使用");
    const CaptionCase buttons[] = {
        {IDC_BUTTON_BROWSE_ADAPTER_DATA, "..."},
        {IDC_BUTTON_BROWSE_TRAY_DATA, "..."},
        {IDC_BUTTON_BROWSE_TAPE_DATA, "..."},
        {IDC_CHECK_TAPE_ENABLE, "卷带使能"},
        {IDC_BUTTON_SAVE_SETTINGS, "保存设置"},
        {IDC_BUTTON_LOAD_SETTINGS, "加载设置"},
        {IDC_BUTTON_AUTO_OK, "确定"},
    };
    for (const CaptionCase& c : buttons)
    {
        const auto* button = Find<QAbstractButton>(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), c.caption) << c.id;
    }
    // The loop above looks for any kind of button, so it would also pass if this control were a
    // push button. This line pins its type.
    EXPECT_NE(m_dlg->findChild<QCheckBox*>(QString::number(IDC_CHECK_TAPE_ENABLE)), nullptr);
    // In a QDialog, Enter presses the default button, or failing that an autoDefault one. Both
    // flags must be off, or Enter in a field would press a button instead of closing without
    // composing.
    for (const QPushButton* button : m_dlg->findChildren<QPushButton*>())
    {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }

    // Each edit is named after the label before it.
    const CaptionCase edits[] = {
        {IDC_EDIT_TOTAL_PASS, "总成功数"}, {IDC_EDIT_ADAPTER_DATA, "适配板数据"},
        {IDC_EDIT_TRAY_DATA, "托盘数据"},  {IDC_EDIT_TAPE_DATA, "卷带数据"},
        {IDC_EDIT_X_POS, "X位置"},         {IDC_EDIT_Y_POS, "Y位置"}};
    // The accessible name is the label text without its colon: "X位置" for the label "X位置:".
    for (const CaptionCase& c : edits)
    {
        EXPECT_EQ(Find(c.id)->accessibleName().toStdString(), c.caption) << c.id;
    }
    Texts labels;
    for (const QLabel* label : m_dlg->findChildren<QLabel*>())
    {
        labels.push_back(label->text().toStdString());
    }
    EXPECT_EQ(labels,
              (Texts{"总成功数:", "适配板数据:", "托盘数据:", "卷带数据:", "X位置:", "Y位置:"}));
}

// Every control lies inside the dialog, none overlaps another, every caption fits.
TEST_F(DlgAutoCtrlTest, LayoutKeepsEveryCaptionVisible)
{
    const QList<QWidget*> controls = m_dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Six labels, six edits, six push buttons and the check box make 19. A control added to the
    // dialog changes this number.
    ASSERT_EQ(controls.size(), 19);
    for (const QWidget* c : controls)
    {
        ExpectControlShowsItsCaption(*m_dlg, *c);
        const std::string name = c->objectName().toStdString();
        for (const QWidget* other : controls)
        {
            if (other == c)
            {
                continue;
            }
            EXPECT_FALSE(c->geometry().intersects(other->geometry()))
                << name << " overlaps " << other->objectName().toStdString();
        }
    }

    // Set ORVANTA_SCREENSHOT_DIR to keep a picture of the dialog.
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    // The picture is taken after the layout checks, so the text typed and the box ticked for it
    // cannot influence them.
    if (!folder.isEmpty())
    {
        Type(IDC_EDIT_TAPE_DATA, QStringLiteral("卷带 REEL-13"));
        Find<QCheckBox>(IDC_CHECK_TAPE_ENABLE)->setChecked(true);
        EXPECT_TRUE(m_dlg->grab().save(QDir(folder).filePath("tessaly-autoctrl.png")));
    }
}

// Every opening starts from the defaults, whatever the last one left.
TEST_F(DlgAutoCtrlTest, EveryOpeningShowsTheDefaultsAndOkComposesThem)
{
    EXPECT_EQ(Fields(), kDefaultFields);
    EXPECT_EQ(m_dlg->GetTaskText(), "");
    // These changes are left without 确定 and belong to the dialog that Open() deletes. They could
    // reach the next one only through state kept outside the dialog.
    Type(IDC_EDIT_TOTAL_PASS, "77");
    Type(IDC_EDIT_ADAPTER_DATA, "changed");
    Click(IDC_CHECK_TAPE_ENABLE);

    Open();
    EXPECT_EQ(Fields(), kDefaultFields);
    Click(IDC_BUTTON_AUTO_OK);
    EXPECT_EQ(m_dlg->GetTaskText(), kDefaultTaskText);
    EXPECT_EQ(m_dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_prompts.Count(), 0u);
}

struct ComposeCase
{
    const char* total;
    const char* adapter;
    const char* tray;
    const char* tape;
    bool tapeOn;
    const char* x;
    const char* y;
    const char* expected;
};

TEST_F(DlgAutoCtrlTest, OkComposesTheFieldsAsTyped)
{
    // Numbers are taken as unsigned 32-bit values and written as signed ones: 3000000000 -
    // 4294967296 = -1294967296, and 4294967295 becomes -1. 2147483647 is the largest that keeps
    // its sign. Spaces around a number are accepted, so " 0 " goes out as 0.
    const ComposeCase cases[] = {
        // A comma inside a name is not escaped.
        {"4", "A,B", "T", "R", false, "1", "1", "2,4,A,B,T,R,0,1,1"},
        // Above 2147483647 the numbers go out negative.
        {"3000000000", "a", "t", "", true, "4294967295", "2147483648",
         "2,-1294967296,a,t,,1,-1,-2147483648"},
        {" 0 ", "适配板", "托盘", "卷带", true, "2147483647", "0",
         "2,0,适配板,托盘,卷带,1,2147483647,0"},
    };
    for (const ComposeCase& c : cases)
    {
        // 确定 closes the dialog when all numbers are good, so each case needs an opening of its
        // own.
        Open();
        Type(IDC_EDIT_TOTAL_PASS, c.total);
        Type(IDC_EDIT_ADAPTER_DATA, QString::fromUtf8(c.adapter));
        Type(IDC_EDIT_TRAY_DATA, QString::fromUtf8(c.tray));
        Type(IDC_EDIT_TAPE_DATA, QString::fromUtf8(c.tape));
        // setChecked gives the box the wanted state outright, where a click would only turn over
        // whatever state it had.
        Find<QCheckBox>(IDC_CHECK_TAPE_ENABLE)->setChecked(c.tapeOn);
        Type(IDC_EDIT_X_POS, c.x);
        Type(IDC_EDIT_Y_POS, c.y);
        Click(IDC_BUTTON_AUTO_OK);
        EXPECT_EQ(m_dlg->GetTaskText(), c.expected);
        EXPECT_EQ(m_dlg->result(), QDialog::Accepted) << c.expected;
    }
    EXPECT_EQ(m_prompts.Count(), 0u);
}

// Enter in a field closes without composing; Esc and the close box cancel.
TEST_F(DlgAutoCtrlTest, EnterEscAndCloseLeaveTheTextEmpty)
{
    struct CloseCase
    {
        const char* how;
        // A plain function pointer is enough because the lambdas below capture nothing; they find
        // their control through the dialog passed in.
        void (*close)(CDlgAutoCtrl&);
        int result;
    };
    const CloseCase cases[] = {
        {"Enter",
         [](CDlgAutoCtrl& dlg)
         {
             QTest::keyClick(dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_ADAPTER_DATA)),
                             Qt::Key_Return);
         },
         QDialog::Accepted},
        {"Esc",
         [](CDlgAutoCtrl& dlg) {
             QTest::keyClick(dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_X_POS)),
                             Qt::Key_Escape);
         },
         QDialog::Rejected},
        {"close box", [](CDlgAutoCtrl& dlg) { dlg.close(); }, QDialog::Rejected},
    };
    for (const CloseCase& c : cases)
    {
        Open();
        // Rejected is 0, which is also the result a new dialog starts with. Setting -1 first
        // proves that the closing itself stored the result.
        m_dlg->setResult(-1);
        Type(IDC_EDIT_ADAPTER_DATA, "typed");
        c.close(*m_dlg);
        EXPECT_FALSE(m_dlg->isVisible()) << c.how;
        EXPECT_EQ(m_dlg->result(), c.result) << c.how;
        EXPECT_EQ(m_dlg->GetTaskText(), "") << c.how;
    }
}

// The exchange stops at the first refused number: the fields before it are
// taken, the later ones keep their values. "确定" still composes, asks twice and
// stays open; a cancel afterwards still hands over the composed text.
TEST_F(DlgAutoCtrlTest, RefusedNumberStopsTheExchangeButNotTheComposing)
{
    // Total and adapter come before the bad X position in the exchange, Y after it. That makes 12
    // and "new" arrive in the text while the typed 9 does not.
    Type(IDC_EDIT_TOTAL_PASS, "12");
    Type(IDC_EDIT_ADAPTER_DATA, "new");
    Type(IDC_EDIT_X_POS, "x1");
    Type(IDC_EDIT_Y_POS, "9");
    Click(IDC_CHECK_TAPE_ENABLE);
    m_prompts.AnswerNext({true, {}});
    Click(IDC_BUTTON_AUTO_OK);

    const std::vector<PromptRequest> asked = m_prompts.Requests();
    ASSERT_EQ(asked.size(), 3u); // the check box click, then 确定's two exchanges
    for (const PromptRequest& request : asked)
    {
        EXPECT_EQ(request.kind, PromptKind::Message);
        EXPECT_EQ(request.owner, m_dlg.get());
        EXPECT_EQ(request.text, "“X位置”只接受 0 到 4294967295 之间的十进制整数，请重新输入。");
    }
    // The tape flag is still 0 although the box was clicked, and X and Y are still 1: the exchange
    // stopped at "x1" before it took any of the three.
    EXPECT_EQ(m_dlg->GetTaskText(), "2,12,new,S34ML TSOP48 RX27,,0,1,1");
    EXPECT_TRUE(m_dlg->isVisible());
    // The focus is moved to the refused field. It was last on the check box and the 确定 button, so
    // it cannot simply have stayed there.
    EXPECT_EQ(m_dlg->focusWidget(), Find(IDC_EDIT_X_POS));

    // Unlike the Esc case above, 确定 has already composed here. Cancelling sets no new text and
    // does not clear the old one.
    QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_dlg->GetTaskText(), "2,12,new,S34ML TSOP48 RX27,,0,1,1");
}

TEST_F(DlgAutoCtrlTest, OnlyUnsignedDecimalIntegersAreAccepted)
{
    // The values sit just outside the rule: 4294967296 is one above the largest accepted number,
    // and "1 2" shows that spaces are allowed around the digits but not between them.
    const char* refused[] = {"", " ", "-1", "+1", "4294967296", "1.5", "0x10", "12a", "1 2"};
    for (const char* value : refused)
    {
        Open();
        Type(IDC_EDIT_TOTAL_PASS, value);
        Click(IDC_BUTTON_AUTO_OK);
        EXPECT_TRUE(m_dlg->isVisible()) << value;
        // The total is the first number exchanged, so nothing after it is taken and the composed
        // text holds the defaults, with 4 for the total.
        EXPECT_EQ(m_dlg->GetTaskText(), "2,4,S34ML TSOP48 RX27,S34ML TSOP48 RX27,,0,1,1") << value;
    }
    // Each 确定 runs the exchange twice and so asks twice: nine values give 18 prompts over nine
    // openings.
    ASSERT_EQ(m_prompts.Count(), 2 * std::size(refused));
    EXPECT_TRUE(std::regex_search(m_prompts.Texts().front(), std::regex("总成功数")));
}

struct BrowseCase
{
    int button;
    int field;
    const char* filter;
    const char* chosen;
};

// A confirmed choice gives the file's title, a cancelled one empties the field;
// what was typed elsewhere stays.
TEST_F(DlgAutoCtrlTest, BrowseButtonsTakeTheTitleOrEmptyTheField)
{
    const BrowseCase cases[] = {
        {IDC_BUTTON_BROWSE_ADAPTER_DATA, IDC_EDIT_ADAPTER_DATA,
         "Adapter Data(*.Adp)|*.Adp|All Files(*.*)|*.*||", "/any/folder/abc.Adp"},
        {IDC_BUTTON_BROWSE_TRAY_DATA, IDC_EDIT_TRAY_DATA,
         "Tray Data(*.Try)|*.Try|All Files(*.*)|*.*||", "/tmp/tray.v2.Try"},
        {IDC_BUTTON_BROWSE_TAPE_DATA, IDC_EDIT_TAPE_DATA,
         "Tape Data(*.Rel)|*.Rel|All Files(*.*)|*.*||", "/tmp/不存在的卷带"},
    };
    // Same order as the cases. Only the last extension is dropped, so "tray.v2.Try" gives
    // "tray.v2", and a name without one is taken whole.
    const char* titles[] = {"abc", "tray.v2", "不存在的卷带"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const BrowseCase& c = cases[i];
        // The total is typed but not confirmed by 确定. Finding 31 still there after the choice
        // shows that the button does not put stored values back into the other fields.
        Type(IDC_EDIT_TOTAL_PASS, "31");
        m_prompts.Accept(c.chosen);
        Click(c.button);
        EXPECT_EQ(Text(c.field), titles[i]);
        EXPECT_EQ(Text(IDC_EDIT_TOTAL_PASS), "31");

        m_prompts.Cancel();
        Click(c.button);
        EXPECT_EQ(Text(c.field), "");
    }
    const std::vector<PromptRequest> asked = m_prompts.Requests();
    ASSERT_EQ(asked.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < asked.size(); ++i)
    {
        // Each case asked twice, first the accepted choice and then the cancelled one, so requests
        // 0 and 1 belong to case 0, 2 and 3 to case 1, and i / 2 finds the case.
        EXPECT_EQ(asked[i].kind, PromptKind::OpenFile);
        EXPECT_EQ(asked[i].filter, cases[i / 2].filter);
        EXPECT_FALSE(asked[i].fileMustExist) << "a typed name of a new file is taken";
        EXPECT_EQ(asked[i].owner, m_dlg.get());
    }
}

TEST_F(DlgAutoCtrlTest, SaveWritesTheFileAndAddsTheExtensionOnlyWhenMissing)
{
    struct SaveCase
    {
        const char* chosen;
        const char* written;
    };
    // A name with any extension is kept, even one the filter does not list; ".htask" is added only
    // to a bare name.
    const SaveCase cases[] = {{"task", "task.htask"}, {"task.txt", "task.txt"}};
    for (const SaveCase& c : cases)
    {
        m_prompts.Accept(Path(c.chosen));
        Click(IDC_BUTTON_SAVE_SETTINGS);
        EXPECT_EQ(ReadBytes(Path(c.written)), kDefaultHandlerTaskFile) << c.chosen;
    }
    // The bare name must not exist next to "task.htask", or the file would have been written under
    // both.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("task"))));

    const std::vector<PromptRequest> asked = m_prompts.Requests();
    // Two saves with two prompts each: the picker at the even indexes, the message that follows it
    // at the odd ones.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].kind, PromptKind::SaveFile);
    EXPECT_EQ(asked[0].filter, "HandlerTask(*.htask)|*.htask||");
    EXPECT_EQ(asked[0].defaultExtension, "");
    EXPECT_TRUE(asked[0].confirmOverwrite);
    EXPECT_EQ(asked[0].owner, m_dlg.get());
    EXPECT_EQ(asked[1].kind, PromptKind::Message);
    EXPECT_EQ(asked[1].text, "保持设置成功");
    EXPECT_EQ(asked[3].text, "保持设置成功");
    EXPECT_EQ(m_dlg->GetTaskText(), "");
}

// Chinese names are written in code page 936 and read back in full.
TEST_F(DlgAutoCtrlTest, SavedFileLoadsBackIntoAFreshDialog)
{
    // The numbers cover the range: the largest one accepted, 0, and 65536, which would come back
    // as 0 if it passed through 16 bits.
    Type(IDC_EDIT_TOTAL_PASS, "4294967295");
    Type(IDC_EDIT_ADAPTER_DATA, QStringLiteral("适配板"));
    Type(IDC_EDIT_TRAY_DATA, QStringLiteral("托盘"));
    Type(IDC_EDIT_TAPE_DATA, QStringLiteral("卷,带"));
    Click(IDC_CHECK_TAPE_ENABLE);
    Type(IDC_EDIT_X_POS, "0");
    Type(IDC_EDIT_Y_POS, "65536");
    // Taken before the save, so the comparison after loading is with what was typed and not with
    // what the save may have left in the fields.
    const Texts typed = Fields();
    m_prompts.Accept(Path("chinese.htask"));
    Click(IDC_BUTTON_SAVE_SETTINGS);
    const std::string bytes = ReadBytes(Path("chinese.htask"));
    // Each of the three characters takes two bytes in code page 936, six in all. The same text in
    // UTF-8 would take nine, so a wrong encoding cannot match.
    EXPECT_NE(bytes.find("\"AdapterData\" : \"\xCA\xCA\xC5\xE4\xB0\xE5\",\n"), std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("\"TapeData\" : \"\xBE\xED,\xB4\xF8\",\n"), std::string::npos);
    EXPECT_NE(bytes.find("\"TapeIn\" : 1,\n"), std::string::npos);

    // A new dialog shows the defaults again, so the typed values can come back only from the file.
    Open();
    m_prompts.Accept(Path("chinese.htask"));
    Click(IDC_BUTTON_LOAD_SETTINGS);
    EXPECT_EQ(Fields(), typed);
    EXPECT_EQ(m_prompts.Texts().back(), "Load Task Setting Pass");
    // Loading does not compose.
    EXPECT_EQ(m_dlg->GetTaskText(), "");
}

TEST_F(DlgAutoCtrlTest, SaveReportsSuccessEvenWhenCancelledAndFailureWhenUnwritable)
{
    // Three saves follow: cancelled, into a folder that does not exist, and with a name that
    // cannot be encoded. Each adds a picker and a message, so the messages are texts 1, 3 and 5.
    m_prompts.Cancel();
    Click(IDC_BUTTON_SAVE_SETTINGS);
    m_prompts.Accept(Path("no-such-folder/task.htask"));
    Click(IDC_BUTTON_SAVE_SETTINGS);
    // A name that code page 936 cannot hold is not written either.
    Type(IDC_EDIT_ADAPTER_DATA, QStringLiteral("\U0001F600"));
    m_prompts.Accept(Path("emoji.htask"));
    Click(IDC_BUTTON_SAVE_SETTINGS);

    const Texts texts = m_prompts.Texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[1], "保持设置成功");
    EXPECT_EQ(texts[3], "保存设置失败");
    EXPECT_EQ(texts[5], "保存设置失败");
    // Checks the emoji case above all: its path could be written, so the names must be encoded
    // before the file is created, or an empty file would be left behind.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// A picker that hands over a name at all hands over one to write: an empty one is
// not written, so it is no success.
TEST_F(DlgAutoCtrlTest, SaveThatWritesNothingIsNoSuccess)
{
    m_prompts.Accept("");
    Click(IDC_BUTTON_SAVE_SETTINGS);
    EXPECT_EQ(m_prompts.Texts().back(), "保存设置失败");
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// The toolkit's own picker: a name in a folder that does not exist is refused in
// the picker, which stays open, instead of closing it as if cancelled.
TEST(DlgAutoCtrlPickerTest, SaveIntoAMissingFolderIsRefusedByThePicker)
{
    constexpr int kWaitMs = 10000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CDlgAutoCtrl dlg;
    dlg.show();
    // Every box is read and answered with Enter as soon as it is shown.
    Texts boxes;
    // The message boxes run while the click further down is still in progress, so a timer has to
    // answer them. Without it the test would wait at the first box.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout,
                     [&]
                     {
                         if (auto* box = FindShownWindow<QMessageBox>())
                         {
                             boxes.push_back(box->text().toStdString());
                             QTest::keyClick(box, Qt::Key_Return);
                         }
                     });
    answerer.start(10);
    bool bPickerOpenAfterEnter = false;
    // Has to be queued before the click, because the click does not return until the picker and
    // the last message are closed. The zero delay lets it run as soon as events are processed
    // again.
    QTimer::singleShot(
        0,
        [&]
        {
            QFileDialog* picker = nullptr;
            // An ASSERT in here leaves only the lambda, not the test. The flag then stays false,
            // and the check after the click fails as well.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (picker = FindShownWindow<QFileDialog>(&dlg)) != nullptr; }, kWaitMs));
            auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The name as the input method commits it, then Enter.
            name->setFocus();
            name->setText(dir.filePath(QStringLiteral("没有的文件夹/task.htask")));
            // The refusal box opens while this key is handled and the timer answers it, so the
            // picker's state can be read on the next line.
            QTest::keyClick(name, Qt::Key_Return);
            bPickerOpenAfterEnter = picker->isVisible();
            picker->reject();
        });
    QTest::mouseClick(dlg.findChild<QPushButton*>(QString::number(IDC_BUTTON_SAVE_SETTINGS)),
                      Qt::LeftButton);
    answerer.stop();

    EXPECT_TRUE(bPickerOpenAfterEnter);
    // The first box is the picker's refusal, the second the dialog's message after the reject.
    // Their number is checked before either is read.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(
        boxes[0],
        "文件夹“" +
            QDir::toNativeSeparators(dir.filePath(QStringLiteral("没有的文件夹"))).toStdString() +
            "”不存在。\n请检查路径是否正确，或选择一个已有的文件夹。");
    // Then cancelled: reported as kept, as a cancel always is.
    EXPECT_EQ(boxes[1], "保持设置成功");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A bad file, a missing one or one whose names are no code page 936 changes no
// field; a cancelled choice is reported as a pass.
TEST_F(DlgAutoCtrlTest, LoadKeepsTheFieldsWhenTheFileIsBad)
{
    // The first two are not a JSON object. The third lacks TryData, the fourth has Lot as a
    // string, the fifth a negative XPos. The sixth has 0x81, which starts a two-byte character in
    // code page 936, followed by a quote that cannot end one.
    const std::string bad[] = {
        "{ not json",
        "[]",
        "{\"AdapterData\":\"a\",\"TapeData\":\"r\",\"Lot\":1}",
        "{\"AdapterData\":\"a\",\"TryData\":\"t\",\"TapeData\":\"r\",\"Lot\":\"5\"}",
        "{\"AdapterData\":\"a\",\"TryData\":\"t\",\"TapeData\":\"r\",\"XPos\":-2}",
        "{\"AdapterData\":\"\x81\",\"TryData\":\"t\",\"TapeData\":\"r\"}",
    };
    // Values other than the defaults, so a failed load that reset the fields would be noticed just
    // like one that filled them in part.
    Type(IDC_EDIT_TOTAL_PASS, "8");
    Type(IDC_EDIT_TRAY_DATA, QStringLiteral("手填"));
    const Texts before = Fields();
    for (const std::string& text : bad)
    {
        WriteBytes(Path("bad.htask"), text);
        m_prompts.Accept(Path("bad.htask"));
        Click(IDC_BUTTON_LOAD_SETTINGS);
        EXPECT_EQ(Fields(), before) << text;
        EXPECT_EQ(m_prompts.Texts().back(), "Load Task Setting Fail") << text;
    }
    m_prompts.Accept(Path("missing.htask"));
    Click(IDC_BUTTON_LOAD_SETTINGS);
    EXPECT_EQ(m_prompts.Texts().back(), "Load Task Setting Fail");
    m_prompts.Cancel();
    Click(IDC_BUTTON_LOAD_SETTINGS);
    EXPECT_EQ(m_prompts.Texts().back(), "Load Task Setting Pass");
    EXPECT_EQ(Fields(), before);

    // The first request is the picker for the first bad file. Loading asks for a file that exists,
    // while the browse buttons also take the name of a new one.
    const PromptRequest picker = m_prompts.Requests().front();
    EXPECT_EQ(picker.kind, PromptKind::OpenFile);
    EXPECT_EQ(picker.filter, "HandlerTask(*.htask)|*.htask||");
    EXPECT_TRUE(picker.fileMustExist);
}

} // namespace
