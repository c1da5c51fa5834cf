#include "corvane/control/com/ComControl.h"

#include "common/com/ComVariant.h"
#include "common/platform/SystemError.h"
#include "corvane/control/VxsvcContract.h"
#include "corvane/control/com/ControlSite.h"
#include "corvane/control/com/EventSink.h"

#include <QtGlobal>

#include <ocidl.h>
#include <olectl.h>

#include <array>
#include <cstdio>
#include <vector>

namespace
{

// The maker's service control.
constexpr const wchar_t* kClassId = L"{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}";
constexpr const char* kClassIdText = "{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}";
constexpr const wchar_t* kContainerClass = L"OrvantaControlContainer";

// What the simulator's stand-in tells beyond the maker's contract, found by name;
// the maker's control knows none of them.
constexpr std::array<const wchar_t*, 4> kDiagnosticNames = {
    L"OrvantaServerProcessId", L"OrvantaConnected", L"OrvantaLastStartError", L"OrvantaTimeouts"};
enum Diagnostic
{
    kServerProcessId,
    kConnected,
    kLastStartError,
    kTimeouts,
};

std::string HexCode(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// "0x80040154：没有注册类" as the system words it.
std::string Describe(HRESULT hr)
{
    const std::string text = SystemErrorText(static_cast<unsigned long>(hr));
    return text.empty() ? HexCode(hr) : HexCode(hr) + "：" + text;
}

// The host's own window that holds the control, never shown: a child of the dialog's
// window at the template's place, or a top-level window where no dialog places the
// control. Whatever the control does with its own window, nothing of it shows, as
// the template makes the control hidden. Null where the system makes no window.
HWND MakeContainer(HWND parent, const RECT& rect)
{
    static const ATOM containerClass = []
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kContainerClass;
        return RegisterClassW(&wc);
    }();
    if (containerClass == 0)
    {
        return nullptr;
    }
    const DWORD style = parent != nullptr ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP;
    return CreateWindowExW(0, kContainerClass, L"", style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

template <typename T> void ReleaseInto(T*& pointer)
{
    if (pointer != nullptr)
    {
        pointer->Release();
        pointer = nullptr;
    }
}

} // namespace

struct CComControl::Host
{
    bool bOle = false;
    HWND hContainer = nullptr;
    CControlSite* pSite = nullptr;
    CEventSink* pSink = nullptr;
    IOleObject* pObject = nullptr;
    IDispatch* pDispatch = nullptr;
    IConnectionPoint* pPoint = nullptr;
    DWORD dwCookie = 0;
    std::array<DISPID, kDiagnosticNames.size()> diagnostics{};
    // Why the control could not be made; every call then fails with it.
    std::string strCreateError;
    // What stands for the connection when the control does not tell.
    bool bStarted = false;
    std::function<void(const std::string&)> report;

    bool Create(const ControlPlace& place);
    bool Initialise(IPersistStreamInit* pInit, const std::vector<std::uint8_t>& state);
    bool Advise();
    void FindDiagnostics();
    void Destroy();

    // One dispatch call; `args` last first, as dispatch takes them. On failure the
    // log names `what` and the reason.
    HRESULT Call(DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* pResult,
                 const char* what);
    // A method with a long result: the result, or -1 when the call failed.
    std::int32_t LongCall(DISPID id, VARIANT* args, UINT count, const char* what);
    void Put(DISPID id, std::uint32_t value, const char* what);
    // A diagnostic property as `vt`; false when the control does not tell.
    bool Get(Diagnostic which, VARTYPE vt, VARIANT& value) const;
    void Fail(const std::string& sentence);
    void Report(const std::string& sentence) const;
};

bool CComControl::Host::Create(const ControlPlace& place)
{
    const HRESULT hrOle = OleInitialize(nullptr);
    if (FAILED(hrOle))
    {
        Fail("本线程不能承载服务控件：OLE初始化失败（" + Describe(hrOle) + "）。");
        return false;
    }
    bOle = true;

    // A dialog drawn without a window system (the tests' offscreen runs) has no
    // native window to give: the container is then a top-level window of its own.
    HWND dialog = reinterpret_cast<HWND>(place.window);
    RECT rect{place.x, place.y, place.x + place.width, place.y + place.height};
    if (dialog == nullptr || IsWindow(dialog) == FALSE)
    {
        dialog = nullptr;
        rect = RECT{0, 0, 1, 1};
    }
    hContainer = MakeContainer(dialog, rect);
    pSite =
        new CControlSite(hContainer, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});

    CLSID clsid{};
    CLSIDFromString(kClassId, &clsid);
    IUnknown* pUnknown = nullptr;
    const HRESULT hrCreate = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                              reinterpret_cast<void**>(&pUnknown));
    if (hrCreate == REGDB_E_CLASSNOTREG)
    {
        Fail(std::string("服务控件") + kClassIdText +
             "没有注册：请安装服务器程序，或在没有服务器的机器上注册模拟器的控件。");
        return false;
    }
    if (hrCreate == CLASS_E_NOTLICENSED)
    {
        Fail(std::string("服务控件") + kClassIdText +
             "没有许可：本机没有它的许可证，请重新安装服务器程序，控件的许可证随它一起安装。");
        return false;
    }
    if (FAILED(hrCreate))
    {
        Fail(std::string("服务控件") + kClassIdText + "无法创建（" + Describe(hrCreate) + "）。");
        return false;
    }
    const HRESULT hrDispatch =
        pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch));
    pUnknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObject));
    IPersistStreamInit* pInit = nullptr;
    pUnknown->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pInit));
    pUnknown->Release();
    if (FAILED(hrDispatch))
    {
        ReleaseInto(pInit);
        Fail("服务控件不提供IDispatch接口（" + Describe(hrDispatch) + "），无法调用。");
        return false;
    }

    // A control that reads its container's ambient properties while it loads needs
    // its site first.
    DWORD dwMisc = 0;
    if (pObject != nullptr)
    {
        pObject->GetMiscStatus(DVASPECT_CONTENT, &dwMisc);
        if ((dwMisc & OLEMISC_SETCLIENTSITEFIRST) != 0)
        {
            pObject->SetClientSite(pSite);
        }
    }
    const bool bInitialised = Initialise(pInit, place.initialState);
    ReleaseInto(pInit);
    if (!bInitialised)
    {
        return false;
    }
    if (pObject != nullptr)
    {
        if ((dwMisc & OLEMISC_SETCLIENTSITEFIRST) == 0)
        {
            pObject->SetClientSite(pSite);
        }
        pObject->SetHostNames(L"Corvane", nullptr);
    }
    // Without a window system (Wine on a machine with no display) no window can be
    // made: the control is then only called, which a control that needs no window
    // of its own allows.
    if (pObject != nullptr && hContainer != nullptr)
    {
        // Active in place, inside the hidden container.
        RECT pos = pSite->Rect();
        if (const HRESULT hr =
                pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, pSite, 0, hContainer, &pos);
            FAILED(hr))
        {
            Report("服务控件不能就地激活（" + Describe(hr) + "），仍然直接调用它。");
        }
    }
    if (!Advise())
    {
        return false;
    }
    FindDiagnostics();
    return true;
}

