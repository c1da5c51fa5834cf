#include "corvane/control/Vxsvc.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/scripted_server/ServerScript.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace automation;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Short bounds keep the failure cases quick; the contract's are longer.
constexpr CVxsvc::Timeouts kTestTimeouts{1500, 3000, 1500};

class VxsvcTest : public testing::Test
{
protected:
    VxsvcTest() { m_svc.SetTimeouts(kTestTimeouts); }

    std::int32_t Start(const CServerScript& script, std::uint32_t demo = 0)
    {
        m_port = CServerScript::FreePort();
        return m_driver.Start(script.Program(), m_port, demo);
    }

    std::string StartLine(std::uint32_t demo, qint64 pid) const
    {
        return "start port=" + std::to_string(m_port) + " demo=" + std::to_string(demo) +
               " pid=" + std::to_string(pid);
    }

    CVxsvc m_svc;
    CVxsvcDriver m_driver{m_svc};
    quint16 m_port = 0;
};

TEST_F(VxsvcTest, StartsTheProgramWithPortAndDemoModeAndStopsIt)
{
    const CServerScript script("");
    ASSERT_EQ(Start(script, 1), 0);
    const qint64 pid = m_svc.ServerProcessId();
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(script.WaitForLogLine(StartLine(1, pid)));
    EXPECT_TRUE(m_svc.IsConnected());

    EXPECT_EQ(m_driver.Stop(), 0);
    EXPECT_TRUE(script.WaitForLogLine("call StopServer"));
    EXPECT_TRUE(CServerScript::ProcessEnded(pid));
    EXPECT_EQ(m_svc.ServerProcessId(), 0);
    EXPECT_FALSE(m_svc.IsConnected());
    EXPECT_EQ(m_driver.Command("Echo", nullptr, nullptr), -1) << "calls fail once stopped";
}

TEST_F(VxsvcTest, CommandSendsItsPayloadAndReadsTheReply)
{
    const CServerScript script("on Command Echo\n return 0 echo\n"
                               "on Command Count\n return 3 0102\n"
                               "on Command Nothing\n return -7 -\n");
    ASSERT_EQ(Start(script), 0);

    struct Case
    {
        const char* command;
        bool bInput;
        Bytes input;
        bool bWantOutput;
        std::int32_t result;
        bool bOutputArray;
        Bytes output;
        const char* logged;
    };
    const Case cases[] = {
        {"Echo",
         true,
         {0x53, 0x31, 0x00, 0x05, 0x00, 0x00, 0x00},
         true,
         0,
         true,
         {0x53, 0x31, 0x00, 0x05, 0x00, 0x00, 0x00},
         "call Command Echo input=bytes:53310005000000 want=1"},
        {"Echo", true, {}, true, 0, true, {}, "call Command Echo input=bytes: want=1"},
        {"Count", false, {}, true, 3, true, {0x01, 0x02}, "call Command Count input=empty want=1"},
        {"Nothing", false, {}, true, -7, false, {}, "call Command Nothing input=empty want=1"},
        {"Count",
         true,
         {0xD5, 0xBE},
         false,
         3,
         false,
         {},
         "call Command Count input=bytes:d5be want=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logged);
        Bytes output{0xEE};
        bool bArray = true;
        EXPECT_EQ(m_driver.Command(c.command, c.bInput ? &c.input : nullptr,
                                   c.bWantOutput ? &output : nullptr, &bArray),
                  c.result);
        EXPECT_TRUE(script.WaitForLogLine(c.logged));
        if (c.bWantOutput)
        {
            EXPECT_EQ(bArray, c.bOutputArray);
            EXPECT_EQ(output, c.output);
        }
        else
        {
            EXPECT_EQ(output, Bytes{0xEE}) << "no output was asked for";
        }
    }
}

TEST_F(VxsvcTest, EventsDuringACallReachTheSinkInOrderBeforeItReturns)
{
    const CServerScript script("on Command DoJob\n"
                               " event SetProgress 0a000000\n"
                               " event SetStatus -\n"
                               " event Output 686900\n"
                               " return 0\n");
    ASSERT_EQ(Start(script), 0);
    m_driver.m_strFailEvent = "SetStatus";
    EXPECT_EQ(m_driver.Command("DoJob", nullptr, nullptr), 0);

    ASSERT_EQ(m_driver.m_events.size(), 3u);
    const CVxsvcDriver::Event expected[] = {
        {"SetProgress", true, {0x0a, 0, 0, 0}, true},
        {"SetStatus", false, {}, true},
        {"Output", true, {'h', 'i', 0}, true},
    };
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_driver.m_events[i].name, expected[i].name);
        EXPECT_EQ(m_driver.m_events[i].bBytes, expected[i].bBytes);
        EXPECT_EQ(m_driver.m_events[i].data, expected[i].data);
        EXPECT_TRUE(m_driver.m_events[i].bDuringCall);
    }
    // What each handler stored goes back to the server.
    EXPECT_TRUE(script.WaitForLogLine("eventresult seq=1 result=0"));
    EXPECT_TRUE(script.WaitForLogLine("eventresult seq=2 result=-1"));
    EXPECT_TRUE(script.WaitForLogLine("eventresult seq=3 result=0"));
}

