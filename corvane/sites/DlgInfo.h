#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

// The Information dialog (IDD_DIALOG_INFO): one read-only multi-line field that
// shows m_strInfo unchanged and can be scrolled with the keyboard.
class CDlgInfo : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgInfo(QWidget* parent = nullptr);
    ~CDlgInfo() override;

    std::string m_strInfo; // UTF-8; set before the dialog runs

    QPlainTextEdit* InfoField() const { return m_editInfo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    QPlainTextEdit* m_editInfo = nullptr; // IDC_EDIT_INFO
    bool m_bInitialised = false;
};
