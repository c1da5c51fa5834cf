#pragma once

#include "common/log/DlgLog.h"

#include <QDialog>

// Corvane's main dialog. For now it is the window that owns the log; the server
// sections and site panels grow into it.
class CCorvaneDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CCorvaneDlg(QWidget* parent = nullptr);
    ~CCorvaneDlg() override;

    CDlgLog& Log() { return m_dlgLog; }

private:
    void OnInitDialog();

    CDlgLog m_dlgLog;
};