TEST_F(VxsvcTest, EventsBetweenCallsReachTheSinkFromTheEventLoop)
{
    const CServerScript script("on Command LoadProject\n"
                               " return 0\n"
                               " event SetLoadResult 01000000\n"
                               " event Output 00\n");
    ASSERT_EQ(Start(script), 0);
    EXPECT_EQ(m_driver.Command("LoadProject", nullptr, nullptr), 0);
    for (const CVxsvcDriver::Event& event : m_driver.m_events)
    {
        EXPECT_TRUE(event.bDuringCall) << event.name << " came after the return";
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_driver.m_events.size() == 2; }, 5000));
    EXPECT_EQ(m_driver.m_events[0].name, "SetLoadResult");
    EXPECT_EQ(m_driver.m_events[0].data, Bytes({1, 0, 0, 0}));
    EXPECT_FALSE(m_driver.m_events[0].bDuringCall);
    EXPECT_EQ(m_driver.m_events[1].name, "Output");
    EXPECT_TRUE(script.WaitForLogLine("eventresult seq=2 result=0"));
}

// A broken call: the result is -1, the output stays empty, every later call is
// -1 without reaching a server, and the next start works again.
TEST_F(VxsvcTest, ABrokenCallFailsEveryCallUntilTheNextStart)
{
    struct Case
    {
        const char* name;
        const char* actions;
    };
    const Case cases[] = {
        {"server dies in the call", " die\n"},
        {"server never answers", " silent\n"},
        // Frames: length, kind, body (a return: sequence, result, variant).
        {"frame length 0", " raw 00000000\n"},
        {"frame length out of bounds", " raw ffffff7f"
                                       "02\n"},
        {"blob longer than its frame", " raw 0e000000"
                                       "02"
                                       "01000000"
                                       "00000000"
                                       "01"
                                       "ff000000\n"},
        {"bytes left over in a frame", " raw 0b000000"
                                       "02"
                                       "01000000"
                                       "00000000"
                                       "00"
                                       "ff\n"},
        {"event name without its zero byte", " raw 08000000"
                                             "03"
                                             "01000000"
                                             "414243\n"},
        {"frame of an unknown kind", " raw 05000000"
                                     "09"
                                     "01000000\n"},
        {"variant tag unknown", " raw 0a000000"
                                "02"
                                "01000000"
                                "00000000"
                                "07\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CServerScript script(std::string("on Command Broken\n") + c.actions);
        ASSERT_EQ(Start(script), 0);
        const qint64 pid = m_svc.ServerProcessId();

        Bytes output{0xEE};
        bool bArray = true;
        EXPECT_EQ(m_driver.Command("Broken", nullptr, &output, &bArray), -1);
        EXPECT_FALSE(bArray);
        EXPECT_TRUE(output.empty());
        EXPECT_FALSE(m_svc.IsConnected());
        EXPECT_EQ(m_driver.Command("Fine", nullptr, nullptr), -1);

        EXPECT_EQ(m_driver.Stop(), 0);
        EXPECT_TRUE(CServerScript::ProcessEnded(pid));
        for (const std::string& line : script.LogLines())
        {
            EXPECT_EQ(line.find("Fine"), std::string::npos) << "a call after the failure was sent";
        }

        ASSERT_EQ(Start(script), 0);
        EXPECT_EQ(m_driver.Command("Fine", nullptr, nullptr), 0);
        EXPECT_EQ(m_driver.Stop(), 0);
    }
}

TEST_F(VxsvcTest, AStartThatCannotConnectFailsAndLeavesNoProcess)
{
    const CServerScript notExecutable("");
    QFile::setPermissions(QString::fromStdString(notExecutable.Program()),
                          QFile::ReadOwner | QFile::WriteOwner);
    const CServerScript exitsAtOnce("startup exit 3\n");
    const CServerScript neverListens("startup nolisten\n");
    struct Case
    {
        const char* name;
        std::string program;
        const CServerScript* pScript; // whose log names the process, if one ran
    };
    const Case cases[] = {
        {"missing program", notExecutable.Folder() + "/no-such-server", nullptr},
        {"not executable", notExecutable.Program(), nullptr},
        {"exits at once", exitsAtOnce.Program(), &exitsAtOnce},
        {"never listens", neverListens.Program(), &neverListens},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_port = CServerScript::FreePort();
        EXPECT_EQ(m_driver.Start(c.program, m_port), -1);
        EXPECT_EQ(m_svc.ServerProcessId(), 0);
        EXPECT_FALSE(m_svc.IsConnected());
        if (c.pScript != nullptr)
        {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return c.pScript->StartedPid(m_port, 0) != 0; }, 5000));
            EXPECT_TRUE(CServerScript::WaitForProcessEnd(c.pScript->StartedPid(m_port, 0)));
        }
        EXPECT_EQ(m_driver.Command("Any", nullptr, nullptr), -1);
    }
}

