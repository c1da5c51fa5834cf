#include "simulator/control/Registration.h"

#include "simulator/control/ModuleCount.h"
#include "simulator/control/StandInIds.h"
#include "simulator/control/TypeLibrary.h"

#include <olectl.h>

#include <string>

namespace standin
{
namespace
{

std::wstring GuidText(REFGUID guid)
{
    wchar_t text[64] = {};
    StringFromGUID2(guid, text, 64);
    return text;
}

std::wstring ClassIdText()
{
    return GuidText(kClassId);
}

std::wstring ClassKey()
{
    return L"CLSID\\" + ClassIdText();
}

// The default value of a key under HKEY_CLASSES_ROOT; false when there is none.
bool ReadDefault(const std::wstring& key, std::wstring& value)
{
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS)
    {
        return false;
    }
    value.assign(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS)
    {
        return false;
    }
    value.resize(wcsnlen(value.c_str(), value.size()));
    return true;
}

// Whether another file than this library serves the class now.
bool ServedByAnother(const std::wstring& ownPath)
{
    std::wstring server;
    return ReadDefault(ClassKey() + L"\\InprocServer32", server) &&
           lstrcmpiW(server.c_str(), ownPath.c_str()) != 0;
}

bool ReplaceAllowed()
{
    wchar_t value[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"ORVANTA_CONTROL_REPLACE", value, 8);
    return length == 1 && value[0] == L'1';
}

bool Write(const std::wstring& key, const wchar_t* pszName, const std::wstring& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
    {
        return false;
    }
    const LONG status =
        RegSetValueExW(handle, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

void RemoveTree(const std::wstring& key)
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
}

void RemoveEntries()
{
    UnregisterTypeLibrary();
    RemoveTree(ClassKey());
    RemoveTree(kProgId);
}

} // namespace

HRESULT RegisterClassEntries()
{
    const std::wstring ownPath = ModulePath();
    if (ownPath.empty())
    {
        return SELFREG_E_CLASS;
    }
    if (ServedByAnother(ownPath) && !ReplaceAllowed())
    {
        return SELFREG_E_CLASS;
    }
    const std::wstring classKey = ClassKey();
    const std::wstring progId = kProgId;
    const bool bWritten =
        Write(classKey, nullptr, kClassName) &&
        Write(classKey + L"\\InprocServer32", nullptr, ownPath) &&
        Write(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
        Write(classKey + L"\\ProgID", nullptr, progId) &&
        Write(classKey + L"\\Control", nullptr, L"") &&
        Write(classKey + L"\\MiscStatus", nullptr, std::to_wstring(kMiscStatus)) &&
        Write(progId, nullptr, kClassName) && Write(progId + L"\\CLSID", nullptr, ClassIdText()) &&
        Write(classKey + L"\\TypeLib", nullptr, GuidText(kTypeLibId)) &&
        Write(classKey + L"\\Version", nullptr, kTypeLibVersion) &&
        SUCCEEDED(RegisterTypeLibrary());
    if (!bWritten)
    {
        RemoveEntries();
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT UnregisterClassEntries()
{
    if (ServedByAnother(ModulePath()))
    {
        return SELFREG_E_CLASS;
    }
    RemoveEntries();
    return S_OK;
}

} // namespace standin
