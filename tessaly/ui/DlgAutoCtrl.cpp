/*
 * Runs the dialog in which the handler task's values are edited, saved, loaded and composed into
 * one text. Values pass between controls and fields through UpdateData: true takes the controls
 * into the fields, false shows the fields. A handler that builds on what was typed therefore calls
 * it with true first, and one that changes fields calls it with false afterwards. The fields hold
 * UTF-8; ConvertTexts changes the code page just before a file is written and just after one is
 * read.
 */
#include "tessaly/ui/DlgAutoCtrl.h"

#include "common/platform/Cp936Codec.h"
#include "common/platform/Utf8Path.h"
#include "common/toolkit/DataExchange.h"
#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/Prompt.h"
#include "tessaly/res/TessalyIds.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tessaly/taskfile/HandlerTaskFile.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>
#include <optional>

namespace
{

constexpr const char* kHandlerTaskFilter = "HandlerTask(*.htask)|*.htask||";

// The chosen file's name without folder and extension.
std::string FileTitle(const std::string& path)
{
    // Only the last extension goes: "data/S34ML.v2.Adp" gives "S34ML.v2".
    return Utf8FromPath(PathFromUtf8(path).stem());
}

// All or nothing: the record with its texts converted, or nothing when one of
// them does not convert.
std::optional<HandlerTask> ConvertTexts(HandlerTask task, CodecResult (*convert)(std::string_view))
{
    // Works on its own copy of the record, so when the third text fails, the two already converted
    // do not reach the caller.
    for (std::string* text : {&task.strAdapterData, &task.strTrayData, &task.strTapeData})
    {
        CodecResult converted = convert(*text);
        if (!converted.ok)
        {
            return std::nullopt;
        }
        *text = std::move(converted.text);
    }
    return task;
}

} // namespace

CDlgAutoCtrl::CDlgAutoCtrl(QWidget* parent) : QDialog(parent)
{
    // Comes first because the click connections and the first UpdateData in OnInitDialog look the
    // controls up in this map.
    m_controls = BuildDialog(this, TessalyAutoCtrlTemplate());

    // None of the buttons is the default one: Enter is the dialog's own OK.
    ClearDefaultButtons(this);
    ConnectClicks(m_controls, this,
                  {
                      {IDC_BUTTON_BROWSE_ADAPTER_DATA, &CDlgAutoCtrl::OnBrowseAdapter},
                      {IDC_BUTTON_BROWSE_TRAY_DATA, &CDlgAutoCtrl::OnBrowseTray},
                      {IDC_BUTTON_BROWSE_TAPE_DATA, &CDlgAutoCtrl::OnBrowseTape},
                      {IDC_CHECK_TAPE_ENABLE, &CDlgAutoCtrl::OnTapeEnable},
                      {IDC_BUTTON_SAVE_SETTINGS, &CDlgAutoCtrl::OnSaveSettings},
                      {IDC_BUTTON_LOAD_SETTINGS, &CDlgAutoCtrl::OnLoadSettings},
                      {IDC_BUTTON_AUTO_OK, &CDlgAutoCtrl::OnOK},
                  });

    OnInitDialog();
}

CDlgAutoCtrl::~CDlgAutoCtrl() = default;

void CDlgAutoCtrl::OnInitDialog()
{
    m_strTaskText.clear();
    m_nTotalPass = 4;
    m_strAdapterData = "S34ML TSOP48 RX27";
    m_strTrayData = "S34ML TSOP48 RX27";
    m_strTapeData.clear();
    m_nXPos = 1;
    m_nYPos = 1;
    m_bTapeEnable = 0;
    UpdateData(false);
}

QWidget* CDlgAutoCtrl::Control(int id) const
{
    // An id that is not in the map throws std::out_of_range.
    return m_controls.at(id);
}

QLineEdit* CDlgAutoCtrl::Edit(int id) const
{
    // Gives null for a control of another kind, so only ids of line edits belong here.
    return qobject_cast<QLineEdit*>(Control(id));
}

bool CDlgAutoCtrl::ExchangeNumber(int id, const char* label, std::uint32_t& value,
                                  bool bSaveAndValidate)
{
    return ExchangeUInt(Edit(id), value, bSaveAndValidate, label);
}

// The member hides the toolkit function of the same name, so the call inside needs the leading
// "::" to reach it.
void CDlgAutoCtrl::ExchangeText(int id, std::string& value, bool bSaveAndValidate)
{
    ::ExchangeText(Edit(id), value, bSaveAndValidate);
}

bool CDlgAutoCtrl::DoDataExchange(bool bSaveAndValidate)
{
    if (!ExchangeNumber(IDC_EDIT_TOTAL_PASS, "总成功数", m_nTotalPass, bSaveAndValidate))
    {
        return false;
    }
    ExchangeText(IDC_EDIT_ADAPTER_DATA, m_strAdapterData, bSaveAndValidate);
    ExchangeText(IDC_EDIT_TRAY_DATA, m_strTrayData, bSaveAndValidate);
    ExchangeText(IDC_EDIT_TAPE_DATA, m_strTapeData, bSaveAndValidate);
    // When the X position is refused, the total and the three texts have already been taken over,
    // while the Y position and the tape switch keep their old values.
    if (!ExchangeNumber(IDC_EDIT_X_POS, "X位置", m_nXPos, bSaveAndValidate))
    {
        return false;
    }
    if (!ExchangeNumber(IDC_EDIT_Y_POS, "Y位置", m_nYPos, bSaveAndValidate))
    {
        return false;
    }
    ExchangeCheck(Control(IDC_CHECK_TAPE_ENABLE), m_bTapeEnable, bSaveAndValidate);
    return true;
}