bool CComControl::Host::Initialise(IPersistStreamInit* pInit,
                                   const std::vector<std::uint8_t>& state)
{
    if (pInit == nullptr)
    {
        // A control without a persistent state starts as it is made.
        return true;
    }
    if (state.empty())
    {
        if (const HRESULT hr = pInit->InitNew(); FAILED(hr))
        {
            Fail("服务控件无法初始化（IPersistStreamInit::InitNew，" + Describe(hr) + "）。");
            return false;
        }
        return true;
    }
    IStream* pStream = nullptr;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &pStream);
    if (SUCCEEDED(hr))
    {
        ULONG written = 0;
        hr = pStream->Write(state.data(), static_cast<ULONG>(state.size()), &written);
        const LARGE_INTEGER start{};
        if (SUCCEEDED(hr))
        {
            hr = pStream->Seek(start, STREAM_SEEK_SET, nullptr);
        }
        if (SUCCEEDED(hr))
        {
            hr = pInit->Load(pStream);
        }
        pStream->Release();
    }
    if (FAILED(hr))
    {
        Fail("服务控件无法载入模板给的初始状态（IPersistStreamInit::Load，" + Describe(hr) +
             "）。");
        return false;
    }
    return true;
}

bool CComControl::Host::Advise()
{
    IConnectionPointContainer* pContainer = nullptr;
    if (const HRESULT hr = pDispatch->QueryInterface(IID_IConnectionPointContainer,
                                                     reinterpret_cast<void**>(&pContainer));
        FAILED(hr))
    {
        Fail("服务控件不提供IConnectionPointContainer接口（" + Describe(hr) +
             "），收不到它的事件。");
        return false;
    }
    // The event interface: the one the control names as its default source, else
    // its first connection point that is not a property notification.
    IID iidEvents = IID_NULL;
    IProvideClassInfo2* pInfo = nullptr;
    if (SUCCEEDED(
            pDispatch->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&pInfo))))
    {
        if (FAILED(pInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iidEvents)))
        {
            iidEvents = IID_NULL;
        }
        pInfo->Release();
    }
    if (IsEqualIID(iidEvents, IID_NULL))
    {
        IEnumConnectionPoints* pEnum = nullptr;
        if (SUCCEEDED(pContainer->EnumConnectionPoints(&pEnum)))
        {
            IConnectionPoint* pCandidate = nullptr;
            while (IsEqualIID(iidEvents, IID_NULL) && pEnum->Next(1, &pCandidate, nullptr) == S_OK)
            {
                IID iid{};
                if (SUCCEEDED(pCandidate->GetConnectionInterface(&iid)) &&
                    !IsEqualIID(iid, IID_IPropertyNotifySink))
                {
                    iidEvents = iid;
                }
                pCandidate->Release();
            }
            pEnum->Release();
        }
    }
    HRESULT hr = IsEqualIID(iidEvents, IID_NULL)
                     ? CONNECT_E_NOCONNECTION
                     : pContainer->FindConnectionPoint(iidEvents, &pPoint);
    pContainer->Release();
    if (SUCCEEDED(hr))
    {
        pSink = new CEventSink(iidEvents);
        hr = pPoint->Advise(pSink, &dwCookie);
    }
    if (FAILED(hr))
    {
        Fail("服务控件的事件连接点不接受Corvane的接收者（" + Describe(hr) +
             "），收不到ServiceEvent。");
        ReleaseInto(pPoint);
        return false;
    }
    return true;
}

