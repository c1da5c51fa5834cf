// The probe's double: in-process control classes that a test registers under
// test-only class identifiers (ProbeDoubleIds.h). None of them does anything when
// called; the probe only reads what they tell of themselves.
#include "tests/support/doubles/probe_double/ProbeDoubleIds.h"

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <new>
#include <string>

namespace
{

HMODULE g_module = nullptr;

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    return path;
}

CLSID ClassId(const wchar_t* pszText)
{
    CLSID clsid{};
    CLSIDFromString(pszText, &clsid);
    return clsid;
}

// An object with IDispatch and, when typed, IProvideClassInfo from the embedded
// type library.
class CDoubleControl final : public IDispatch, public IProvideClassInfo
{
public:
    explicit CDoubleControl(bool bTyped) : m_bTyped(bTyped) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
        {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch))
        {
            *ppv = static_cast<IDispatch*>(this);
        }
        else if (m_bTyped && IsEqualIID(riid, IID_IProvideClassInfo))
        {
            *ppv = static_cast<IProvideClassInfo*>(this);
        }
        else
        {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
        {
            delete this;
        }
        return refs;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override
    {
        *pCount = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppInfo) override
    {
        *ppInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppInfo) override
    {
        *ppInfo = nullptr;
        ITypeLib* pLibrary = nullptr;
        HRESULT hr = LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &pLibrary);
        if (SUCCEEDED(hr))
        {
            hr = pLibrary->GetTypeInfoOfGuid(ClassId(probedouble::kMismatched), ppInfo);
            pLibrary->Release();
        }
        return hr;
    }

private:
    ~CDoubleControl() = default;

    ULONG m_refs = 1;
    bool m_bTyped;
};

// One static factory per class; the licensed one refuses every creation.
class CDoubleFactory final : public IClassFactory2
{
public:
    CDoubleFactory(bool bTyped, bool bLicensed) : m_bTyped(bTyped), m_bLicensed(bLicensed) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
        {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory) ||
            (m_bLicensed && IsEqualIID(riid, IID_IClassFactory2)))
        {
            *ppv = static_cast<IClassFactory2*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (m_bLicensed)
        {
            return CLASS_E_NOTLICENSED;
        }
        if (pOuter != nullptr)
        {
            return CLASS_E_NOAGGREGATION;
        }
        auto* pControl = new (std::nothrow) CDoubleControl(m_bTyped);
        if (pControl == nullptr)
        {
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = pControl->QueryInterface(riid, ppv);
        pControl->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetLicInfo(LICINFO* pInfo) override
    {
        pInfo->fRuntimeKeyAvail = FALSE;
        pInfo->fLicVerified = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RequestLicKey(DWORD, BSTR* pKey) override
    {
        *pKey = nullptr;
        return CLASS_E_NOTLICENSED;
    }
    HRESULT STDMETHODCALLTYPE CreateInstanceLic(IUnknown*, IUnknown*, REFIID, BSTR,
                                                void** ppv) override
    {
        *ppv = nullptr;
        return CLASS_E_NOTLICENSED;
    }

private:
    bool m_bTyped;
    bool m_bLicensed;
};

CDoubleFactory g_mismatched(true, false);
CDoubleFactory g_untyped(false, false);
CDoubleFactory g_licensed(false, true);

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    const struct
    {
        const wchar_t* pszClass;
        CDoubleFactory* pFactory;
    } classes[] = {
        {probedouble::kMismatched, &g_mismatched},
        {probedouble::kUntyped, &g_untyped},
        {probedouble::kLicensed, &g_licensed},
    };
    for (const auto& entry : classes)
    {
        if (IsEqualCLSID(rclsid, ClassId(entry.pszClass)))
        {
            return entry.pFactory->QueryInterface(riid, ppv);
        }
    }
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Static factories and objects that outlive no test process: never unloaded early.
STDAPI DllCanUnloadNow()
{
    return S_FALSE;
}
