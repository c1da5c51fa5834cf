#include "corvane/app/ServerPanel.h"

#include "common/platform/Prompt.h"
#include "corvane/control/Vxsvc.h"

using namespace automation;

namespace
{

std::int32_t LongResult(ResultCode code, const Variant& result)
{
    return code == RESULT_OK && result.vt == VT_I4 ? result.lVal : -1;
}

} // namespace

CServerPanel::CServerPanel(CVxsvc& svc, QWidget* pPromptOwner)
    : m_svc(svc), m_pPromptOwner(pPromptOwner)
{
}

void CServerPanel::OnStartStop(const std::string& strServerPath)
{
    if (m_bStarted == 1)
    {
        StopServer();
    }
    else
    {
        StartServer(strServerPath);
    }
}

void CServerPanel::StartServer(const std::string& strServerPath)
{
    if (strServerPath.empty())
    {
        ShowMessageBox(m_pPromptOwner, "请先选择Orvanta的路径");
        return;
    }
    Variant value;
    value.vt = VT_UI4;
    value.ulVal = m_nPort;
    m_svc.SetProperty(vxsvc::DISPID_Port, value);
    value.ulVal = m_bDemo != 0 ? 1 : 0;
    m_svc.SetProperty(vxsvc::DISPID_DemoMode, value);

    Variant path;
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString(strServerPath);
    Variant result;
    const std::int32_t nResult =
        LongResult(m_svc.InvokeHelper(vxsvc::DISPID_StartServer, {&path, 1}, &result), result);
    VariantClear(&path);

    if (nResult == 0)
    {
        m_bStarted = 1;
        ShowMessageBox(m_pPromptOwner, "服务器启动成功");
    }
    else
    {
        ShowMessageBox(m_pPromptOwner, "服务器启动失败");
    }
}

void CServerPanel::StopServer()
{
    Variant result;
    const std::int32_t nResult =
        LongResult(m_svc.InvokeHelper(vxsvc::DISPID_StopServer, {}, &result), result);
    if (nResult == 0)
    {
        m_bStarted = 0;
        ShowMessageBox(m_pPromptOwner, "服务器关闭成功");
    }
    else
    {
        ShowMessageBox(m_pPromptOwner, "服务器关闭失败");
    }
}

void CServerPanel::StopOnClose()
{
    if (m_bStarted == 1)
    {
        Variant result;
        m_svc.InvokeHelper(vxsvc::DISPID_StopServer, {}, &result);
    }
}

const char* CServerPanel::StartStopCaption() const
{
    return m_bStarted == 1 ? "关闭服务器" : "启动服务器";
}
