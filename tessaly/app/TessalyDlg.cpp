/*
 * Drives the main dialog: the settings, a task file, the fields and the parameter table all feed
 * one task held by the workflow. CollectTask carries the controls into that task and ApplyTask
 * carries it back, while small handlers keep single fields in step in between. Single steps run on
 * a thread of their own through RunStep; the one-click sequence and the task run are posted to the
 * workflow as commands. Waits go through WaitWithControlsDisabled, and a close request made during
 * one is put off until it ends. OnCancel then saves the settings, stops the worker and last the
 * server.
 */
#include "tessaly/app/TessalyDlg.h"

#include "common/platform/Utf8Path.h"
#include "common/toolkit/DataExchange.h"
#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/OwnerModal.h"
#include "common/toolkit/ProgramIcon.h"
#include "common/toolkit/Prompt.h"
#include "common/toolkit/QuitQuestion.h"
#include "common/toolkit/SettingsLocation.h"
#include "tessaly/app/AboutDlg.h"
#include "tessaly/mes/OneClickSequence.h"
#include "tessaly/mes/ProjectSteps.h"
#include "tessaly/mes/TaskConfigFile.h"
#include "tessaly/res/TessalyIds.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tessaly/ui/DlgAutoCtrl.h"
#include "tessaly/ui/ListCtrlST.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace
{

constexpr const char* kProjectFilter = "Veltrix Project File(*.vzp)|*.vzp||";
constexpr const char* kTaskFilter = "Veltrix Task File(*.vzt)|*.vzt||";
constexpr const char* kTaskCountLabel = "任务次数";

// `path` with `extension` (".vzp") appended when its file name has none.
std::string WithExtension(const std::string& path, const char* extension)
{
    // "job" becomes "job.vzp", while "job.v2" already counts as having an extension and stays as
    // it is.
    return PathFromUtf8(path).extension().empty() ? path + extension : path;
}

} // namespace

// The order in the body matters: the template fills m_controls, InitParamsTable adds the table to
// it, and only then can the handlers be connected and OnInitDialog fill the controls.
CTessalyDlg::CTessalyDlg(QWidget* parent, const std::string& settingsPath)
    : QDialog(parent), m_strSettingsPath(settingsPath), m_dlgLog(TessalyLogTemplate()),
      m_workflow(&m_dlgLog, this), m_hIcon(ProgramIcon(QStringLiteral("tessaly")))
{
    m_controls = BuildDialog(this, TessalyMainTemplate());
    m_comboFuncMode = qobject_cast<QComboBox*>(Control(IDC_COMBO_FUNC_MODE));
    // A drop-down list announces its current item; its label names it by relation.
    for (QLabel* label : findChildren<QLabel*>())
    {
        if (label->text() == QStringLiteral("执行功能："))
        {
            label->setBuddy(m_comboFuncMode);
        }
    }
    // The caption changes with the log window's state; the toolkit then announces
    // the current one.
    Control(IDC_BUTTON_SHOW_LOG)->setAccessibleName({});

    m_pAboutAction = new QAction("关于 Tessaly(&A)...", this);
    connect(m_pAboutAction, &QAction::triggered, this, &CTessalyDlg::OnAbout);
    // With this policy Qt shows the actions added to the dialog as its context menu, so the about
    // entry needs no menu of its own.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(m_pAboutAction);

    InitParamsTable();
    ConnectHandlers();
    OnInitDialog();
}

CTessalyDlg::~CTessalyDlg() = default;

