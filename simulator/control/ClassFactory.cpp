#include "simulator/control/ClassFactory.h"

#include "simulator/control/ModuleCount.h"
#include "simulator/control/StandInControl.h"

#include <exception>
#include <new>

HRESULT CClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory))
    {
        *ppv = static_cast<IClassFactory*>(this);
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

HRESULT CClassFactory::LockServer(BOOL lock)
{
    standin::LockModule(lock != FALSE);
    return S_OK;
}
