#pragma once

#include "common/log/DlgLog.h"
#include "tessaly/app/AppSettings.h"
#include "tessaly/app/ToolTipCtrl.h"
#include "tessaly/mes/MesWorkflow.h"

#include <QDialog>
#include <QIcon>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CListCtrlST;
class QAction;
class QComboBox;
class QKeyEvent;

// Tessaly's main dialog: holds the inputs and options of the MES workflow, the
// step buttons and the log window. The workflow itself lives in m_workflow; the
// dialog exchanges values with it and calls it.
class CTessalyDlg : public QDialog
{
    Q_OBJECT
public:
    // `settingsPath` is the settings file read at initialisation and written by
    // the one-click and load-project actions.
    explicit CTessalyDlg(QWidget* parent = nullptr,
                         const std::string& settingsPath = SettingsFilePath());
    ~CTessalyDlg() override;

    CDlgLog& Log() { return m_dlgLog; }
    CMesWorkflow& Workflow() { return m_workflow; }
    CListCtrlST& Params() { return *m_listParams; }
    const CToolTipCtrl& ToolTips() const { return m_tooltip; }
    QAction* AboutAction() const { return m_pAboutAction; }

    // Reads the controls into m_task and the members. 0 when a property cell is
    // empty or the task count is no number (the operator was told), else 1.
    int CollectTask();
    // Shows m_task in the controls, with the enabled states that follow from it.
    void ApplyTask();
    void SaveSettings();
    // The same keys from what the fields hold, unchecked, so that closing keeps
    // a typed server folder and asks nothing; a task count that is no number keeps
    // the one saved before.
    void SaveSettingsOnClose();

    // The confirm command does nothing, so Enter never closes the dialog.
    void accept() override;
    // Escape and the close box: while a command or a step runs, ask first; then save
    // the settings, end the worker command, stop the server and close.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void InitToolTips();
    void InitParamsTable();
    void ConnectHandlers();
    void OnCancel();
    // Exchanges values between the controls and the members: from the controls
    // when `bSaveAndValidate`, into them otherwise. False when a number was
    // refused; the controls after it are not read then.
    bool DoDataExchange(bool bSaveAndValidate);
    bool UpdateData(bool bSaveAndValidate) { return DoDataExchange(bSaveAndValidate); }

    void OnBrowseServerPath();
    void OnBrowseDataFile();
    void OnBrowsePartitionTable();
    void OnBrowseJsonFile();
    void OnBrowseProjectFile();
    void OnFuncModeChanged(int index);
    void OnChipNameDone();
    void OnAdapterNameDone();
    void OnTaskCountDone();
    void OnTaskCountEntered();
    void OnAddParam();
    void OnDeleteParam();
    static int OnCellChanged(void* pUser, int nRow, int nCol, const std::string* pText);
    void OnShowLog();
    void OnLoadDirect();
    void OnCreateWithJson();
    void OnServerLogCallback();
    void OnAutoCtrl();
    void OnAbout();

    void OnStartServer();
    void OnStopServer();
    void OnOneClick();
    void OnMakeProject();
    void OnLoadProject();
    void OnStartTask();
    void OnStopTask();
    void OnGetProgrammerInfo();
    void OnRepeatStartTest();
    void OnSaveTask();
    void OnLoadTask();

    // Runs `step` off the dialog's thread and waits for it with the controls
    // disabled, the windows painting and the log window filling.
    void RunStep(const std::function<void()>& step);
    // Waits for a worker command to end, the same way.
    void WaitForWorker();
    // Runs `wait` (which keeps events going) with the dialog's controls disabled;
    // then enables them again and closes when a close request came meanwhile.
    void WaitWithControlsDisabled(const std::function<void()>& wait);
    // The project file goes to the workflow only while no worker reads it.
    void HandProjectFileToWorkflow();
    // Puts a picker's choice into an edit; nothing when it was cancelled.
    void PutPath(int id, std::string& member, std::string& taskMember,
                 const std::optional<std::string>& path);
    std::string FieldText(int id) const;

    QWidget* Control(int id) const;
    void Enable(std::initializer_list<int> ids, bool bEnable);

    std::string m_strSettingsPath;
    AppSettings m_settings;
    std::map<int, QWidget*> m_controls;
    std::string m_strChipName;
    std::uint32_t m_nTaskCount = 0;
    std::string m_strAdapterName;
    QComboBox* m_comboFuncMode = nullptr;
    std::string m_strDataFile;
    std::string m_strProjectFile;
    CListCtrlST* m_listParams = nullptr;
    std::string m_strPartitionTable;
    bool m_bLogShown = false;
    CDlgLog m_dlgLog;
    CToolTipCtrl m_tooltip;
    bool m_bCreateWithJson = false;
    std::string m_strJsonFile;
    std::string m_strTaskFile; // the last task file saved or loaded
    QAction* m_pAboutAction = nullptr;
    // A step, a stop or closing is being waited for; a close request meanwhile is
    // kept for its end.
    bool m_bWaiting = false;
    bool m_bCloseRequested = false;
    bool m_bClosing = false;
    bool m_bStepRunning = false;  // a step runs off the dialog's thread
    bool m_bAskingToQuit = false; // the question before closing is open
    CMesWorkflow m_workflow;
    QIcon m_hIcon; // the window's big and small icon, the about box's too
};