void CTessalyDlg::ConnectHandlers()
{
    // Enter in a field must not press a button for it.
    ClearDefaultButtons(this);
    ConnectClicks(m_controls, this,
                  {
                      {IDC_BUTTON_BROWSE_SERVER, &CTessalyDlg::OnBrowseServerPath},
                      {IDC_BUTTON_BROWSE_DATA_FILE, &CTessalyDlg::OnBrowseDataFile},
                      {IDC_BUTTON_BROWSE_PARTITION_TABLE, &CTessalyDlg::OnBrowsePartitionTable},
                      {IDC_BUTTON_BROWSE_JSON_FILE, &CTessalyDlg::OnBrowseJsonFile},
                      {IDC_BUTTON_BROWSE_PROJECT_FILE, &CTessalyDlg::OnBrowseProjectFile},
                      {IDC_BUTTON_ADD_PARAM, &CTessalyDlg::OnAddParam},
                      {IDC_BUTTON_DELETE_PARAM, &CTessalyDlg::OnDeleteParam},
                      {IDC_BUTTON_SHOW_LOG, &CTessalyDlg::OnShowLog},
                      {IDC_CHECK_LOAD_DIRECT, &CTessalyDlg::OnLoadDirect},
                      {IDC_CHECK_CREATE_WITH_JSON, &CTessalyDlg::OnCreateWithJson},
                      {IDC_CHECK_SERVER_LOG_CALLBACK, &CTessalyDlg::OnServerLogCallback},
                      {IDC_BUTTON_AUTO_CTRL, &CTessalyDlg::OnAutoCtrl},
                      {IDC_BUTTON_START_SERVER, &CTessalyDlg::OnStartServer},
                      {IDC_BUTTON_STOP_SERVER, &CTessalyDlg::OnStopServer},
                      {IDC_BUTTON_ONE_CLICK, &CTessalyDlg::OnOneClick},
                      {IDC_BUTTON_MAKE_PROJECT, &CTessalyDlg::OnMakeProject},
                      {IDC_BUTTON_LOAD_PROJECT, &CTessalyDlg::OnLoadProject},
                      {IDC_BUTTON_START_TASK, &CTessalyDlg::OnStartTask},
                      {IDC_BUTTON_STOP_TASK, &CTessalyDlg::OnStopTask},
                      {IDC_BUTTON_GET_PROGRAMMER_INFO, &CTessalyDlg::OnGetProgrammerInfo},
                      {IDC_BUTTON_REPEAT_START_TEST, &CTessalyDlg::OnRepeatStartTest},
                      {IDC_BUTTON_SAVE_TASK, &CTessalyDlg::OnSaveTask},
                      {IDC_BUTTON_LOAD_TASK, &CTessalyDlg::OnLoadTask},
                  });
    // These handlers copy a finished edit into the task at once. Enter in the count field runs
    // both OnTaskCountDone and OnTaskCountEntered; only the second one complains about a bad
    // number.
    const std::pair<int, void (CTessalyDlg::*)()> edits[] = {
        {IDC_EDIT_CHIP_NAME, &CTessalyDlg::OnChipNameDone},
        {IDC_EDIT_ADAPTER_NAME, &CTessalyDlg::OnAdapterNameDone},
        {IDC_EDIT_TASK_COUNT, &CTessalyDlg::OnTaskCountDone},
    };
    for (const auto& [id, handler] : edits)
    {
        connect(qobject_cast<QLineEdit*>(Control(id)), &QLineEdit::editingFinished, this, handler);
    }
    connect(qobject_cast<QLineEdit*>(Control(IDC_EDIT_TASK_COUNT)), &QLineEdit::returnPressed, this,
            &CTessalyDlg::OnTaskCountEntered);
    // Only the operator's choice, not ApplyTask's selection.
    connect(m_comboFuncMode, &QComboBox::activated, this, &CTessalyDlg::OnFuncModeChanged);
}

// Creates the parameter table by hand, at the place its template entry gives. It must run before
// OnInitDialog, which sets up the columns and fills the rows.
void CTessalyDlg::InitParamsTable()
{
    const DialogTemplate& tmpl = TessalyMainTemplate();
    m_listParams = new CListCtrlST(this);
    PlaceControl(m_listParams, *FindControlTemplate(tmpl, IDC_LIST_PARAMS), CDialogUnits(font()),
                 &tmpl);
    // Registered like the template's own controls, so that Control and Enable find the table by
    // its id.
    m_controls.emplace(IDC_LIST_PARAMS, m_listParams);
    // The table was created after the other controls, so it would come last in the tab order;
    // these two calls put it between the partition table's browse button and the add button.
    setTabOrder(Control(IDC_BUTTON_BROWSE_PARTITION_TABLE), m_listParams);
    setTabOrder(m_listParams, Control(IDC_BUTTON_ADD_PARAM));
}

// Prepares the log window, the drop-down list and the table, then loads the settings into a
// freshly reset task and shows it. ApplyTask has to come last, since it selects an entry of the
// filled list and adds rows to the table.
void CTessalyDlg::OnInitDialog()
{
    m_workflow.m_bStopRequested = false;
    // The big and the small icon: the toolkit picks the size from the one icon.
    setWindowIcon(m_hIcon);
    m_dlgLog.Create(this);
    if (const std::string place = SettingsPlaceLine(m_strSettingsPath, "tessaly"); !place.empty())
    {
        PostLogLine(&m_dlgLog, place);
    }
    InitToolTips();

    // Modes count from 1 and the list from 0, so mode 3 sits at index 2. The loop ends at the
    // first mode without a name, so the named modes must follow each other without a gap.
    for (int mode = 1; !FuncModeName(mode).empty(); ++mode)
    {
        m_comboFuncMode->addItem(QString::fromStdString(FuncModeName(mode)));
    }
    m_comboFuncMode->setCurrentIndex(2);

    m_listParams->SetGridLines(true);
    // The callback is static and gets the dialog back through its user pointer.
    m_listParams->SetCellChangedProc(&CTessalyDlg::OnCellChanged, this);
    m_listParams->SetColumns({"属性域", "属性名+属性值"}, 0);
    m_listParams->SetRowHeight();
    m_listParams->SetColumnEditBox(0);
    m_listParams->SetColumnEditBox(1);

    m_workflow.m_bLoadDirect = false;
    TaskConfig& task = m_workflow.m_task;
    // Reset before the settings go in, or the reset would wipe them out again.
    task.ResetTask();
    m_settings.ReadSettings(m_strSettingsPath);
    task.strServerPath = m_settings.strServerPath;
    task.nFuncMode = m_settings.nFuncMode;
    task.nTaskCount = m_settings.nLotNum;
    task.bLoadDirect = m_settings.bLoadDirect;
    // The convention goes straight to the workflow and has to be there before a button binds the
    // library.
    m_workflow.SetLibraryConvention(m_settings.strLibraryConvention);
    ApplyTask();
}

