/*
 * Fills one ControlFacts for a class identifier, first from the registry and then from a live
 * in-process object. ProbeControl parses the identifier, reads the registration, enters a
 * single-threaded apartment and hands over to ReadObject, which gets the class factory, makes one
 * object and passes it to the readers of interfaces, type information and connection points. The
 * readers share the facts as both output and input: the type information step uses the class
 * identifier and server path stored earlier, so the registration has to be read first. A step that
 * fails leaves its facts at their defaults, in several places with a sentence saying why, and what
 * was gathered before it is still returned.
 */
#include "corvane/control/probe/ControlProbe.h"

#include "common/platform/SystemError.h"
#include "common/platform/WideText.h"
#include "corvane/control/probe/TypeDescription.h"

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>
#include <winver.h>
#include <wrl/client.h>

#include <cstdio>
#include <cwchar>
#include <functional>

using Microsoft::WRL::ComPtr;

namespace probe
{
namespace
{

// "0x80040154 (REGDB_E_CLASSNOTREG)": the name of a code the probe meets, else the
// system's sentence.
std::string ResultText(HRESULT hr)
{
    // The type library codes are listed here because ReadTypeInformation passes its failures
    // through this function as well, not just those of object creation.
    const struct
    {
        HRESULT hr;
        const char* pszName;
    } names[] = {
        {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
        {CLASS_E_NOTLICENSED, "CLASS_E_NOTLICENSED"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
        {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
        {TYPE_E_LIBNOTREGISTERED, "TYPE_E_LIBNOTREGISTERED"},
        {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY"},
        {TYPE_E_ELEMENTNOTFOUND, "TYPE_E_ELEMENTNOTFOUND"},
    };
    // The text takes ten characters and a terminator, so 16 is enough. The cast matches %lX, which
    // expects an unsigned long where HRESULT is signed.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    for (const auto& entry : names)
    {
        if (entry.hr == hr)
        {
            return std::string(code) + " (" + entry.pszName + ")";
        }
    }
    return std::string(code) + " (" + SystemErrorText(static_cast<unsigned long>(hr)) + ")";
}

// A value under HKEY_CLASSES_ROOT (the 32-bit view, which Corvane sees), with
// environment variables expanded; nothing when it is not there.
std::optional<std::wstring> ReadValue(const std::wstring& key, const wchar_t* pszName)
{
    // Two calls are made: the first asks for the size alone, the second fetches the text. A null
    // pszName reads the key's default value.
    DWORD bytes = 0;
    // REG_EXPAND_SZ values come expanded.
    const DWORD flags = RRF_RT_REG_SZ;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), pszName, flags, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS)
    {
        return std::nullopt;
    }
    // One character more than reported is reserved, zero filled. For "abc" the first call may
    // report 8 bytes, which gives 8 / 2 + 1 = 5 characters, and the second call is told it has 10
    // bytes.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), pszName, flags, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS)
    {
        // This is also the way out when the value vanished or outgrew the buffer between the two
        // calls.
        return std::nullopt;
    }
    // Cuts the terminator and the spare characters, so that the caller can append to the text or
    // compare it; in the example above 5 characters become 3.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

// Tells whether the key itself is there, which ReadValue cannot: a registered class may have no
// default value and would then look absent.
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

// Looks up one text of the version resource under the given language and code page, for example
// \StringFileInfo\040904b0\ProductName. Gives an empty string when the resource lacks it.
std::string VersionString(const std::vector<BYTE>& block, const wchar_t* pszTranslation,
                          const wchar_t* pszName)
{
    void* pValue = nullptr;
    UINT length = 0;
    const std::wstring path =
        std::wstring(L"\\StringFileInfo\\") + pszTranslation + L"\\" + pszName;
    if (!VerQueryValueW(block.data(), path.c_str(), &pValue, &length) || length == 0)
    {
        return {};
    }
    // The length counts the terminating zero, so a stored "Tool" has length 5 and 4 characters are
    // converted. The zero length case has to be turned away above, or the subtraction would wrap
    // around. pValue points into the block, hence the conversion before returning.
    return Utf8FromWide(std::wstring_view(static_cast<const wchar_t*>(pValue), length - 1));
}

// The file and its version resource.
ServerFile ReadServerFile(const std::wstring& path)
{
    ServerFile file;
    file.strPath = Utf8FromWide(path);
    // Any attributes will do, so a directory at that path would count as existing too.
    file.bExists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    std::vector<BYTE> block(size);
    // A size of 0 means there is no readable version resource. The path and the existence flag are
    // already set, so the caller still learns these while the version texts stay empty.
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
    {
        return file;
    }
    void* pValue = nullptr;
    UINT length = 0;
    // The root block holds the fixed, language-independent part. Its length is checked before the
    // cast because the data comes from the file.
    if (VerQueryValueW(block.data(), L"\\", &pValue, &length) && length >= sizeof(VS_FIXEDFILEINFO))
    {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(pValue);
        file.strVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionLS));
    }
    // The first language of the resource names its texts.
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &pValue, &length) &&
        length >= 2 * sizeof(WORD))
    {
        // The entry is a pair of words, language then code page. The key of the text block is both
        // as four hexadecimal digits each, so 0x0409 and 0x04B0 become "040904b0".
        const auto* words = static_cast<const WORD*>(pValue);
        wchar_t translation[16];
        std::swprintf(translation, 16, L"%04x%04x", words[0], words[1]);
        file.strProduct = VersionString(block, translation, L"ProductName");
        file.strCompany = VersionString(block, translation, L"CompanyName");
        file.strDescription = VersionString(block, translation, L"FileDescription");
    }
    return file;
}

// The registered type library "{libid}" with its version "major.minor" (hexadecimal
// digits, as the registry writes them): the class's own Version entry, else the
// library's highest.
std::optional<std::pair<std::wstring, std::wstring>>
RegisteredTypeLibrary(const std::wstring& classKey)
{
    const std::optional<std::wstring> libid = ReadValue(classKey + L"\\TypeLib", nullptr);
    if (!libid || libid->empty())
    {
        return std::nullopt;
    }
    // The class's own version wins without looking at which versions the library has registered.
    if (const std::optional<std::wstring> version = ReadValue(classKey + L"\\Version", nullptr))
    {
        return std::make_pair(*libid, *version);
    }
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (L"TypeLib\\" + *libid).c_str(), 0, KEY_READ, &handle) !=
        ERROR_SUCCESS)
    {
        // The library is named by the class but has no readable key of its own. The empty version
        // tells the callers so: ReadRegistration then writes the libid alone.
        return std::make_pair(*libid, std::wstring());
    }
    std::wstring highest;
    unsigned long highestValue = 0;
    wchar_t name[64];
    for (DWORD i = 0;; ++i)
    {
        // The call overwrites the length with that of the name it found, so it has to be set back
        // to the buffer's size in every round.
        DWORD length = 64;
        if (RegEnumKeyExW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
        {
            break;
        }
        wchar_t* pEnd = nullptr;
        // Names are compared as numbers, since as text "10.0" would sort before "9.0". Major goes
        // in the upper 16 bits: "1.a" is 0x1000A and beats "1.9", which is 0x10009, while "2.0" is
        // 0x20000 and beats both.
        const unsigned long major = std::wcstoul(name, &pEnd, 16);
        const unsigned long minor = *pEnd == L'.' ? std::wcstoul(pEnd + 1, nullptr, 16) : 0;
        // The empty test lets the first subkey in even when its value is 0, as with "0.0", which
        // would not be greater than the starting value.
        if (highest.empty() || (major << 16 | minor) > highestValue)
        {
            highest = name;
            highestValue = major << 16 | minor;
        }
    }
    RegCloseKey(handle);
    return std::make_pair(*libid, highest);
}

