#pragma once

#include "common/toolkit/WindowMessage.h"
#include "corvane/sites/SiteInfo.h"

#include <QFrame>

#include <cstdint>
#include <map>
#include <string>

class CSerial;
class CVxsvc;
class QComboBox;
class QProgressBar;

// The panel of one connected site (IDD_DIALOG_SITE): a borderless child of the main
// dialog that shows the site's title and its job's progress, status and result,
// and sends the site commands through its server's service control. Every payload
// starts with the site's Alias; every message box is owned by the panel. No
// payload error escapes a handler: a reply that ends early is dropped with a
// message.
class CDlgSite : public QFrame
{
    Q_OBJECT
public:
    // Neither `pSite` nor `pSvc` is owned; both outlive the panel.
    CDlgSite(SiteInfo* pSite, CVxsvc* pSvc, QWidget* parent);
    ~CDlgSite() override;

    // Receiver of WM_SITE_PROGRESS, WM_SITE_STATUS and WM_SITE_JOBRESULT.
    WindowHandle Handle() const;

    // Sends "DoJob"; from then until the job's result arrives the job counts as
    // running and the "DoJob" button is disabled.
    std::int32_t DoJob(const std::string& function);
    bool IsJobRunning() const { return m_bJobRunning; }
    std::int32_t EnableSN();
    std::int32_t SetSN();
    std::int32_t DoCustom(std::int32_t tag, const void* data, std::uint32_t n);
    void GetSktCounter();
    void GetErrCode();
    std::int32_t GetSktInfoExt();

    int OnSiteProgress(std::uintptr_t current, std::intptr_t total);
    int OnSiteStatus(std::uintptr_t first, std::intptr_t status);
    int OnSiteJobResult(std::uintptr_t first, std::intptr_t result);

    // The control with template id `id`, for the dialog's tests.
    QWidget* Control(int id) const;

    std::string m_strFunction; // the function last run by "DoJob"

private:
    void OnInitDialog();
    void FitDropDownsInFrame();
    void DoDataExchange(bool bSaveAndValidate);
    void UpdateData(bool bSaveAndValidate) { DoDataExchange(bSaveAndValidate); }
    void OnMessage(WindowMessage& message);

    void SetJobRunning(bool bRunning);
    void OnDoJob();
    void OnGetAdapterEn();
    void OnSetAdapterEn();
    void OnSetSN();
    void OnGetUniqueID();
    void OnCustomCommand();
    void OnInterfaceCommand();
    // Socket counters or error codes: the reply's text in one message box.
    void ShowSocketReport(const char* pszCommand, const char* pszFailure,
                          std::string (*format)(CSerial&));

    bool HasSite();
    void Message(const std::string& text);
    QComboBox* Combo(int id) const;
    std::uint32_t SocketMaskFromBoxes() const;
    void SocketMaskToBoxes(std::uint32_t mask);

    SiteInfo* m_pSite;
    CVxsvc* m_pSvc;
    std::map<int, QWidget*> m_controls;
    QProgressBar* m_progress = nullptr;
    std::string m_strTitle; // UTF-8, as shown
    QComboBox* m_comboFunction = nullptr;
    std::string m_strStatus;
    std::string m_strResult;
    QComboBox* m_comboCustom = nullptr;
    QComboBox* m_comboInterface = nullptr;
    CMessageTarget m_target;
    bool m_bJobRunning = false;
};