void CTessalyDlg::InitToolTips()
{
    const std::pair<int, const char*> tips[] = {
        {IDC_BUTTON_GET_PROGRAMMER_INFO, "请先使能编程器信息获取,并勾选采用GetProgrammInfo_Json,"
                                         "需要先启动服务器并确保编程器被连接"},
        {IDC_BUTTON_BROWSE_SERVER, "服务器的路径指的是Orvanta.exe所在的路径"},
        {IDC_BUTTON_LOAD_TASK, "加载任务允许你把之前的保存任务时的设置给加载回来,"
                               "不是所有界面上的设置都会被当成任务保存"},
        {IDC_BUTTON_ADD_PARAM, "属性如何增加需要严格按照MES接口说明书填写"},
        {IDC_BUTTON_ONE_CLICK, "一键测试把分布测试中的所有环节串连起来,由程序自主执行,"
                               "复选框的一些勾选会影响程序具体流程"},
        {IDC_BUTTON_BROWSE_PARTITION_TABLE, "分区表文件不一定要选择，如果Nand烧录时有才需要"},
        {IDC_BUTTON_AUTO_CTRL, "设置自动化设备坐标等数据，支持的自动化设备为QRB3100,ZDL8200"},
    };
    for (const auto& [id, text] : tips)
    {
        m_tooltip.AddTool(Control(id), QString::fromUtf8(text));
    }
    m_tooltip.SetTipTextColor(QColor(0, 0, 255));
    m_tooltip.SetDelayTime(10, 30000);
    m_tooltip.SetMaxTipWidth(200);
}

// The id must be one that m_controls holds; at() throws std::out_of_range for another.
QWidget* CTessalyDlg::Control(int id) const
{
    return m_controls.at(id);
}

void CTessalyDlg::Enable(std::initializer_list<int> ids, bool bEnable)
{
    for (int id : ids)
    {
        Control(id)->setEnabled(bEnable);
    }
}

// Works for line edits only: for another kind of control the cast gives null.
std::string CTessalyDlg::FieldText(int id) const
{
    return qobject_cast<QLineEdit*>(Control(id))->text().toStdString();
}

// Copies controls to members when the argument is true and members to controls when it is false.
// The order counts on saving: a refused task count returns false at once, with the server path and
// chip name already taken over and the members below still holding their old values.
bool CTessalyDlg::DoDataExchange(bool bSaveAndValidate)
{
    const bool save = bSaveAndValidate;
    ExchangePath(Control(IDC_EDIT_SERVER_PATH), m_workflow.m_strServerPath, save);
    ExchangeText(Control(IDC_EDIT_CHIP_NAME), m_strChipName, save);
    if (!ExchangeUInt(Control(IDC_EDIT_TASK_COUNT), m_nTaskCount, save, kTaskCountLabel))
    {
        return false;
    }
    ExchangeText(Control(IDC_EDIT_ADAPTER_NAME), m_strAdapterName, save);
    ExchangePath(Control(IDC_EDIT_DATA_FILE), m_strDataFile, save);
    ExchangePath(Control(IDC_EDIT_PROJECT_FILE), m_strProjectFile, save);
    ExchangePath(Control(IDC_EDIT_PARTITION_TABLE), m_strPartitionTable, save);
    ExchangeCheck(Control(IDC_CHECK_PROGRAMMER_INFO), m_workflow.m_bProgrammerInfo, save);
    ExchangeCheck(Control(IDC_CHECK_MAKE_PROJECT), m_workflow.m_bMakeProject, save);
    ExchangeCheck(Control(IDC_CHECK_LOAD_PROJECT), m_workflow.m_bLoadProject, save);
    ExchangeCheck(Control(IDC_CHECK_RUN_TASK), m_workflow.m_bRunTask, save);
    ExchangeCheck(Control(IDC_CHECK_LOAD_DIRECT), m_workflow.m_bLoadDirect, save);
    ExchangeCheck(Control(IDC_CHECK_STATUS_JSON), m_workflow.m_bStatusJson, save);
    ExchangeCheck(Control(IDC_CHECK_PROGRAMMER_JSON), m_workflow.m_bProgrammerJson, save);
    ExchangeCheck(Control(IDC_CHECK_SAVE_REPORT), m_workflow.m_bSaveReport, save);
    ExchangeCheck(Control(IDC_CHECK_EMMC), m_workflow.m_bEmmc, save);
    ExchangeCheck(Control(IDC_CHECK_USE_CALLBACK), m_workflow.m_bUseCallback, save);
    ExchangeCheck(Control(IDC_CHECK_CREATE_WITH_JSON), m_bCreateWithJson, save);
    ExchangePath(Control(IDC_EDIT_JSON_FILE), m_strJsonFile, save);
    // The flag travels through a local: filled first so that showing uses the present value, and
    // written back so that saving keeps the new one.
    bool serverLog = m_workflow.m_bServerLogCallback;
    ExchangeCheck(Control(IDC_CHECK_SERVER_LOG_CALLBACK), serverLog, save);
    m_workflow.m_bServerLogCallback = serverLog;
    ExchangeCheck(Control(IDC_CHECK_NO_PROGRAMMER), m_workflow.m_bNoProgrammer, save);
    ExchangeCheck(Control(IDC_CHECK_AUTO_INIT_AUTOMATION), m_workflow.m_bAutoInitAutomation, save);
    return true;
}