// Copies what the registry says of the class, without loading its library. The server path stored
// here is used again by ReadTypeInformation, and an unset bRegistered makes ProbeControl stop.
void ReadRegistration(const std::wstring& classId, ControlFacts& facts)
{
    const std::wstring classKey = L"CLSID\\" + classId;
    facts.bRegistered = KeyExists(classKey);
    if (!facts.bRegistered)
    {
        return;
    }
    facts.strClassName = Utf8FromWide(ReadValue(classKey, nullptr).value_or(L""));
    if (const std::optional<std::wstring> server =
            ReadValue(classKey + L"\\InprocServer32", nullptr))
    {
        facts.inprocServer = ReadServerFile(*server);
        // Set whenever an in-process server is registered: an empty text then means that the entry
        // names no threading model, and an unset optional that there is no such server.
        facts.threadingModel = Utf8FromWide(
            ReadValue(classKey + L"\\InprocServer32", L"ThreadingModel").value_or(L""));
    }
    facts.strLocalServer =
        Utf8FromWide(ReadValue(classKey + L"\\LocalServer32", nullptr).value_or(L""));
    facts.strProgId = Utf8FromWide(ReadValue(classKey + L"\\ProgID", nullptr).value_or(L""));
    if (const auto library = RegisteredTypeLibrary(classKey))
    {
        facts.strTypeLibrary = Utf8FromWide(library->first) +
                               (library->second.empty() ? "" : " " + Utf8FromWide(library->second));
    }
}

