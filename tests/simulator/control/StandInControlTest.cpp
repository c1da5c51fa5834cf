#include "common/com/ComVariant.h"
#include "simulator/control/StandInIds.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <objbase.h>
#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

using namespace standin;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Runs the event loop until `done` or ten seconds have passed.
bool WaitFor(const std::function<bool()>& done)
{
    // The condition is tested before the deadline, so one that already holds returns at once
    // without running the loop.
    const QDeadlineTimer deadline(10000);
    while (!done())
    {
        if (deadline.hasExpired())
        {
            return false;
        }
        // Events have to be dispatched here, since the test waits in the thread that they are
        // delivered to. The 20 ms bound a single pass, so a steady stream of events cannot keep
        // the deadline from being checked.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Port 0 lets the system choose. The probe closes on return, which frees the port for the server
// that is started next.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The returned VARIANT owns its string; the fixture's Invoke frees it.
VARIANT Text(const std::string& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = comvariant::ToBstr(text);
    return value;
}

VARIANT Long(LONG number)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

// Borrows the target, which has to outlive the call. A null target is allowed and stands for an
// output that nobody wants.
VARIANT Reference(VARIANT* pTarget)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF | VT_VARIANT;
    value.pvarVal = pTarget;
    return value;
}

// Builds the array in the program's own variant type first and converts it, so the conversion code
// is exercised as well.
VARIANT ByteArray(const Bytes& bytes)
{
    automation::Variant program;
    // The element count, then the lower bound of 0.
    const automation::SafeArrayBound bound{static_cast<std::uint32_t>(bytes.size()), 0};
    program.vt = automation::VT_BYTE_ARRAY;
    program.parray = automation::SafeArrayCreate(automation::VT_UI1, 1, &bound);
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(program.parray->pvData));
    VARIANT value;
    comvariant::ToCom(program, value);
    // Only the intermediate value is cleared; the returned one is left to the fixture's Invoke.
    automation::VariantClear(&program);
    return value;
}

// Anything but a byte array gives an empty result, so an event without data and one with an empty
// array look alike here; Event keeps the type to tell them apart.
Bytes BytesOf(const VARIANT& value)
{
    if (value.vt != (VT_ARRAY | VT_UI1))
    {
        return {};
    }
    LONG upper = -1;
    SafeArrayGetUBound(value.parray, 1, &upper);
    void* pData = nullptr;
    SafeArrayAccessData(value.parray, &pData);
    const auto* pBytes = static_cast<const std::uint8_t*>(pData);
    // The upper bound is the last index, not a count: 0 means one byte and -1, an empty array,
    // none. This relies on a lower bound of 0.
    Bytes bytes(pBytes, pBytes + upper + 1);
    SafeArrayUnaccessData(value.parray);
    return bytes;
}

// An event sink that keeps what it hears and stores `m_result` for each event.
class CSink final : public IDispatch
{
public:
    struct Event
    {
        std::string name;
        // The VARIANT type the data came with, kept because the bytes alone do not show it.
        VARTYPE dataType;
        Bytes data;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // The event interface is a dispatch interface, called through Invoke alone, so the
        // IDispatch pointer serves for it as well.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, kEventIid))
        {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Never deletes: the sink lives on the test's stack. The count is kept so that the test can
    // see whether every reference was given back.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT*,
                                     EXCEPINFO*, UINT*) override
    {
        // COM passes arguments last first, so rgvarg[3] is the event's name, [2] its data, [1] the
        // result to fill in and [0] the fourth argument. The count is tested before the indexes
        // are used.
        if (id != kServiceEventId || pParams->cArgs != 4 || pParams->rgvarg[3].vt != VT_BSTR ||
            pParams->rgvarg[2].vt != (VT_BYREF | VT_VARIANT) ||
            pParams->rgvarg[1].vt != (VT_BYREF | VT_I4) ||
            pParams->rgvarg[0].vt != (VT_BYREF | VT_VARIANT))
        {
            // Only counted here, inside the control's call; the test looks at the number
            // afterwards.
            ++m_malformed;
            return DISP_E_BADPARAMCOUNT;
        }
        const VARIANT& data = *pParams->rgvarg[2].pvarVal;
        m_events.push_back(
            {comvariant::FromBstr(pParams->rgvarg[3].bstrVal), data.vt, BytesOf(data)});
        // Has to come before the result is stored in the next line, which overwrites the value the
        // control passed in.
        m_startResults.push_back(*pParams->rgvarg[1].plVal);
        *pParams->rgvarg[1].plVal = m_result;
        return S_OK;
    }