// Takes the controls over into m_task and returns 1, or 0 when the input is refused, in which case
// the caller must not go on. A refusal can come halfway and leave the task partly updated.
int CTessalyDlg::CollectTask()
{
    if (!UpdateData(true))
    {
        return 0;
    }
    TaskConfig& task = m_workflow.m_task;
    // Index 0 is mode 1; with no entry chosen the index is -1 and the mode becomes 0.
    task.nFuncMode = m_comboFuncMode->currentIndex() + 1;
    task.strServerPath = m_workflow.m_strServerPath;
    task.strChipName = m_strChipName;
    task.strAdapterName = m_strAdapterName;
    task.nTaskCount = static_cast<std::int32_t>(m_nTaskCount);
    task.strDataFile = m_strDataFile;
    task.strPartitionTable = m_strPartitionTable;
    task.strProjectFile = m_strProjectFile;
    // The rows are rebuilt from the table, which counts as the truth here. If the second of three
    // rows has an empty cell, the task is left with the first row only, which is why OnCellChanged
    // and OnDeleteParam check their index against the task.
    task.params.clear();
    for (int row = 0; row < m_listParams->GetItemCount(); ++row)
    {
        TaskParam param{m_listParams->GetItemText(row, 0), m_listParams->GetItemText(row, 1)};
        if (param.strField.empty() || param.strNameValue.empty())
        {
            ShowMessageBox(this, "工程参数设置表中的\"属性域\"或者\"属性名+属性值\"部分不能为空，"
                                 "请修改!");
            return 0;
        }
        task.params.push_back(std::move(param));
    }
    return 1;
}

// Shows m_task in the controls, as the counterpart of CollectTask. The three step options are not
// taken from the task but switched on, after which OnLoadDirect may clear the one for making a
// project.
void CTessalyDlg::ApplyTask()
{
    const TaskConfig& task = m_workflow.m_task;
    m_workflow.m_bMakeProject = true;
    m_workflow.m_bLoadProject = true;
    m_workflow.m_bRunTask = true;
    const bool knownMode = !FuncModeName(task.nFuncMode).empty();
    // Mode 3 selects index 2; a mode without a name selects nothing.
    m_comboFuncMode->setCurrentIndex(knownMode ? task.nFuncMode - 1 : -1);
    m_workflow.m_strServerPath = task.strServerPath;
    m_strChipName = task.strChipName;
    m_strAdapterName = task.strAdapterName;
    m_nTaskCount = static_cast<std::uint32_t>(task.nTaskCount);
    m_strDataFile = task.strDataFile;
    m_strProjectFile = task.strProjectFile;
    m_workflow.m_bLoadDirect = task.bLoadDirect != 0;

    // Deleting from the last row upwards keeps the indexes of the rows still to go valid.
    for (int row = m_listParams->GetItemCount(); row-- > 0;)
    {
        m_listParams->DeleteRow(row);
    }
    // The stored count and the real number of entries may differ, so the smaller one wins and a
    // negative count means none: five entries with a count of 3 give three rows, with a count of
    // -1 no row.
    const std::size_t rows =
        std::min(task.params.size(), static_cast<std::size_t>(std::max(task.nParamCount, 0)));
    for (std::size_t i = 0; i < rows; ++i)
    {
        m_listParams->AddRow({task.params[i].strField, task.params[i].strNameValue});
    }

    m_strPartitionTable = task.strPartitionTable;
    m_bCreateWithJson = task.bCreateWithJson != 0;
    m_strJsonFile = task.strJsonFile;
    // The members must reach the check boxes before the two handlers below run, because those read
    // the boxes back and set from them which controls are enabled.
    UpdateData(false);
    OnLoadDirect();
    OnCreateWithJson();
}

// Takes its values from m_task, so callers run CollectTask first; otherwise edits not yet
// collected would be missing from the file.
void CTessalyDlg::SaveSettings()
{
    const TaskConfig& task = m_workflow.m_task;
    m_settings.strServerPath = task.strServerPath;
    m_settings.nFuncMode = task.nFuncMode;
    m_settings.nLotNum = task.nTaskCount;
    m_settings.bLoadDirect = task.bLoadDirect;
    m_settings.WriteSettings(m_strSettingsPath);
}

