#pragma once

#include <QDialog>

#include <cstdint>
#include <map>
#include <string>

class QKeyEvent;
class QLineEdit;

// The handler's task data: entered here, saved to and loaded from a handler task
// file, and composed on "确定" into the automation task text that the main dialog
// hands to the server. Every opening starts from the defaults. Texts are UTF-8;
// the file keeps them in code page 936.
class CDlgAutoCtrl : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgAutoCtrl(QWidget* parent = nullptr);
    ~CDlgAutoCtrl() override;

    // The composed text; empty unless "确定" composed one.
    std::string GetTaskText() const { return m_strTaskText; }

    // The platform's OK processing: closes only when the controls exchange.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    // From the controls when `bSaveAndValidate`, in the order of the fields; a
    // refused number is reported, and the fields after it keep their values.
    bool DoDataExchange(bool bSaveAndValidate);
    bool UpdateData(bool bSaveAndValidate) { return DoDataExchange(bSaveAndValidate); }
    bool ExchangeNumber(int id, const char* label, std::uint32_t& value, bool bSaveAndValidate);
    void ExchangeText(int id, std::string& value, bool bSaveAndValidate);

    void Browse(const char* filter, std::string& target);
    void OnBrowseAdapter();
    void OnBrowseTray();
    void OnBrowseTape();
    void OnTapeEnable();
    void OnSaveSettings();
    void OnLoadSettings();
    void OnOK();
    std::string ComposeTaskText() const;

    QWidget* Control(int id) const;
    QLineEdit* Edit(int id) const;

    std::string m_strTaskText;
    std::uint32_t m_nTotalPass = 0;
    std::string m_strAdapterData;
    std::string m_strTrayData;
    std::string m_strTapeData;
    std::uint32_t m_nXPos = 0;
    std::uint32_t m_nYPos = 0;
    int m_bTapeEnable = 0;

    std::map<int, QWidget*> m_controls;
};
