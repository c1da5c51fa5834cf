/*
 * Calls the control library's DllRegisterServer and DllUnregisterServer directly and checks what
 * they leave under HKEY_CLASSES_ROOT. The fixture loads the library, fetches both entry points and
 * notes the library's own path, which is what the class's InprocServer32 key must name after a
 * successful registration. One test goes from an empty registry through registration and back; the
 * other puts a foreign server file under the same class first and varies ORVANTA_CONTROL_REPLACE.
 * The registry and the environment are shared by both tests, so TearDown clears the class and the
 * variable.
 */
#include "simulator/control/StandInIds.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <olectl.h>
#include <windows.h>

#include <string>

using namespace standin;

namespace
{

const std::wstring kClassKey = L"CLSID\\{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}";
// Built from kClassKey, so it has to stay below it: constants of one file are initialised in the
// order of their definitions.
const std::wstring kServerKey = kClassKey + L"\\InprocServer32";
constexpr const wchar_t* kMakersFile = L"C:\\Program Files\\Maker\\vxsvc.ocx";
// The stand-in's type library and the event interface it describes.
const std::wstring kTypeLibKey = L"TypeLib\\{CBFA0C32-0C60-45E2-B303-0CEEF1181D3C}";
const std::wstring kEventsKey = L"Interface\\{3ADDCC45-26AD-48F4-8CF8-A0951FCB6EFE}";

// Any failure to open the key counts as "not there", a denied access included.
bool KeyExists(const std::wstring& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

std::wstring Server()
{
    // Zeroed, so that a missing key or value gives an empty string.
    wchar_t value[MAX_PATH] = {};
    // The registry call takes the size in bytes, not in characters.
    DWORD bytes = sizeof(value);
    RegGetValueW(HKEY_CLASSES_ROOT, kServerKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                 &bytes);
    return value;
}

// Asks COM for the class through the registry, as a host would, and drops the object at once; the
// result code is what the tests compare.
HRESULT Create()
{
    IUnknown* pControl = nullptr;
    const HRESULT hr = CoCreateInstance(kClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&pControl));
    if (pControl != nullptr)
    {
        pControl->Release();
    }
    return hr;
}

// The library's own registration, called as regsvr32 calls it, on a prefix whose
// class the fixture has removed again.
class RegistrationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The macro has to expand to a wide string literal, since it is joined to the drive prefix
        // at compile time.
        m_library = LoadLibraryW(L"Z:" CONTROL_DLL_PATH_W);
        ASSERT_NE(m_library, nullptr);
        m_register = reinterpret_cast<Entry>(GetProcAddress(m_library, "DllRegisterServer"));
        m_unregister = reinterpret_cast<Entry>(GetProcAddress(m_library, "DllUnregisterServer"));
        ASSERT_NE(m_register, nullptr);
        ASSERT_NE(m_unregister, nullptr);
        wchar_t path[MAX_PATH] = {};
        // The path as the loader reports it, so that it can be compared with the registered one
        // letter by letter.
        GetModuleFileNameW(m_library, path, MAX_PATH);
        m_ownPath = path;
    }

    void TearDown() override
    {
        // Also runs after a failed assertion, so a test that stopped halfway leaves no class
        // behind. The results are ignored because the key is normally gone already.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, kClassKey.c_str());
        // The variable belongs to the process and would otherwise decide how the next test's
        // registration goes.
        SetEnvironmentVariableW(L"ORVANTA_CONTROL_REPLACE", nullptr);
        if (m_library != nullptr)
        {
            FreeLibrary(m_library);
        }
        CoUninitialize();
    }

    using Entry = HRESULT(STDAPICALLTYPE*)();
    HMODULE m_library = nullptr;
    Entry m_register = nullptr;
    Entry m_unregister = nullptr;
    std::wstring m_ownPath;
};

TEST_F(RegistrationTest, RegistersAndRemovesExactlyItsOwnEntries)
{
    // Without this an entry left from before could make the checks after the registration pass.
    ASSERT_FALSE(KeyExists(kClassKey));
    EXPECT_EQ(Create(), REGDB_E_CLASSNOTREG);

    ASSERT_EQ(m_register(), S_OK);
    EXPECT_EQ(Server(), m_ownPath);
    EXPECT_TRUE(KeyExists(kClassKey + L"\\Control"));
    EXPECT_TRUE(KeyExists(L"Orvanta.ServiceControl.Sim\\CLSID"));
    EXPECT_TRUE(KeyExists(kClassKey + L"\\TypeLib"));
    EXPECT_TRUE(KeyExists(kTypeLibKey + L"\\1.0"));
    EXPECT_TRUE(KeyExists(kEventsKey));
    EXPECT_EQ(Create(), S_OK);
    // Again over its own entries.
    EXPECT_EQ(m_register(), S_OK);

    ASSERT_EQ(m_unregister(), S_OK);
    EXPECT_FALSE(KeyExists(kClassKey));
    EXPECT_FALSE(KeyExists(L"Orvanta.ServiceControl.Sim"));
    EXPECT_FALSE(KeyExists(kTypeLibKey));
    EXPECT_FALSE(KeyExists(kEventsKey));
    // The failed creation shows that COM no longer finds the class, beyond the keys being gone.
    EXPECT_EQ(Create(), REGDB_E_CLASSNOTREG);
}

TEST_F(RegistrationTest, LeavesTheMakersControlUnlessToldToReplaceIt)
{
    const struct
    {
        const wchar_t* pszReplace; // ORVANTA_CONTROL_REPLACE, null for unset
        HRESULT hr;
        // Whether the class names this library, and not the maker's file, after the call.
        bool bOurs;
    } cases[] = {
        {nullptr, SELFREG_E_CLASS, false},
        {L"0", SELFREG_E_CLASS, false},
        {L"1", S_OK, true},
    };
    for (const auto& c : cases)
    {
        // Creates the key where it is missing and sets its default value. The size includes the
        // closing null: 32 characters and the null make 66 bytes.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, kServerKey.c_str(), nullptr, REG_SZ,
                                  kMakersFile,
                                  static_cast<DWORD>((wcslen(kMakersFile) + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        // A null value removes the variable, which is the first case.
        SetEnvironmentVariableW(L"ORVANTA_CONTROL_REPLACE", c.pszReplace);
        EXPECT_EQ(m_register(), c.hr);
        // A refused registration must leave the maker's path as it was.
        EXPECT_EQ(Server(), c.bOurs ? m_ownPath : std::wstring(kMakersFile));
        if (!c.bOurs)
        {
            EXPECT_FALSE(KeyExists(kClassKey + L"\\Control"));
            EXPECT_FALSE(KeyExists(L"Orvanta.ServiceControl.Sim"));
            EXPECT_FALSE(KeyExists(kTypeLibKey));
            // Nor does it remove what is not its own.
            EXPECT_EQ(m_unregister(), SELFREG_E_CLASS);
            EXPECT_EQ(Server(), kMakersFile);
        }
    }
    // The last case replaced the maker's entry, so the class is now the library's own and can be
    // removed. The cases therefore have to end with the one that succeeds.
    EXPECT_EQ(m_unregister(), S_OK);
    EXPECT_FALSE(KeyExists(L"Orvanta.ServiceControl.Sim"));
}

} // namespace