TEST_F(VxsvcTest, ConnectRetriesUntilTheServerListens)
{
    const CServerScript script("startup delay 400\n");
    EXPECT_EQ(Start(script), 0);
    EXPECT_TRUE(m_svc.IsConnected());
    EXPECT_EQ(m_driver.Command("Any", nullptr, nullptr), 0);
}

TEST_F(VxsvcTest, AServerThatIgnoresStopServerIsEnded)
{
    const CServerScript script("startup linger\non StopServer\n return 0\n");
    ASSERT_EQ(Start(script), 0);
    const qint64 pid = m_svc.ServerProcessId();
    EXPECT_EQ(m_driver.Stop(), 0);
    EXPECT_TRUE(script.WaitForLogLine("call StopServer"));
    EXPECT_TRUE(CServerScript::ProcessEnded(pid));
}

TEST_F(VxsvcTest, DestroyingTheControlStopsItsServer)
{
    const CServerScript script("");
    qint64 pid = 0;
    {
        CVxsvc svc;
        CVxsvcDriver driver(svc);
        ASSERT_EQ(driver.Start(script.Program(), CServerScript::FreePort()), 0);
        pid = svc.ServerProcessId();
    }
    EXPECT_TRUE(script.WaitForLogLine("call StopServer"));
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
}

TEST(VxsvcOwner, TheServerEndsWhenItsClientIsKilled)
{
    const CServerScript script("startup linger\n");
    QProcess owner;
    owner.start(SERVER_OWNER_PATH, {QString::fromStdString(script.Program()),
                                    QString::number(CServerScript::FreePort())});
    ASSERT_TRUE(owner.waitForReadyRead(10000));
    const qint64 pid = owner.readLine().trimmed().toLongLong();
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(CServerScript::ProcessEnded(pid));
    owner.kill();
    owner.waitForFinished();
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
}