    bool Heard(const std::string& name) const
    {
        return std::any_of(m_events.begin(), m_events.end(),
                           [&name](const Event& event) { return event.name == name; });
    }

    // Starts at 1 for the test's own reference, so 1 is also the count once the control has let
    // go.
    ULONG m_refs = 1;
    // The answer given to every event; a test sets it before the events start.
    LONG m_result = 0;
    int m_malformed = 0;
    std::vector<Event> m_events;
    std::vector<LONG> m_startResults;
};

// Polls without waiting. A process that can no longer be opened counts as ended.
bool ProcessEnded(DWORD pid)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
    {
        return true;
    }
    // A process handle becomes signalled when its process ends, so a wait of zero milliseconds
    // tells the state.
    const bool bEnded = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return bEnded;
}

// The registered stand-in, created as a host creates the maker's control, in this
// thread's single-threaded apartment.
class StandInControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_EQ(CoCreateInstance(kClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&m_pControl)),
                  S_OK);
        IPersistStreamInit* pPersist = nullptr;
        ASSERT_EQ(
            m_pControl->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pPersist)),
            S_OK);
        // A container calls this for a new control that has no saved state to load.
        EXPECT_EQ(pPersist->InitNew(), S_OK);
        pPersist->Release();
    }

    void TearDown() override
    {
        if (m_pControl != nullptr)
        {
            // The control has to be released while COM is still initialised in this thread. The
            // pointer is null when SetUp failed before creating it.
            m_pControl->Release();
        }
        CoUninitialize();
    }

    // Invokes `id` with `args` in call order (they are cleared afterwards).
    HRESULT Invoke(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* pResult = nullptr,
                   UINT* puArgErr = nullptr, EXCEPINFO* pExcepInfo = nullptr)
    {
        // DISPPARAMS holds the arguments last first: a command's name, input and output arrive as
        // output, input, name.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        if (flags == DISPATCH_PROPERTYPUT)
        {
            // IDispatch wants the new value of a property as an argument named DISPID_PROPERTYPUT;
            // without the name the call is not a valid put.
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        const HRESULT hr = m_pControl->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                              pResult, pExcepInfo, puArgErr);
        for (VARIANT& arg : reversed)
        {
            // A reference points at the caller's own variable, which holds the output and must
            // survive. The other values were made for this call and end with it, also when the
            // call was refused.
            if ((arg.vt & VT_BYREF) == 0)
            {
                VariantClear(&arg);
            }
        }
        return hr;
    }

    LONG CallLong(DISPID id, std::vector<VARIANT> args)
    {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(Invoke(id, DISPATCH_METHOD, std::move(args), &result), S_OK);
        // lVal means something only for this type, so the type is checked before the number is
        // handed on.
        EXPECT_EQ(result.vt, VT_I4);
        return result.lVal;
    }

    // The caller owns the result and has to clear it when it holds a string.
    VARIANT Get(const wchar_t* pszName)
    {
        VARIANT result;
        VariantInit(&result);
        const DISPID id = IdOf(pszName);
        EXPECT_EQ(Invoke(id, DISPATCH_PROPERTYGET, {}, &result), S_OK);
        return result;
    }

    DISPID IdOf(const wchar_t* pszName)
    {
        // The interface takes a pointer to non-const text but only reads it.
        auto* pName = const_cast<LPOLESTR>(pszName);
        // Stays DISPID_UNKNOWN when the lookup fails, so a wrong name shows up in the call that
        // uses the id.
        DISPID id = DISPID_UNKNOWN;
        m_pControl->GetIDsOfNames(IID_NULL, &pName, 1, LOCALE_USER_DEFAULT, &id);
        return id;
    }

    void Put(DISPID id, VARIANT value)
    {
        EXPECT_EQ(Invoke(id, DISPATCH_PROPERTYPUT, {value}), S_OK);
    }

    LONG Start()
    {
        // Port and mode are set before the start call, so that the server comes up with them.
        Put(DISPID_PORT, Long(FreePort()));
        Put(DISPID_DEMO_MODE, Long(1));
        return CallLong(DISPID_START_SERVER, {Text(ORVANTA_SIM_PATH)});
    }

    LONG Command(const std::string& name, VARIANT input, VARIANT* pOutput)
    {
        return CallLong(DISPID_COMMAND, {Text(name), input, Reference(pOutput)});
    }

    // The fixture's one reference, given back in TearDown.
    IDispatch* m_pControl = nullptr;
};