void CTessalyDlg::SaveSettingsOnClose()
{
    // Read here rather than through m_task, which a running worker reads.
    ExchangePath(Control(IDC_EDIT_SERVER_PATH), m_settings.strServerPath, true);
    m_settings.nFuncMode = m_comboFuncMode->currentIndex() + 1;
    // Text that is no number leaves nLotNum at its last value, so closing does not ask about it.
    if (const std::optional<std::uint32_t> count = ParseUnsigned(FieldText(IDC_EDIT_TASK_COUNT)))
    {
        m_settings.nLotNum = static_cast<std::int32_t>(*count);
    }
    bool loadDirect = false;
    ExchangeCheck(Control(IDC_CHECK_LOAD_DIRECT), loadDirect, true);
    m_settings.bLoadDirect = loadDirect ? 1 : 0;
    m_settings.WriteSettings(m_strSettingsPath);
}

// Sets the dialog's member, the task's member and the field together, so that none of the three
// lags behind. A missing path changes nothing, whereas an empty string is a value like any other
// and clears all three.
void CTessalyDlg::PutPath(int id, std::string& member, std::string& taskMember,
                          const std::optional<std::string>& path)
{
    if (!path)
    {
        return;
    }
    member = *path;
    taskMember = *path;
    ExchangeText(Control(id), member, false);
}

void CTessalyDlg::OnBrowseServerPath()
{
    PutPath(IDC_EDIT_SERVER_PATH, m_workflow.m_strServerPath, m_workflow.m_task.strServerPath,
            PickFolder(this, "请选择服务器路径，服务器为Orvanta.exe，需要指定到该程序所在的文件夹",
                       FieldText(IDC_EDIT_SERVER_PATH)));
}

void CTessalyDlg::OnBrowseDataFile()
{
    PutPath(IDC_EDIT_DATA_FILE, m_strDataFile, m_workflow.m_task.strDataFile,
            PickOpenFile(this, "Data File(*.bin)|*.bin|All Files(*.*)|*.*||", {}, true,
                         FieldText(IDC_EDIT_DATA_FILE)));
}

void CTessalyDlg::OnBrowsePartitionTable()
{
    PutPath(IDC_EDIT_PARTITION_TABLE, m_strPartitionTable, m_workflow.m_task.strPartitionTable,
            PickOpenFile(this, "Partition Table(*.mbn)|*.mbn|All Files(*.*)|*.*||", {}, true,
                         FieldText(IDC_EDIT_PARTITION_TABLE)));
}

void CTessalyDlg::OnBrowseJsonFile()
{
    PutPath(IDC_EDIT_JSON_FILE, m_strJsonFile, m_workflow.m_task.strJsonFile,
            PickOpenFile(this, "Json For Create Project(*.json)|*.json|All Files(*.*)|*.*||", {},
                         true, FieldText(IDC_EDIT_JSON_FILE)));
}

// Loading directly opens an existing project; otherwise the project is to be made
// and saved under the chosen name. Cancelling empties the path.
void CTessalyDlg::OnBrowseProjectFile()
{
    const std::string current = FieldText(IDC_EDIT_PROJECT_FILE);
    // OnLoadDirect keeps the flag equal to the check box, so the picker matches the tick now
    // shown.
    const std::optional<std::string> path =
        m_workflow.m_bLoadDirect ? PickOpenFile(this, kProjectFilter, {}, true, current)
                                 : PickSaveFile(this, kProjectFilter, "vzp", true, current);
    // The argument holds a value even after a cancel, namely an empty string, so PutPath does not
    // return early but clears the path.
    PutPath(IDC_EDIT_PROJECT_FILE, m_strProjectFile, m_workflow.m_task.strProjectFile,
            path ? WithExtension(*path, ".vzp") : std::string());
}

void CTessalyDlg::OnFuncModeChanged(int index)
{
    // The list counts from 0 and the modes from 1.
    m_workflow.m_task.nFuncMode = index + 1;
}

// OnStartTask runs m_task without collecting it, so a finished edit has to reach the task here.
void CTessalyDlg::OnChipNameDone()
{
    ExchangeText(Control(IDC_EDIT_CHIP_NAME), m_strChipName, true);
    m_workflow.m_task.strChipName = m_strChipName;
}

void CTessalyDlg::OnAdapterNameDone()
{
    ExchangeText(Control(IDC_EDIT_ADAPTER_NAME), m_strAdapterName, true);
    m_workflow.m_task.strAdapterName = m_strAdapterName;
}

// A count that is no number is refused by the action that reads it, not on the
// focus loss: a box shown while a button is pressed leaves that button sunken.
void CTessalyDlg::OnTaskCountDone()
{
    // Parsed directly rather than through ExchangeUInt, which would refuse bad text; here the last
    // good count simply stays.
    const std::optional<std::uint32_t> count = ParseUnsigned(FieldText(IDC_EDIT_TASK_COUNT));
    if (count)
    {
        m_nTaskCount = *count;
        m_workflow.m_task.nTaskCount = static_cast<std::int32_t>(m_nTaskCount);
    }
}

// Enter in the field asks for the count at once, so it is refused there.
void CTessalyDlg::OnTaskCountEntered()
{
    if (ExchangeUInt(Control(IDC_EDIT_TASK_COUNT), m_nTaskCount, true, kTaskCountLabel))
    {
        m_workflow.m_task.nTaskCount = static_cast<std::int32_t>(m_nTaskCount);
    }
}