TEST_F(VxsvcTest, GenericDispatchChecksIdsAndArgumentKinds)
{
    Variant i4;
    i4.vt = VT_I4;
    i4.lVal = 1;
    Variant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString("x");
    const Variant empty{};
    struct Case
    {
        const char* name;
        std::int32_t dispId;
        std::vector<Variant> args;
        ResultCode code;
    };
    const Case cases[] = {
        {"unknown id", 9, {}, RESULT_MEMBER_NOT_FOUND},
        {"StartServer with a long", vxsvc::DISPID_StartServer, {i4}, RESULT_TYPE_MISMATCH},
        {"StartServer without its path", vxsvc::DISPID_StartServer, {}, RESULT_BAD_PARAM_COUNT},
        {"StopServer with an argument", vxsvc::DISPID_StopServer, {i4}, RESULT_BAD_PARAM_COUNT},
        {"SetMonitor with a text", vxsvc::DISPID_SetMonitor, {text}, RESULT_TYPE_MISMATCH},
        {"Command with a long as name",
         vxsvc::DISPID_Command,
         {i4, empty, empty},
         RESULT_TYPE_MISMATCH},
        {"Command with a long as output",
         vxsvc::DISPID_Command,
         {text, empty, i4},
         RESULT_TYPE_MISMATCH},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Variant result;
        EXPECT_EQ(m_svc.InvokeHelper(c.dispId, c.args, &result), c.code);
        EXPECT_EQ(result.vt, VT_EMPTY);
    }
    EXPECT_EQ(m_svc.SetProperty(vxsvc::DISPID_Port, i4), RESULT_TYPE_MISMATCH);
    EXPECT_EQ(m_svc.SetProperty(vxsvc::DISPID_Command, i4), RESULT_MEMBER_NOT_FOUND);
    VariantClear(&text);
}

TEST_F(VxsvcTest, GenericDispatchMakesTheCalls)
{
    const CServerScript script("on Command Echo\n return 5 echo\n");
    ASSERT_EQ(Start(script), 0);

    Variant on;
    on.vt = VT_I4;
    on.lVal = 1;
    Variant result;
    EXPECT_EQ(m_svc.InvokeHelper(vxsvc::DISPID_SetMonitor, {&on, 1}, &result), RESULT_OK);
    EXPECT_EQ(result.vt, VT_EMPTY) << "SetMonitor has no result";
    EXPECT_TRUE(script.WaitForLogLine("call SetMonitor on=1"));

    Variant name;
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString("Echo");
    CVxsvcDriver helper(m_svc);
    Variant input;
    const SafeArrayBound bound{2, 0};
    input.parray = SafeArrayCreate(VT_UI1, 1, &bound);
    input.parray->pvData[0] = 0x61;
    input.vt = VT_BYTE_ARRAY;
    Variant output;
    Variant outputRef;
    outputRef.vt = VT_BYREF | VT_VARIANT;
    outputRef.pvarVal = &output;
    const Variant args[] = {name, input, outputRef};
    EXPECT_EQ(m_svc.InvokeHelper(vxsvc::DISPID_Command, args, &result), RESULT_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 5);
    ASSERT_EQ(output.vt, VT_BYTE_ARRAY);
    EXPECT_EQ(Bytes(output.parray->pvData, output.parray->pvData + output.parray->cElements),
              Bytes({0x61, 0x00}));

    // Only empty and byte-array inputs travel; a text is not sent.
    EXPECT_EQ(m_svc.Command("Echo", name, nullptr), -1);
    EXPECT_TRUE(m_svc.IsConnected());
    for (Variant* v : {&name, &input, &output})
    {
        VariantClear(v);
    }
}

} // namespace
