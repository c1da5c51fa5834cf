#pragma once

#include "common/log/DlgLog.h"
#include "tessaly/app/AppSettings.h"
#include "tessaly/mes/MesWorkflow.h"

#include <QDialog>

#include <map>

class QKeyEvent;

// Tessaly's main dialog: holds the inputs and options of the MES workflow, the
// step buttons and the log window. The workflow itself lives in m_workflow.
class CTessalyDlg : public QDialog
{
    Q_OBJECT
public:
    // `settingsPath` is the settings file read at initialisation.
    explicit CTessalyDlg(QWidget* parent = nullptr,
                         const std::string& settingsPath = SettingsFilePath());
    ~CTessalyDlg() override;

    CDlgLog& Log() { return m_dlgLog; }
    CMesWorkflow& Workflow() { return m_workflow; }

    // The confirm command does nothing, so Enter never closes the dialog.
    void accept() override;
    // Escape and the close box: end a worker command, stop the server, then close.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void OnCancel();
    // Exchanges values between the controls and the workflow's members: from the
    // controls when `bSaveAndValidate`, into them otherwise.
    void DoDataExchange(bool bSaveAndValidate);
    void UpdateData(bool bSaveAndValidate) { DoDataExchange(bSaveAndValidate); }

    void OnBrowseServerPath();
    void OnStartServer();
    void OnStopServer();
    void OnShowLog();

    QWidget* Control(int id) const;

    std::string m_strSettingsPath;
    AppSettings m_settings;
    std::map<int, QWidget*> m_controls;
    bool m_bLogShown = false;
    CDlgLog m_dlgLog;
    CMesWorkflow m_workflow;
};