// Adds the same placeholder at the end of the table and of the task, so that a row number means
// the same entry in both. OnCellChanged and OnDeleteParam rely on that. Both texts are non-empty,
// so CollectTask accepts the row even when it is left unedited.
void CTessalyDlg::OnAddParam()
{
    const TaskParam param{"Property Field", "Property Name+Value"};
    m_listParams->AddRow({param.strField, param.strNameValue});
    m_workflow.m_task.params.push_back(param);
}

// After a refused collect m_task holds fewer rows than the table; the table row
// goes all the same.
void CTessalyDlg::OnDeleteParam()
{
    // A negative row means there is none to delete.
    const int row = m_listParams->m_nRow;
    if (row < 0)
    {
        return;
    }
    std::vector<TaskParam>& params = m_workflow.m_task.params;
    if (static_cast<std::size_t>(row) < params.size())
    {
        params.erase(params.begin() + row);
    }
    m_listParams->DeleteRow(row);
}

// Copies an edited cell into the task entry of the same row; pUser is the dialog handed over in
// OnInitDialog. A change without text or for a row the task does not hold is ignored, and
// CollectTask picks it up later from the table.
int CTessalyDlg::OnCellChanged(void* pUser, int nRow, int nCol, const std::string* pText)
{
    auto* dlg = static_cast<CTessalyDlg*>(pUser);
    std::vector<TaskParam>& params = dlg->m_workflow.m_task.params;
    if (pText == nullptr || nRow < 0 || static_cast<std::size_t>(nRow) >= params.size())
    {
        return 0;
    }
    (nCol == 0 ? params[nRow].strField : params[nRow].strNameValue) = *pText;
    return 0;
}

// Decided by the remembered flag, not by the window's visibility: after the log
// window was closed with its own close box, the next press only resets the caption.
void CTessalyDlg::OnShowLog()
{
    auto* button = qobject_cast<QAbstractButton*>(Control(IDC_BUTTON_SHOW_LOG));
    // The flag still holds the old state in this line and the next. From false, the window is
    // shown, the caption changes to the one for closing, and only then does the flag become true.
    m_dlgLog.ShowWindow(!m_bLogShown);
    button->setText(m_bLogShown ? "显示日志窗口" : "关闭日志窗口");
    m_bLogShown = !m_bLogShown;
}

// Loading directly and making a project exclude each other. Ticking the box clears and disables
// the making option and its button; clearing the box enables both and ticks the option again.
void CTessalyDlg::OnLoadDirect()
{
    ExchangeCheck(Control(IDC_CHECK_LOAD_DIRECT), m_workflow.m_bLoadDirect, true);
    bool make = !m_workflow.m_bLoadDirect;
    Enable({IDC_BUTTON_MAKE_PROJECT, IDC_CHECK_MAKE_PROJECT}, make);
    ExchangeCheck(Control(IDC_CHECK_MAKE_PROJECT), make, false);
    m_workflow.m_bMakeProject = make;
    m_workflow.m_task.bLoadDirect = m_workflow.m_bLoadDirect ? 1 : 0;
}

// A project is described either by a JSON file or by data file, partition table and parameters, so
// one group of controls is enabled exactly when the other is disabled.
void CTessalyDlg::OnCreateWithJson()
{
    ExchangeCheck(Control(IDC_CHECK_CREATE_WITH_JSON), m_bCreateWithJson, true);
    m_workflow.m_task.bCreateWithJson = m_bCreateWithJson ? 1 : 0;
    Enable({IDC_EDIT_JSON_FILE, IDC_BUTTON_BROWSE_JSON_FILE}, m_bCreateWithJson);
    Enable({IDC_EDIT_DATA_FILE, IDC_BUTTON_BROWSE_DATA_FILE, IDC_EDIT_PARTITION_TABLE,
            IDC_BUTTON_BROWSE_PARTITION_TABLE, IDC_LIST_PARAMS, IDC_BUTTON_ADD_PARAM,
            IDC_BUTTON_DELETE_PARAM},
           !m_bCreateWithJson);
}

// Ticking also turns the callback on, since without it no server log arrives;
// clearing leaves the callback as it is.
void CTessalyDlg::OnServerLogCallback()
{
    bool serverLog = false;
    ExchangeCheck(Control(IDC_CHECK_SERVER_LOG_CALLBACK), serverLog, true);
    m_workflow.m_bServerLogCallback = serverLog;
    if (serverLog)
    {
        m_workflow.m_bUseCallback = true;
        ExchangeCheck(Control(IDC_CHECK_USE_CALLBACK), m_workflow.m_bUseCallback, false);
    }
}

// Modal to the main dialog only, whose controls wait for it disabled; the log
// window that the dialog owns stays usable.
void CTessalyDlg::OnAutoCtrl()
{
    CDlgAutoCtrl dlg(this);
    // The dialog lives on the stack and is captured by reference, which holds because the wait
    // returns only after the dialog has ended. Its text is then taken over however it was left.
    WaitWithControlsDisabled([&dlg] { ExecOwnerModal(dlg); });
    m_workflow.m_strAutoTaskText = dlg.GetTaskText();
}

