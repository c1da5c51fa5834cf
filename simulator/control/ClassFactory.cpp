#include "simulator/control/ClassFactory.h"

#include "simulator/control/ModuleCount.h"
#include "simulator/control/StandInControl.h"
#include "simulator/control/StandInFault.h"

#include <oleauto.h>
#include <olectl.h>

#include <cwchar>
#include <exception>
#include <new>

namespace
{

// What a licensed machine, or a host built with it, hands the factory.
constexpr const wchar_t* kLicenceKey = L"Orvanta service control stand-in licence";

bool Licensed()
{
    return !CStandInFault::FromEnvironment().RequiresLicence();
}

} // namespace

HRESULT CClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory) ||
        IsEqualIID(riid, IID_IClassFactory2))
    {
        *ppv = static_cast<IClassFactory2*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CClassFactory::CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    *ppv = nullptr;
    return Licensed() ? Make(pOuter, riid, ppv) : CLASS_E_NOTLICENSED;
}

HRESULT CClassFactory::LockServer(BOOL lock)
{
    standin::LockModule(lock != FALSE);
    return S_OK;
}

HRESULT CClassFactory::GetLicInfo(LICINFO* pLicInfo)
{
    if (pLicInfo == nullptr)
    {
        return E_POINTER;
    }
    pLicInfo->cbLicInfo = sizeof(LICINFO);
    pLicInfo->fRuntimeKeyAvail = Licensed() ? TRUE : FALSE;
    pLicInfo->fLicVerified = Licensed() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CClassFactory::RequestLicKey(DWORD, BSTR* pKey)
{
    if (pKey == nullptr)
    {
        return E_POINTER;
    }
    *pKey = nullptr;
    if (!Licensed())
    {
        return CLASS_E_NOTLICENSED;
    }
    *pKey = SysAllocString(kLicenceKey);
    return *pKey != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CClassFactory::CreateInstanceLic(IUnknown* pOuter, IUnknown*, REFIID riid, BSTR key,
                                         void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    *ppv = nullptr;
    if (key == nullptr || std::wcscmp(key, kLicenceKey) != 0)
    {
        return CLASS_E_NOTLICENSED;
    }
    return Make(pOuter, riid, ppv);
}

HRESULT CClassFactory::Make(IUnknown* pOuter, REFIID riid, void** ppv)
{
    if (pOuter != nullptr)
    {
        return CLASS_E_NOAGGREGATION;
    }
    CStandInControl* pControl = nullptr;
    try
    {
        pControl = new CStandInControl;
    }
    catch (const std::exception&)
    {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = pControl->QueryInterface(riid, ppv);
    pControl->Release();
    return hr;
}