void CComControl::Host::FindDiagnostics()
{
    for (std::size_t i = 0; i < kDiagnosticNames.size(); ++i)
    {
        auto* name = const_cast<LPOLESTR>(kDiagnosticNames[i]);
        if (FAILED(
                pDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &diagnostics[i])))
        {
            diagnostics[i] = DISPID_UNKNOWN;
        }
    }
}

void CComControl::Host::Destroy()
{
    if (pPoint != nullptr)
    {
        pPoint->Unadvise(dwCookie);
    }
    ReleaseInto(pPoint);
    if (pObject != nullptr)
    {
        pObject->Close(OLECLOSE_NOSAVE);
        pObject->SetClientSite(nullptr);
    }
    ReleaseInto(pObject);
    ReleaseInto(pDispatch);
    if (pSink != nullptr)
    {
        pSink->Detach();
    }
    ReleaseInto(pSink);
    ReleaseInto(pSite);
    if (hContainer != nullptr)
    {
        DestroyWindow(hContainer);
        hContainer = nullptr;
    }
    if (bOle)
    {
        OleUninitialize();
        bOle = false;
    }
}

// Told once a report is set, and by LastStartError.
void CComControl::Host::Fail(const std::string& sentence)
{
    strCreateError = sentence;
}

void CComControl::Host::Report(const std::string& sentence) const
{
    if (report)
    {
        report(sentence);
    }
    else
    {
        std::fprintf(stderr, "%s\n", sentence.c_str());
    }
}