// Not modal: toolkit modality would also block the log window the dialog owns.
void CTessalyDlg::OnAbout()
{
    auto* about = new CAboutDlg(this);
    // Without this each closed box would stay in memory as a child of the main dialog until that
    // one goes.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

// Starting binds the library again, which would unload it under a running command.
void CTessalyDlg::OnStartServer()
{
    // The busy test comes first, so that a press refused for that reason leaves the members
    // untouched.
    if (m_workflow.IsWorkerBusy() || !UpdateData(true))
    {
        return;
    }
    m_workflow.StartServer();
}

void CTessalyDlg::OnStopServer()
{
    m_workflow.StopServer();
}

// Gives the workflow the chosen project path, but only while its worker is idle, so that a command
// already running keeps the path it started with.
void CTessalyDlg::HandProjectFileToWorkflow()
{
    if (!m_workflow.IsWorkerBusy())
    {
        m_workflow.m_strProjectFile = m_strProjectFile;
    }
}

// Each check must pass before the next action: idle worker, complete input, a path to save under,
// a bound library. Settings are written and the command posted only after the last of them, so a
// failed bind changes neither.
void CTessalyDlg::OnOneClick()
{
    if (m_workflow.IsWorkerBusy() || CollectTask() == 0)
    {
        return;
    }
    const TaskConfig& task = m_workflow.m_task;
    // Only a project that is to be made needs a name to save under; with direct loading an empty
    // path passes this test.
    if (task.bLoadDirect == 0 && task.strProjectFile.empty())
    {
        ShowMessageBox(this, "请选择工程文件保存路径!");
        return;
    }
    if (m_workflow.BindLibrary() != 0)
    {
        return;
    }
    SaveSettings();
    HandProjectFileToWorkflow();
    m_workflow.PostCommand(WM_WORK_ONECLICK);
}

// The server must have been started before: nothing is bound here.
void CTessalyDlg::OnMakeProject()
{
    if (CollectTask() == 0)
    {
        return;
    }
    // The step runs on another thread, so it works on its own copy of the task and not on m_task,
    // which the handlers of this window write.
    const TaskConfig task = m_workflow.m_task;
    if (task.bLoadDirect == 0 && task.strProjectFile.empty())
    {
        ShowMessageBox(this, "请选择工程文件保存路径!");
        return;
    }
    RunStep([this, task] { CProjectSteps(m_workflow).CreateProjectStep(task); });
}

void CTessalyDlg::OnLoadProject()
{
    if (CollectTask() == 0)
    {
        return;
    }
    // Saved before the step starts, so the settings are kept even if loading the project fails.
    SaveSettings();
    const TaskConfig task = m_workflow.m_task;
    RunStep([this, task] { CProjectSteps(m_workflow).LoadProjectStep(task); });
}

// Runs m_task as held: the controls give only the options, not the task.
void CTessalyDlg::OnStartTask()
{
    if (!UpdateData(true))
    {
        return;
    }
    // The path is handed over before the command is posted, since the worker may start on it at
    // once.
    HandProjectFileToWorkflow();
    m_workflow.PostCommand(WM_WORK_RUNTASK);
}

// Returns once the stop is complete; until then the controls are disabled but the window still
// handles events.
void CTessalyDlg::OnStopTask()
{
    WaitForWorker();
}

void CTessalyDlg::OnGetProgrammerInfo()
{
    if (!UpdateData(true))
    {
        return;
    }
    // The step takes its options from the workflow, where the exchange above has just put them.
    RunStep([this] { m_workflow.GetProgrammerInfo(); });
}

void CTessalyDlg::OnRepeatStartTest()
{
    // Refused while the worker is busy, so the repeated starts do not run beside a posted command.
    if (m_workflow.IsWorkerBusy() || !UpdateData(true))
    {
        return;
    }
    RunStep([this] { COneClickSequence(m_workflow).RepeatedStartTest(); });
}

void CTessalyDlg::OnSaveTask()
{
    const std::optional<std::string> picked =
        PickSaveFile(this, kTaskFilter, "vzt", true, m_strTaskFile);
    if (!picked)
    {
        return;
    }
    const std::string path = WithExtension(*picked, ".vzt");
    TaskConfig& task = m_workflow.m_task;
    // ApplyTask shows no more rows than this count, so it has to match the list before the task is
    // written; a stale count would hide rows after loading.
    task.nParamCount = static_cast<std::int32_t>(task.params.size());
    const int result = SaveTaskConfig(path, task);
    if (result != 0)
    {
        ShowMessageBox(this, "保存任务文件失败，错误码为" + std::to_string(result));
        return;
    }
    // Remembered only after a successful save, so that the next picker is not handed a name that
    // was never written.
    m_strTaskFile = path;
    ShowMessageBox(this, "保存任务文件成功");
}

void CTessalyDlg::OnLoadTask()
{
    const std::optional<std::string> path =
        PickOpenFile(this, kTaskFilter, {}, true, m_strTaskFile);
    if (!path)
    {
        return;
    }
    m_strTaskFile = *path;
    // Cleared before loading, so that nothing of the previous task mixes with the file's values.
    m_workflow.m_task.ResetTask();
    const int result = LoadTaskConfig(*path, m_workflow.m_task, this);
    if (result != 0)
    {
        ShowMessageBox(this, "加载任务文件失败，错误码为" + std::to_string(result));
        return;
    }
    ApplyTask();
    ShowMessageBox(this, "加载任务文件成功");
}

// Disables the dialog's controls, runs the given wait and restores them. The wait has to keep
// events going itself. A close request that arrives meanwhile is only noted by reject and is
// carried out here at the end, when nothing is being waited for any more.
void CTessalyDlg::WaitWithControlsDisabled(const std::function<void()>& wait)
{
    m_bWaiting = true;
    std::vector<QWidget*> disabled;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        // Owned windows such as the log stay usable. Only controls enabled now are remembered, so
        // those that OnLoadDirect or OnCreateWithJson had disabled are not switched on afterwards.
        if (!child->isWindow() && child->isEnabled())
        {
            child->setEnabled(false);
            disabled.push_back(child);
        }
    }
    wait();
    for (QWidget* control : disabled)
    {
        control->setEnabled(true);
    }
    m_bWaiting = false;
    if (m_bCloseRequested)
    {
        // Cleared before the call, because OnCancel enters this method again and would otherwise
        // find the request still set at its end and close a second time.
        m_bCloseRequested = false;
        OnCancel();
    }
}