// Asks each place that can describe the class, in order; the first that gives the
// class (or, last, its dispatch interface alone) is read.
void ReadTypeInformation(IUnknown* object, REFCLSID clsid, ControlFacts& facts)
{
    // Each source returns the failure of the step that stopped it, which becomes the detail in the
    // facts. The order must match the names array below, as both are read with the same index.
    const std::function<HRESULT(ComPtr<ITypeInfo>&)> sources[] = {
        [&](ComPtr<ITypeInfo>& coclass)
        {
            ComPtr<IProvideClassInfo> provider;
            const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&provider));
            return FAILED(hr) ? hr : provider->GetClassInfo(&coclass);
        },
        [&](ComPtr<ITypeInfo>& coclass)
        {
            const std::wstring classKey = L"CLSID\\" + WideFromUtf8(facts.strClassId);
            const auto registered = RegisteredTypeLibrary(classKey);
            if (!registered)
            {
                return TYPE_E_LIBNOTREGISTERED;
            }
            GUID libid{};
            if (FAILED(CLSIDFromString(registered->first.c_str(), &libid)))
            {
                return TYPE_E_LIBNOTREGISTERED;
            }
            wchar_t* pEnd = nullptr;
            // The registry writes version numbers in hexadecimal, so "a.1" asks for major 10,
            // minor 1. An empty version leaves pEnd on the terminator and asks for 0.0.
            const auto major =
                static_cast<WORD>(std::wcstoul(registered->second.c_str(), &pEnd, 16));
            const auto minor =
                static_cast<WORD>(*pEnd == L'.' ? std::wcstoul(pEnd + 1, nullptr, 16) : 0);
            ComPtr<ITypeLib> library;
            const HRESULT hr = LoadRegTypeLib(libid, major, minor, LOCALE_NEUTRAL, &library);
            return FAILED(hr) ? hr : library->GetTypeInfoOfGuid(clsid, &coclass);
        },
        [&](ComPtr<ITypeInfo>& coclass)
        {
            if (!facts.inprocServer)
            {
                return TYPE_E_CANTLOADLIBRARY;
            }
            ComPtr<ITypeLib> library;
            // REGKIND_NONE loads the library without registering it, so probing changes nothing in
            // the registry.
            const HRESULT hr = LoadTypeLibEx(WideFromUtf8(facts.inprocServer->strPath).c_str(),
                                             REGKIND_NONE, &library);
            return FAILED(hr) ? hr : library->GetTypeInfoOfGuid(clsid, &coclass);
        },
    };
    const char* names[] = {"IProvideClassInfo", "registered type library",
                           "type library in the file"};
    for (std::size_t i = 0; i < std::size(sources); ++i)
    {
        ComPtr<ITypeInfo> coclass;
        const HRESULT hr = sources[i](coclass);
        // Success alone is not enough: a source that reports success but hands back no pointer
        // counts as giving nothing, and ReadClass is not called with null.
        TypeSource source{names[i], SUCCEEDED(hr) && coclass, {}};
        if (!source.bGives)
        {
            source.strDetail = FAILED(hr) ? ResultText(hr) : "it gave nothing";
        }
        else if (!facts.dispatch && !facts.events)
        {
            // Skipped once an earlier source has filled either interface, so that descriptions
            // from different sources are not mixed. The later sources are still asked, since the
            // facts list the outcome of each.
            ReadClass(coclass.Get(), facts);
        }
        facts.typeSources.push_back(source);
    }

    // Asked last because it describes just the dispatch interface: it can fill facts.dispatch but
    // says nothing of events. Each step runs only if the one before succeeded, so hr ends up
    // holding the first failure.
    TypeSource dispatchSource{"IDispatch::GetTypeInfo", false, {}};
    ComPtr<IDispatch> dispatch;
    UINT count = 0;
    ComPtr<ITypeInfo> info;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&dispatch));
    if (SUCCEEDED(hr))
    {
        hr = dispatch->GetTypeInfoCount(&count);
    }
    if (SUCCEEDED(hr) && count > 0)
    {
        hr = dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info);
    }
    dispatchSource.bGives = SUCCEEDED(hr) && info;
    if (!dispatchSource.bGives)
    {
        dispatchSource.strDetail = FAILED(hr) ? ResultText(hr) : "it counts no type information";
    }
    else if (!facts.dispatch)
    {
        facts.dispatch = ReadInterface(info.Get());
    }
    facts.typeSources.push_back(dispatchSource);
}