HRESULT CComControl::Host::Call(DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* pResult,
                                const char* what)
{
    // A control that could not be made was reported then; its calls just fail.
    if (pDispatch == nullptr)
    {
        return E_UNEXPECTED;
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args, nullptr, count, 0};
    if (flags == DISPATCH_PROPERTYPUT)
    {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr = pDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, pResult,
                                         &exception, &argError);
    if (hr == DISP_E_EXCEPTION)
    {
        if (exception.pfnDeferredFillIn != nullptr)
        {
            exception.pfnDeferredFillIn(&exception);
        }
        // The sentence goes on in the log's own punctuation.
        std::string description = comvariant::FromBstr(exception.bstrDescription);
        while (!description.empty() && (description.back() == '.' || description.back() == ' ' ||
                                        description.back() == '\n'))
        {
            description.pop_back();
        }
        Report(std::string("服务控件的") + what + "调用引发了异常：" +
               (description.empty() ? Describe(exception.scode) : description) + "。");
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    else if (FAILED(hr))
    {
        Report(std::string("服务控件的") + what + "调用失败（" + Describe(hr) + "）。");
    }
    if (FAILED(hr))
    {
        bStarted = false;
    }
    return hr;
}

std::int32_t CComControl::Host::LongCall(DISPID id, VARIANT* args, UINT count, const char* what)
{
    VARIANT result;
    VariantInit(&result);
    if (FAILED(Call(id, DISPATCH_METHOD, args, count, &result, what)))
    {
        return -1;
    }
    std::int32_t value = -1;
    if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)))
    {
        value = result.lVal;
    }
    else
    {
        Report(std::string("服务控件的") + what + "调用返回的类型" + std::to_string(result.vt) +
               "不是长整数。");
    }
    VariantClear(&result);
    return value;
}

void CComControl::Host::Put(DISPID id, std::uint32_t value, const char* what)
{
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_UI4;
    arg.ulVal = value;
    Call(id, DISPATCH_PROPERTYPUT, &arg, 1, nullptr, what);
}