void CDlgAutoCtrl::Browse(const char* filter, std::string& target)
{
    // Takes in what was typed so far; otherwise showing the fields again below would overwrite
    // edits in the other controls.
    UpdateData(true);
    const std::optional<std::string> path = PickOpenFile(this, filter, {}, false);
    // A cancelled choice empties the target instead of keeping the old name.
    target = path ? FileTitle(*path) : std::string();
    UpdateData(false);
}

void CDlgAutoCtrl::OnBrowseAdapter()
{
    Browse("Adapter Data(*.Adp)|*.Adp|All Files(*.*)|*.*||", m_strAdapterData);
}

void CDlgAutoCtrl::OnBrowseTray()
{
    Browse("Tray Data(*.Try)|*.Try|All Files(*.*)|*.*||", m_strTrayData);
}

void CDlgAutoCtrl::OnBrowseTape()
{
    Browse("Tape Data(*.Rel)|*.Rel|All Files(*.*)|*.*||", m_strTapeData);
}

void CDlgAutoCtrl::OnTapeEnable()
{
    // Exchanges the whole dialog, not just the check box, so a refused number is reported on this
    // click too.
    UpdateData(true);
}

void CDlgAutoCtrl::OnSaveSettings()
{
    UpdateData(true);
    // The values are matched by position and have to follow the member order of HandlerTask. A
    // failed conversion is kept as an empty result and reported only after a file was chosen.
    const std::optional<HandlerTask> task =
        ConvertTexts(HandlerTask{m_nTotalPass, m_bTapeEnable, m_strAdapterData, m_strTrayData,
                                 m_strTapeData, m_nXPos, m_nYPos},
                     &Utf8ToCp936);

    const std::optional<std::string> picked = PickSaveFile(this, kHandlerTaskFilter, {}, true);
    // A cancelled choice is reported as kept; a chosen name is a success only once
    // the file is written. A name that code page 936 cannot hold would not survive
    // the file.
    std::string message = "保持设置成功";
    if (picked)
    {
        std::string path = *picked;
        // "line1" becomes "line1.htask", while "line1.txt" stays as chosen.
        if (!path.empty() && !PathFromUtf8(path).has_extension())
        {
            path += ".htask";
        }
        // The order matters: the record is dereferenced only after the check that the conversion
        // gave one.
        if (path.empty() || !task || !CHandlerTaskFile::Write(path, *task))
        {
            message = "保存设置失败";
        }
    }
    ShowMessageBox(this, message);
}

void CDlgAutoCtrl::OnLoadSettings()
{
    // A cancelled choice becomes an empty path, which skips the reading and leaves the fields and
    // the first message as they are.
    const std::string path = PickOpenFile(this, kHandlerTaskFilter).value_or(std::string());
    std::string message = "Load Task Setting Pass";
    if (!path.empty())
    {
        std::optional<HandlerTask> task = CHandlerTaskFile::Read(path);
        if (task)
        {
            task = ConvertTexts(std::move(*task), &Cp936ToUtf8);
        }
        if (!task)
        {
            message = "Load Task Setting Fail";
        }
        else
        {
            // Reached only when the file was read and all texts converted, so a failed load leaves
            // the dialog's values alone. A successful one replaces them all, unsaved entries
            // included.
            m_nTotalPass = task->nTotalPass;
            m_bTapeEnable = task->bTapeEnable;
            m_strAdapterData = task->strAdapterData;
            m_strTrayData = task->strTrayData;
            m_strTapeData = task->strTapeData;
            m_nXPos = task->nXPos;
            m_nYPos = task->nYPos;
            UpdateData(false);
        }
    }
    ShowMessageBox(this, message);
}

// The defaults give "2,4,S34ML TSOP48 RX27,S34ML TSOP48 RX27,,0,1,1"; the empty tape name still
// keeps its place between two commas.
std::string CDlgAutoCtrl::ComposeTaskText() const
{
    // The numbers go out as signed decimals, so a count above 2147483647 reads
    // negative; the names go as typed, commas and all.
    return "2," + std::to_string(static_cast<std::int32_t>(m_nTotalPass)) + "," + m_strAdapterData +
           "," + m_strTrayData + "," + m_strTapeData + "," + std::to_string(m_bTapeEnable) + "," +
           std::to_string(static_cast<std::int32_t>(m_nXPos)) + "," +
           std::to_string(static_cast<std::int32_t>(m_nYPos));
}

void CDlgAutoCtrl::OnOK()
{
    UpdateData(true);
    // Composed before accept, because the dialog may close there and GetTaskText only hands out
    // what is stored here.
    m_strTaskText = ComposeTaskText();
    accept();
}

void CDlgAutoCtrl::accept()
{
    // Exchanges again even after OnOK has done so, since accept is also reached directly from the
    // Enter key. A refused number keeps the dialog open.
    if (UpdateData(true))
    {
        QDialog::accept();
    }
}

void CDlgAutoCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        // A focused button takes Enter as its own click, as on the platform.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        {
            button->click();
        }
        else
        {
            // Goes past OnOK, so no text is composed: after closing this way GetTaskText gives an
            // empty text, unless an earlier OnOK had stored one and the dialog stayed open.
            accept();
        }
        // Enter must not reach QDialog as well, whose own handling looks for a default button to
        // click. Other keys go on to it, so Esc still closes the dialog as rejected.
        return;
    }
    QDialog::keyPressEvent(event);
}
