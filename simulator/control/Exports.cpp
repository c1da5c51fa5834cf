#include "simulator/control/ClassFactory.h"
#include "simulator/control/ModuleCount.h"
#include "simulator/control/Registration.h"
#include "simulator/control/StandInIds.h"

#include <windows.h>

// The library's entry points for COM (orvanta-control.def names them).
namespace
{

CClassFactory g_factory;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        standin::SetModuleHandle(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (ppv == nullptr)
    {
        return E_POINTER;
    }
    *ppv = nullptr;
    if (!IsEqualCLSID(rclsid, standin::kClassId))
    {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_factory.QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return standin::ModuleInUse() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer()
{
    return standin::RegisterClassEntries();
}

STDAPI DllUnregisterServer()
{
    return standin::UnregisterClassEntries();
}
