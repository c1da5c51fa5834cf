#pragma once

#include <QDialog>

#include <string>

// The Information dialog (template 134): one read-only multi-line field that
// shows m_strInfo unchanged.
class CDlgInfo : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgInfo(QWidget* parent = nullptr);
    ~CDlgInfo() override;

    std::string m_strInfo; // UTF-8; set before the dialog runs
};