bool CComControl::Host::Get(Diagnostic which, VARTYPE vt, VARIANT& value) const
{
    VariantInit(&value);
    if (pDispatch == nullptr || diagnostics[which] == DISPID_UNKNOWN)
    {
        return false;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (FAILED(pDispatch->Invoke(diagnostics[which], IID_NULL, LOCALE_USER_DEFAULT,
                                 DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)) ||
        FAILED(VariantChangeType(&value, &value, 0, vt)))
    {
        VariantClear(&value);
        return false;
    }
    return true;
}

CComControl::CComControl(const ControlPlace& place) : m_pHost(std::make_unique<Host>())
{
    if (!m_pHost->Create(place))
    {
        // What was made is given back; the reason stays for the calls.
        std::string reason = std::move(m_pHost->strCreateError);
        m_pHost->Destroy();
        m_pHost->strCreateError = std::move(reason);
    }
}

CComControl::~CComControl()
{
    m_pHost->Destroy();
}

void CComControl::SetEventSink(ServiceEventProc proc, void* pUser)
{
    if (m_pHost->pSink != nullptr)
    {
        m_pHost->pSink->SetTarget(proc, pUser);
    }
}

void CComControl::PutPort(std::uint32_t nPort)
{
    m_pHost->Put(vxsvc::DISPID_Port, nPort, "Port");
}

void CComControl::PutDemoMode(std::uint32_t nDemoMode)
{
    m_pHost->Put(vxsvc::DISPID_DemoMode, nDemoMode, "DemoMode");
}

std::int32_t CComControl::StartServer(const std::string& strPath)
{
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = comvariant::ToBstr(strPath);
    const std::int32_t result =
        m_pHost->LongCall(vxsvc::DISPID_StartServer, &path, 1, "StartServer");
    VariantClear(&path);
    m_pHost->bStarted = result == 0;
    return result;
}

std::int32_t CComControl::StopServer()
{
    const std::int32_t result =
        m_pHost->LongCall(vxsvc::DISPID_StopServer, nullptr, 0, "StopServer");
    if (result == 0)
    {
        m_pHost->bStarted = false;
    }
    return result;
}

std::int32_t CComControl::Command(const char* pszName, const automation::Variant& input,
                                  automation::Variant* pOutput)
{
    // Last first: the output, the input, the name.
    std::array<VARIANT, 3> args{};
    for (VARIANT& arg : args)
    {
        VariantInit(&arg);
    }
    VARIANT output;
    VariantInit(&output);
    args[2].vt = VT_BSTR;
    args[2].bstrVal = comvariant::ToBstr(pszName);
    if (args[2].bstrVal == nullptr || FAILED(comvariant::ToCom(input, args[1])))
    {
        VariantClear(&args[2]);
        m_pHost->Report(std::string("命令") + pszName + "的参数没有内存可用，没有发送。");
        return -1;
    }
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = pOutput != nullptr ? &output : nullptr;
    std::int32_t result = m_pHost->LongCall(vxsvc::DISPID_Command, args.data(), 3, pszName);
    VariantClear(&args[2]);
    VariantClear(&args[1]);
    // Only a byte array is a reply; whatever else the control leaves there (nothing,
    // a null, an error code, a number, a text, a reference to an array) is no data,
    // and the command's result stands.
    if (pOutput != nullptr)
    {
        std::vector<std::uint8_t> bytes;
        HRESULT hr = comvariant::ReadBytes(output, bytes);
        if (hr == S_OK)
        {
            hr = comvariant::ToProgramBytes(bytes, *pOutput);
        }
        if (FAILED(hr))
        {
            m_pHost->Report(std::string("命令") + pszName + "的输出读不出来（" + Describe(hr) +
                            "）。");
            result = -1;
        }
    }
    VariantClear(&output);
    return result;
}

void CComControl::SetMonitor(std::int32_t on)
{
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = on;
    m_pHost->Call(vxsvc::DISPID_SetMonitor, DISPATCH_METHOD, &arg, 1, nullptr, "SetMonitor");
}

void CComControl::SetTimeouts(const ControlTimeouts& timeouts)
{
    if (m_pHost->pDispatch == nullptr || m_pHost->diagnostics[kTimeouts] == DISPID_UNKNOWN)
    {
        return;
    }
    std::array<VARIANT, 3> args{};
    const int values[] = {timeouts.stopMs, timeouts.connectMs, timeouts.callMs};
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        VariantInit(&args[i]);
        args[i].vt = VT_I4;
        args[i].lVal = values[i];
    }
    m_pHost->Call(m_pHost->diagnostics[kTimeouts], DISPATCH_METHOD, args.data(), 3, nullptr,
                  "OrvantaTimeouts");
}

// A call inside the control cannot be cut short from here: the control bounds
// its own waits.
void CComControl::SetInterruption(std::function<bool()>) {}

std::int64_t CComControl::ServerProcessId() const
{
    VARIANT value;
    return m_pHost->Get(kServerProcessId, VT_I4, value) ? value.lVal : 0;
}

bool CComControl::IsConnected() const
{
    VARIANT value;
    if (m_pHost->Get(kConnected, VT_BOOL, value))
    {
        return value.boolVal != VARIANT_FALSE;
    }
    return m_pHost->pDispatch != nullptr && m_pHost->bStarted;
}

std::string CComControl::LastStartError() const
{
    if (!m_pHost->strCreateError.empty())
    {
        return m_pHost->strCreateError;
    }
    VARIANT value;
    if (!m_pHost->Get(kLastStartError, VT_BSTR, value))
    {
        return {};
    }
    std::string text = comvariant::FromBstr(value.bstrVal);
    VariantClear(&value);
    return text;
}

void CComControl::SetFailureReport(std::function<void(const std::string&)> report)
{
    m_pHost->report = std::move(report);
    if (m_pHost->report && !m_pHost->strCreateError.empty())
    {
        m_pHost->report(m_pHost->strCreateError);
    }
}