// Tests a fixed list of interfaces by asking the object for each, then reads its status flags. An
// interface outside the list goes unreported.
void ReadInterfaces(IUnknown* object, ControlFacts& facts)
{
    const struct
    {
        const char* pszName;
        const IID& iid;
    } known[] = {
        {"IDispatch", IID_IDispatch},
        {"IConnectionPointContainer", IID_IConnectionPointContainer},
        {"IProvideClassInfo", IID_IProvideClassInfo},
        {"IProvideClassInfo2", IID_IProvideClassInfo2},
        {"IOleObject", IID_IOleObject},
        {"IOleInPlaceObject", IID_IOleInPlaceObject},
        {"IOleControl", IID_IOleControl},
        {"IViewObject2", IID_IViewObject2},
        {"IPersistStreamInit", IID_IPersistStreamInit},
        {"IPersistStorage", IID_IPersistStorage},
        {"IPersistPropertyBag", IID_IPersistPropertyBag},
        {"IQuickActivate", IID_IQuickActivate},
        {"ISupportErrorInfo", IID_ISupportErrorInfo},
    };
    for (const auto& entry : known)
    {
        // Held just for the test and released at the end of the round. The pointer is really of
        // the type asked for, and nothing but its being non-null is used.
        ComPtr<IUnknown> given;
        if (SUCCEEDED(object->QueryInterface(entry.iid, &given)) && given)
        {
            facts.interfaces.push_back(entry.pszName);
        }
    }

    ComPtr<IOleObject> oleObject;
    DWORD status = 0;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&oleObject))) &&
        SUCCEEDED(oleObject->GetMiscStatus(DVASPECT_CONTENT, &status)))
    {
        const struct
        {
            DWORD flag;
            const char* pszName;
        } flags[] = {
            {OLEMISC_RECOMPOSEONRESIZE, "RECOMPOSEONRESIZE"},
            {OLEMISC_ONLYICONIC, "ONLYICONIC"},
            {OLEMISC_INSERTNOTREPLACE, "INSERTNOTREPLACE"},
            {OLEMISC_STATIC, "STATIC"},
            {OLEMISC_CANTLINKINSIDE, "CANTLINKINSIDE"},
            {OLEMISC_CANLINKBYOLE1, "CANLINKBYOLE1"},
            {OLEMISC_ISLINKOBJECT, "ISLINKOBJECT"},
            {OLEMISC_INSIDEOUT, "INSIDEOUT"},
            {OLEMISC_ACTIVATEWHENVISIBLE, "ACTIVATEWHENVISIBLE"},
            {OLEMISC_RENDERINGISDEVICEINDEPENDENT, "RENDERINGISDEVICEINDEPENDENT"},
            {OLEMISC_INVISIBLEATRUNTIME, "INVISIBLEATRUNTIME"},
            {OLEMISC_ALWAYSRUN, "ALWAYSRUN"},
            {OLEMISC_ACTSLIKEBUTTON, "ACTSLIKEBUTTON"},
            {OLEMISC_ACTSLIKELABEL, "ACTSLIKELABEL"},
            {OLEMISC_NOUIACTIVATE, "NOUIACTIVATE"},
            {OLEMISC_ALIGNABLE, "ALIGNABLE"},
            {OLEMISC_SIMPLEFRAME, "SIMPLEFRAME"},
            {OLEMISC_SETCLIENTSITEFIRST, "SETCLIENTSITEFIRST"},
            {OLEMISC_IMEMODE, "IMEMODE"},
            {OLEMISC_IGNOREACTIVATEWHENVISIBLE, "IGNOREACTIVATEWHENVISIBLE"},
            {OLEMISC_WANTSTOMENUMERGE, "WANTSTOMENUMERGE"},
            {OLEMISC_SUPPORTSMULTILEVELUNDO, "SUPPORTSMULTILEVELUNDO"},
        };
        for (const auto& entry : flags)
        {
            // The flags are single bits, so several may be reported, in the table's order: a
            // status of 0x180 gives INSIDEOUT and then ACTIVATEWHENVISIBLE.
            if ((status & entry.flag) != 0)
            {
                facts.miscStatus.push_back(entry.pszName);
            }
        }
    }
}