TEST_F(StandInControlTest, FindsItsMembersByNameInAnyLetterCase)
{
    const struct
    {
        const wchar_t* pszName;
        DISPID id;
    } cases[] = {
        {L"StartServer", DISPID_START_SERVER},
        {L"stopserver", DISPID_STOP_SERVER},
        {L"COMMAND", DISPID_COMMAND},
        {L"SetMonitor", DISPID_SET_MONITOR},
        {L"port", DISPID_PORT},
        {L"DemoMode", DISPID_DEMO_MODE},
        {L"OrvantaServerProcessId", DISPID_SERVER_PROCESS_ID},
        {L"orvantaconnected", DISPID_CONNECTED},
        {L"OrvantaLastStartError", DISPID_LAST_START_ERROR},
        {L"OrvantaTimeouts", DISPID_TIMEOUTS},
    };
    for (const auto& c : cases)
    {
        // Each row is spelled with different capitals, since names in automation do not depend on
        // case.
        EXPECT_EQ(IdOf(c.pszName), c.id) << comvariant::FromBstr(const_cast<BSTR>(c.pszName));
    }
    auto* pName = const_cast<LPOLESTR>(L"SiteScan");
    // Starts as 0, so the check below shows that the failed lookup really wrote DISPID_UNKNOWN.
    DISPID id = 0;
    EXPECT_EQ(m_pControl->GetIDsOfNames(IID_NULL, &pName, 1, LOCALE_USER_DEFAULT, &id),
              DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    // Starts as 1 for the same reason: the control has to set it to 0, which tells a host that it
    // offers no type information here.
    UINT count = 1;
    EXPECT_EQ(m_pControl->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(StandInControlTest, DrivesTheSimulatedServerAndPassesItsEvents)
{
    QTemporaryDir dir;
    const QString journal = dir.filePath("journal.jsonl");
    // Has to be set before the start, so that the server process inherits it; it is removed again
    // right after, so that servers of later tests keep no journal.
    qputenv("ORVANTA_SIM_JOURNAL", journal.toUtf8());
    IConnectionPointContainer* pContainer = nullptr;
    ASSERT_EQ(m_pControl->QueryInterface(IID_IConnectionPointContainer,
                                         reinterpret_cast<void**>(&pContainer)),
              S_OK);
    IConnectionPoint* pPoint = nullptr;
    ASSERT_EQ(pContainer->FindConnectionPoint(kEventIid, &pPoint), S_OK);
    // The connection point keeps its own reference and stays usable without the container.
    pContainer->Release();
    CSink sink;
    // Differs from the 0 that each event starts with, so a 7 in the journal can only have come
    // from the sink.
    sink.m_result = 7;
    DWORD cookie = 0;
    // Has to come before the start, or the first events would find no listener.
    ASSERT_EQ(pPoint->Advise(&sink, &cookie), S_OK);

    ASSERT_EQ(Start(), 0);
    qunsetenv("ORVANTA_SIM_JOURNAL");
    // Kept until after the stop, when the control reports 0 and could no longer name the process
    // to look for.
    VARIANT pid = Get(L"OrvantaServerProcessId");
    ASSERT_EQ(pid.vt, VT_I4);
    EXPECT_GT(pid.lVal, 0);
    VARIANT connected = Get(L"OrvantaConnected");
    EXPECT_EQ(connected.vt, VT_BOOL);
    EXPECT_EQ(connected.boolVal, VARIANT_TRUE);

    VARIANT output;
    VariantInit(&output);
    VARIANT empty;
    VariantInit(&empty);
    EXPECT_EQ(Command("SiteScanAndConnect", empty, &output), 4);
    EXPECT_EQ(output.vt, VT_ARRAY | VT_UI1);
    EXPECT_FALSE(BytesOf(output).empty());
    VariantClear(&output);
    // No output wanted: a null reference.
    EXPECT_EQ(Command("SiteScanAndConnect", empty, nullptr), 4);

    const std::string project = std::string("Z:") + DEMO_PROJECT_PATH;
    Bytes path(project.begin(), project.end());
    // The path is sent as bytes with a closing zero.
    path.push_back(0);
    EXPECT_EQ(Command("LoadProject", ByteArray(path), nullptr), 0);
    // The end of the load is told by an event, which may come after the command has returned, so
    // the event loop has to run until then.
    ASSERT_TRUE(WaitFor([&sink] { return sink.Heard("SetLoadResult"); }));
    EXPECT_EQ(sink.m_malformed, 0);
    for (const CSink::Event& event : sink.m_events)
    {
        // An event carries either no data or bytes; other types would be lost in BytesOf.
        EXPECT_TRUE(event.dataType == VT_EMPTY || event.dataType == (VT_ARRAY | VT_UI1))
            << event.name;
    }
    for (const LONG start : sink.m_startResults)
    {
        EXPECT_EQ(start, 0);
    }
    // What the sink stored reaches the server.
    EXPECT_TRUE(WaitFor(
        [&journal]
        {
            // Opened afresh on each pass, because the server writes it while the test is waiting.
            QFile file(journal);
            if (!file.open(QIODevice::ReadOnly))
            {
                return false;
            }
            for (const QByteArray& line : file.readAll().split('\n'))
            {
                // An empty or half written line does not parse and gives an empty object, which
                // matches nothing; a later pass reads it whole.
                const QJsonObject entry = QJsonDocument::fromJson(line).object();
                if (entry.value("event_result").toString() == "SetLoadResult")
                {
                    // The first entry for this event decides. Another value than 7 keeps the wait
                    // going until its ten seconds are over, and the test fails.
                    return entry.value("value").toInt() == 7;
                }
            }
            return false;
        }));

    EXPECT_EQ(CallLong(DISPID_STOP_SERVER, {}), 0);
    // Checked without waiting: the process has to be gone by the time the stop call returns.
    EXPECT_TRUE(ProcessEnded(static_cast<DWORD>(pid.lVal)));
    EXPECT_EQ(Get(L"OrvantaServerProcessId").lVal, 0);
    EXPECT_EQ(Get(L"OrvantaConnected").boolVal, VARIANT_FALSE);
    EXPECT_EQ(pPoint->Unadvise(cookie), S_OK);
    // The cookie was used up by the call before, so the second one must find no connection.
    EXPECT_EQ(pPoint->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    pPoint->Release();
    // Only the test's own reference is left, so the sink can go out of scope without the control
    // still pointing at it.
    EXPECT_EQ(sink.m_refs, 1u);
}

TEST_F(StandInControlTest, TellsWhyAStartFailed)
{
    // The call itself succeeds; the failure is in the number it returns. CallLong checks the first
    // and this line the second.
    EXPECT_NE(CallLong(DISPID_START_SERVER, {Text("Z:/no/such/folder/orvanta-sim.exe")}), 0);
    VARIANT error = Get(L"OrvantaLastStartError");
    ASSERT_EQ(error.vt, VT_BSTR);
    EXPECT_FALSE(comvariant::FromBstr(error.bstrVal).empty());
    VariantClear(&error);
    VARIANT empty;
    VariantInit(&empty);
    VARIANT output;
    VariantInit(&output);
    // With no server running, the command reports -1 as its result and not as a failed COM call.
    EXPECT_EQ(Command("SiteScanAndConnect", empty, &output), -1);
    // The timeouts can be set without a running server as well.
    EXPECT_EQ(Invoke(DISPID_TIMEOUTS, DISPATCH_METHOD, {Long(500), Long(500), Long(500)}), S_OK);
}

TEST_F(StandInControlTest, RefusesCallsThatBreakTheContract)
{
    VARIANT output;
    VariantInit(&output);
    VARIANT empty;
    VariantInit(&empty);
    // Each row is one call and the code it must return. One row is accepted on purpose: a port
    // given as the text "60001" can be converted to a number, while "sixty" cannot.
    const struct
    {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> args;
        HRESULT hr;
        // Counted in DISPPARAMS order, from the last argument. For a command of three whose name
        // is wrong, the first argument, this is 2; for a wrong output, the last one, it is 0.
        UINT argErr = 0; // the argument named by a type mismatch
    } cases[] = {
        {"start without a path", DISPID_START_SERVER, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {"start with a number",
         DISPID_START_SERVER,
         DISPATCH_METHOD,
         {Long(1)},
         DISP_E_TYPEMISMATCH,
         0},
        {"stop with an argument",
         DISPID_STOP_SERVER,
         DISPATCH_METHOD,
         {Long(1)},
         DISP_E_BADPARAMCOUNT},
        {"command of two",
         DISPID_COMMAND,
         DISPATCH_METHOD,
         {Text("Get"), empty},
         DISP_E_BADPARAMCOUNT},
        {"command named by a number",
         DISPID_COMMAND,
         DISPATCH_METHOD,
         {Long(3), empty, Reference(&output)},
         DISP_E_TYPEMISMATCH,
         2},
        {"command with a number for input",
         DISPID_COMMAND,
         DISPATCH_METHOD,
         {Text("Get"), Long(3), Reference(&output)},
         DISP_E_TYPEMISMATCH,
         1},
        {"command with a value for output",
         DISPID_COMMAND,
         DISPATCH_METHOD,
         {Text("Get"), empty, Long(3)},
         DISP_E_TYPEMISMATCH,
         0},
        {"monitor with a word",
         DISPID_SET_MONITOR,
         DISPATCH_METHOD,
         {Text("on")},
         DISP_E_TYPEMISMATCH,
         0},
        {"port with a word",
         DISPID_PORT,
         DISPATCH_PROPERTYPUT,
         {Text("sixty")},
         DISP_E_TYPEMISMATCH,
         0},
        {"port with digits", DISPID_PORT, DISPATCH_PROPERTYPUT, {Text("60001")}, S_OK},
        {"port called", DISPID_PORT, DISPATCH_METHOD, {Long(1)}, DISP_E_MEMBERNOTFOUND},
        {"demo mode read", DISPID_DEMO_MODE, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"connected written",
         DISPID_CONNECTED,
         DISPATCH_PROPERTYPUT,
         {Long(1)},
         DISP_E_MEMBERNOTFOUND},
        {"timeouts of two",
         DISPID_TIMEOUTS,
         DISPATCH_METHOD,
         {Long(1), Long(2)},
         DISP_E_BADPARAMCOUNT},
        {"timeouts with a word",
         DISPID_TIMEOUTS,
         DISPATCH_METHOD,
         {Long(1), Text("two"), Long(3)},
         DISP_E_TYPEMISMATCH,
         1},
        {"unknown id", 77, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& c : cases)
    {
        // No call here has that many arguments, so a control that reports a mismatch without
        // naming the argument is caught.
        constexpr UINT kUntouched = 999;
        UINT argErr = kUntouched;
        VARIANT result;
        VariantInit(&result);
        // Invoke clears the strings that the row's arguments share with its copy, so a row can be
        // used once only.
        EXPECT_EQ(Invoke(c.id, c.flags, c.args, &result, &argErr), c.hr) << c.what;
        if (c.hr == DISP_E_TYPEMISMATCH)
        {
            EXPECT_EQ(argErr, c.argErr) << c.what;
        }
        VariantClear(&result);
    }
}

TEST_F(StandInControlTest, OffersItsEventAndKeepsItsState)
{
    IProvideClassInfo2* pInfo = nullptr;
    ASSERT_EQ(m_pControl->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&pInfo)),
              S_OK);
    GUID source = GUID_NULL;
    // A host asks for this id to learn which event interface to connect to; it has to be the one
    // the connection point accepts.
    EXPECT_EQ(pInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_TRUE(IsEqualIID(source, kEventIid));
    pInfo->Release();

    IConnectionPointContainer* pContainer = nullptr;
    ASSERT_EQ(m_pControl->QueryInterface(IID_IConnectionPointContainer,
                                         reinterpret_cast<void**>(&pContainer)),
              S_OK);
    IConnectionPoint* pPoint = nullptr;
    // Only the event interface itself is accepted, not the general IDispatch it is called through.
    EXPECT_EQ(pContainer->FindConnectionPoint(IID_IDispatch, &pPoint), CONNECT_E_NOCONNECTION);
    IEnumConnectionPoints* pEnum = nullptr;
    ASSERT_EQ(pContainer->EnumConnectionPoints(&pEnum), S_OK);
    IConnectionPoint* points[2] = {};
    ULONG fetched = 0;
    // Two are asked for and one exists, so the enumerator answers S_FALSE with a count of one.
    // This shows that there is no second connection point.
    EXPECT_EQ(pEnum->Next(2, points, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    IID iid = GUID_NULL;
    EXPECT_EQ(points[0]->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(IsEqualIID(iid, kEventIid));
    points[0]->Release();
    pEnum->Release();
    pContainer->Release();

    IPersistStreamInit* pPersist = nullptr;
    ASSERT_EQ(
        m_pControl->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pPersist)),
        S_OK);
    ULARGE_INTEGER size{};
    EXPECT_EQ(pPersist->GetSizeMax(&size), S_OK);
    // Load and Save below use the same 32 bytes.
    EXPECT_EQ(size.QuadPart, 32u);
    IStream* pStream = nullptr;
    // TRUE makes the stream free its memory when it is released.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &pStream), S_OK);
    Bytes state(32);
    for (std::size_t i = 0; i < state.size(); ++i)
    {
        // The bytes run from 0xA0 to 0xBF, all different, so a shifted, swapped or cut state
        // cannot compare equal.
        state[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    pStream->Write(state.data(), 32, nullptr);
    const LARGE_INTEGER start{};
    // Writing left the position at the end; Load reads from where the stream stands.
    pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(pPersist->Load(pStream), S_OK);
    IStream* pSaved = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &pSaved), S_OK);
    EXPECT_EQ(pPersist->Save(pSaved, TRUE), S_OK);
    pSaved->Seek(start, STREAM_SEEK_SET, nullptr);
    // Larger than the state, so that a control that saves more than 32 bytes is noticed: the bytes
    // read would then exceed 32 and the vectors differ.
    Bytes saved(40);
    ULONG read = 0;
    pSaved->Read(saved.data(), 40, &read);
    saved.resize(read);
    EXPECT_EQ(saved, state);
    pSaved->Release();
    pStream->Release();
    pPersist->Release();

    IOleObject* pObject = nullptr;
    ASSERT_EQ(m_pControl->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObject)), S_OK);
    DWORD status = 0;
    EXPECT_EQ(pObject->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    // Tells a container to hand over its client site before it loads the control's state.
    EXPECT_NE(status & OLEMISC_SETCLIENTSITEFIRST, 0u);
    // Tells a container that the control has no window to show while the program runs.
    EXPECT_NE(status & OLEMISC_INVISIBLEATRUNTIME, 0u);
    // No site to be active in.
    EXPECT_TRUE(
        FAILED(pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, nullptr, nullptr)));
    EXPECT_EQ(pObject->Close(OLECLOSE_NOSAVE), S_OK);
    pObject->Release();
}

// Its factory is a licensed class's: told that its licence is required, it makes a
// control only for the key that a licensed machine hands out.
TEST_F(StandInControlTest, MakesALicensedControlOnlyWithItsKey)
{
    IClassFactory2* pFactory = nullptr;
    ASSERT_EQ(CoGetClassObject(kClassId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory2,
                               reinterpret_cast<void**>(&pFactory)),
              S_OK);
    LICINFO info{};
    EXPECT_EQ(pFactory->GetLicInfo(&info), S_OK);
    EXPECT_TRUE(info.fLicVerified);
    // Fetched while the licence still counts as present, because the factory refuses to give out a
    // key once the variable below is set.
    BSTR key = nullptr;
    ASSERT_EQ(pFactory->RequestLicKey(0, &key), S_OK);

    // Changes this process's environment, which the control shares as an in-process library. The
    // factory is already in use by then, so it has to look at the variable with each call.
    SetEnvironmentVariableA("ORVANTA_CONTROL_FAULT", "licence required");
    IDispatch* pControl = nullptr;
    EXPECT_EQ(pFactory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&pControl)),
              CLASS_E_NOTLICENSED);
    // A refused creation must leave no pointer that the caller might release.
    EXPECT_EQ(pControl, nullptr);
    EXPECT_EQ(pFactory->GetLicInfo(&info), S_OK);
    EXPECT_FALSE(info.fLicVerified);
    BSTR noKey = nullptr;
    EXPECT_EQ(pFactory->RequestLicKey(0, &noKey), CLASS_E_NOTLICENSED);
    BSTR wrongKey = SysAllocString(L"no licence");
    // A key alone is not enough: its text has to be the one the factory handed out.
    EXPECT_EQ(pFactory->CreateInstanceLic(nullptr, nullptr, IID_IDispatch, wrongKey,
                                          reinterpret_cast<void**>(&pControl)),
              CLASS_E_NOTLICENSED);
    ASSERT_EQ(pFactory->CreateInstanceLic(nullptr, nullptr, IID_IDispatch, key,
                                          reinterpret_cast<void**>(&pControl)),
              S_OK);
    // Removed as soon as the licensed control exists, so that later tests can create theirs
    // without a key.
    SetEnvironmentVariableA("ORVANTA_CONTROL_FAULT", nullptr);
    auto* pName = const_cast<LPOLESTR>(L"Command");
    DISPID id = DISPID_UNKNOWN;
    // A lookup by name shows that the object made with the key is the working control.
    EXPECT_EQ(pControl->GetIDsOfNames(IID_NULL, &pName, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, DISPID_COMMAND);
    pControl->Release();
    SysFreeString(wrongKey);
    SysFreeString(key);
    pFactory->Release();
}

} // namespace
