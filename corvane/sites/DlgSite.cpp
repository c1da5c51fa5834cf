#include "corvane/sites/DlgSite.h"

CDlgSite::CDlgSite(SiteInfo* pSite, CVxsvc* pSvc, QWidget* parent)
    : QWidget(parent), m_pSite(pSite), m_pSvc(pSvc)
{
}

CDlgSite::~CDlgSite() = default;

WindowHandle CDlgSite::Handle() const
{
    return 0;
}

std::int32_t CDlgSite::DoJob(const std::string&)
{
    return 0;
}

std::int32_t CDlgSite::EnableSN()
{
    return 0;
}

std::int32_t CDlgSite::SetSN()
{
    return 0;
}

std::int32_t CDlgSite::DoCustom(std::int32_t, const void*, std::uint32_t)
{
    return 0;
}

void CDlgSite::GetSktCounter() {}

void CDlgSite::GetErrCode() {}

std::int32_t CDlgSite::GetSktInfoExt()
{
    return 0;
}

int CDlgSite::OnSiteProgress(std::uintptr_t, std::intptr_t)
{
    return 0;
}

int CDlgSite::OnSiteStatus(std::uintptr_t, std::intptr_t)
{
    return 0;
}

int CDlgSite::OnSiteJobResult(std::uintptr_t, std::intptr_t)
{
    return 0;
}

QWidget* CDlgSite::Control(int) const
{
    return nullptr;
}