// The connection points offered, and the one Corvane's host would advise: the
// default source that IProvideClassInfo2 names, else the first that is not a
// property notification.
void ReadConnectionPoints(IUnknown* object, ControlFacts& facts)
{
    ComPtr<IProvideClassInfo2> classInfo;
    GUID defaultSource = GUID_NULL;
    // GUID_NULL stands for "no default named" from here on, so an object that succeeds with a null
    // GUID is treated like one without the interface.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&classInfo))) &&
        SUCCEEDED(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &defaultSource)) &&
        !IsEqualGUID(defaultSource, GUID_NULL))
    {
        facts.strDefaultSource = GuidText(defaultSource);
    }
    ComPtr<IConnectionPointContainer> container;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&container))))
    {
        return;
    }
    GUID firstEvents = GUID_NULL;
    ComPtr<IEnumConnectionPoints> points;
    if (SUCCEEDED(container->EnumConnectionPoints(&points)))
    {
        ComPtr<IConnectionPoint> point;
        while (points->Next(1, &point, nullptr) == S_OK)
        {
            IID iid{};
            if (SUCCEEDED(point->GetConnectionInterface(&iid)))
            {
                const bool bNotify = IsEqualIID(iid, IID_IPropertyNotifySink);
                facts.connectionPoints.push_back(GuidText(iid) +
                                                 (bNotify ? " (IPropertyNotifySink)" : ""));
                // Keeps the first suitable point in the object's own order; later ones are listed
                // but do not replace it.
                if (!bNotify && IsEqualGUID(firstEvents, GUID_NULL))
                {
                    firstEvents = iid;
                }
            }
            point.Reset();
        }
    }
    const GUID chosen = IsEqualGUID(defaultSource, GUID_NULL) ? firstEvents : defaultSource;
    ComPtr<IConnectionPoint> found;
    // The chosen interface is reported only if the container really has a point for it. When a
    // named default source is not found, the result stays empty and the first listed point is not
    // tried instead.
    if (!IsEqualGUID(chosen, GUID_NULL) &&
        SUCCEEDED(container->FindConnectionPoint(chosen, &found)))
    {
        facts.strHostEvents = GuidText(chosen);
    }
}

