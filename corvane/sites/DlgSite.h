#pragma once

#include "common/platform/WindowMessage.h"
#include "corvane/sites/SiteInfo.h"

#include <QWidget>

#include <cstdint>
#include <string>

class CVxsvc;

// The panel of one connected site (template 130): a borderless child of the main
// dialog that shows the site's title and its job's progress, status and result,
// and sends the site commands through its server's service control. Every payload
// starts with the site's Alias; every message box is owned by the panel.
class CDlgSite : public QWidget
{
    Q_OBJECT
public:
    // Neither `pSite` nor `pSvc` is owned; both outlive the panel.
    CDlgSite(SiteInfo* pSite, CVxsvc* pSvc, QWidget* parent);
    ~CDlgSite() override;

    // Receiver of WM_SITE_PROGRESS, WM_SITE_STATUS and WM_SITE_JOBRESULT.
    WindowHandle Handle() const;

    std::int32_t DoJob(const std::string& function);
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

private:
    SiteInfo* m_pSite;
    CVxsvc* m_pSvc;
};