// Runs the step on a thread of its own and returns when it has ended, with an event loop here
// keeping the window alive. The step must therefore not touch the widgets directly. Since the call
// blocks its caller, the step can be held by reference.
void CTessalyDlg::RunStep(const std::function<void()>& step)
{
    WaitWithControlsDisabled(
        [this, &step]
        {
            m_bStepRunning = true;
            // The guard clears the flag on every way out of the block, an exception included; left
            // set, it would make each later close ask about running work.
            const auto stepEnded = qScopeGuard([this] { m_bStepRunning = false; });
            std::atomic<bool> done{false};
            QEventLoop loop;
            // Only a failed thread start is meant to land in the handler. The step has not begun
            // then, so running it there does not run it twice.
            try
            {
                std::thread thread(
                    [&]
                    {
                        step();
                        // Set before the quit is queued. The other way round the loop could end,
                        // find done still false and start again with no further quit to end it.
                        done = true;
                        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                    });
                // The loop may also end for another reason, so done decides and not the return of
                // exec. If the step finishes before the first test, the loop is not entered at
                // all.
                while (!done)
                {
                    loop.exec();
                }
                // The thread still uses the loop and the flag after setting done, so it must have
                // ended before those locals go.
                thread.join();
            }
            catch (const std::system_error&)
            {
                // No thread to be had: the step runs here, with the window still.
                step();
            }
        });
}

// Stops the worker's task with the controls disabled. The callback processes pending events while
// StopTask waits, so the window still repaints and close requests arrive.
void CTessalyDlg::WaitForWorker()
{
    WaitWithControlsDisabled([this]
                             { m_workflow.StopTask([] { QCoreApplication::processEvents(); }); });
}

// Empty on purpose: QDialog's own version would close the dialog, and Enter, which keyPressEvent
// sends here, must not do that.
void CTessalyDlg::accept() {}

// A close request while a step or stop is awaited closes once that has ended; one
// while closing or while the question is open does nothing. While work runs the
// operator is asked first, since closing ends it; whether a wait is still on is
// read after the answer, which takes time.
void CTessalyDlg::reject()
{
    if (m_bClosing || m_bAskingToQuit)
    {
        return;
    }
    // A step runs outside the workflow's worker, so both have to be asked about.
    if (m_bStepRunning || m_workflow.IsWorkerBusy())
    {
        m_bAskingToQuit = true;
        const bool bQuit = ConfirmQuitWhileBusy(this);
        m_bAskingToQuit = false;
        if (!bQuit)
        {
            return;
        }
    }
    // During a step this call comes from inside RunStep's event loop, and closing has to wait
    // until that has unwound; WaitWithControlsDisabled then sees the request. With only the worker
    // busy no wait is on, and OnCancel stops it directly.
    if (m_bWaiting)
    {
        m_bCloseRequested = true;
        return;
    }
    OnCancel();
}

// Waits for the worker with the controls disabled but events going, so that a
// prompt the worker asked for can still be answered; only then is the server stopped.
void CTessalyDlg::OnCancel()
{
    // Set first, because the wait below handles events and a second close request must find it
    // set.
    m_bClosing = true;
    SaveSettingsOnClose();
    WaitWithControlsDisabled([this]
                             { m_workflow.StopTask([] { QCoreApplication::processEvents(); }); });
    m_workflow.StopServiceOnClose();
    // The base version is named, since this class's own reject would return at once while
    // m_bClosing is set. It ends the exec call in CTessalyApp, and the program with it.
    QDialog::reject();
    m_bClosing = false;
}

void CTessalyDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        accept();
        return;
    }
    // Other keys keep Qt's handling, in which Escape calls reject and so takes the same way as the
    // close box.
    QDialog::keyPressEvent(event);
}