// Goes from class factory to licence to object, and records in strNotCreated where it stopped. All
// interface pointers are locals, so they are released on return, before ProbeControl leaves the
// apartment.
void ReadObject(REFCLSID clsid, ControlFacts& facts)
{
    ComPtr<IClassFactory> factory;
    // Asking for an in-process server only means that a class registered with nothing but a
    // LocalServer32 ends here, and its program is not launched.
    HRESULT hr = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&factory));
    if (FAILED(hr))
    {
        facts.strNotCreated = hr == REGDB_E_CLASSNOTREG
                                  ? "no in-process server is registered for the class"
                                  : "its library gives no class factory: " + ResultText(hr);
        return;
    }
    facts.bFactory = true;
    ComPtr<IClassFactory2> licensed;
    if (SUCCEEDED(factory.As(&licensed)))
    {
        LICINFO info{};
        // The structure's size has to be filled in before the call.
        info.cbLicInfo = sizeof info;
        Licensing licensing;
        if (SUCCEEDED(licensed->GetLicInfo(&info)))
        {
            licensing.bLicenceVerified = info.fLicVerified != FALSE;
            licensing.bRuntimeKeyAvailable = info.fRuntimeKeyAvail != FALSE;
        }
        // Set even when GetLicInfo fails, with both flags false: the presence of the value tells
        // that the factory supports licensing, and is kept if creation fails below.
        facts.licensing = licensing;
    }
    ComPtr<IUnknown> object;
    hr = factory->CreateInstance(nullptr, IID_PPV_ARGS(&object));
    if (FAILED(hr) || !object)
    {
        facts.strNotCreated = hr == CLASS_E_NOTLICENSED
                                  ? "the class is licensed and this machine holds no licence "
                                    "for it: " +
                                        ResultText(hr)
                                  : "its factory made no object: " + ResultText(hr);
        return;
    }
    facts.bCreated = true;
    ReadInterfaces(object.Get(), facts);
    ReadTypeInformation(object.Get(), clsid, facts);
    ReadConnectionPoints(object.Get(), facts);
}

} // namespace

// An identifier that does not parse and a class that is not registered both return before COM is
// entered. In the second case strNotCreated stays empty and bRegistered carries the answer.
ControlFacts ProbeControl(const std::string& strClassId)
{
    ControlFacts facts;
    facts.strClassId = strClassId;
    const std::wstring classId = WideFromUtf8(strClassId);
    CLSID clsid{};
    if (FAILED(CLSIDFromString(classId.c_str(), &clsid)))
    {
        facts.strNotCreated = "the class identifier is not one";
        return facts;
    }
    ReadRegistration(classId, facts);
    if (!facts.bRegistered)
    {
        return facts;
    }
    // A single-threaded apartment, as Corvane's user-interface thread has.
    const HRESULT hr = OleInitialize(nullptr);
    // Fails, for example, when the thread has already joined the multithreaded apartment. S_FALSE,
    // for a thread already initialised in this mode, is a success and needs its OleUninitialize
    // too, whereas a failure must not be paired with one.
    if (FAILED(hr))
    {
        facts.strNotCreated =
            "this thread could not enter a single-threaded apartment: " + ResultText(hr);
        return facts;
    }
    ReadObject(clsid, facts);
    OleUninitialize();
    return facts;
}

} // namespace probe
