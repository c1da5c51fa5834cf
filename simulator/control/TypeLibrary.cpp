#include "simulator/control/TypeLibrary.h"

#include "simulator/control/ModuleCount.h"
#include "simulator/control/StandInIds.h"

#include <oleauto.h>

namespace standin
{
namespace
{

HRESULT LoadOwn(REGKIND kind, ITypeLib** ppLibrary)
{
    const std::wstring path = ModulePath();
    if (path.empty())
    {
        return TYPE_E_CANTLOADLIBRARY;
    }
    return LoadTypeLibEx(path.c_str(), kind, ppLibrary);
}

} // namespace

HRESULT ClassTypeInfo(ITypeInfo** ppInfo)
{
    *ppInfo = nullptr;
    ITypeLib* pLibrary = nullptr;
    HRESULT hr = LoadOwn(REGKIND_NONE, &pLibrary);
    if (SUCCEEDED(hr))
    {
        hr = pLibrary->GetTypeInfoOfGuid(kClassId, ppInfo);
        pLibrary->Release();
    }
    return hr;
}

HRESULT RegisterTypeLibrary()
{
    ITypeLib* pLibrary = nullptr;
    const HRESULT hr = LoadOwn(REGKIND_REGISTER, &pLibrary);
    if (SUCCEEDED(hr))
    {
        pLibrary->Release();
    }
    return hr;
}

HRESULT UnregisterTypeLibrary()
{
    const HRESULT hr =
        UnRegisterTypeLib(kTypeLibId, kTypeLibMajor, kTypeLibMinor, LOCALE_NEUTRAL, SYS_WIN32);
    return hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

} // namespace standin
