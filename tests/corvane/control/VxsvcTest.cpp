/*
 * Checks CVxsvc, which starts a server program, connects to it on a port, sends calls and hands
 * events to a sink, against servers that follow a small script. A script text says how the server
 * starts up and what it does on a command; the server logs what it receives, and the tests compare
 * that log with the results and events that the driver records. Many checks depend on order: a
 * fatal check guards an index, a process id is read before the stop, and a log is read before a
 * second start adds to it. Events outside a call arrive only while the event loop runs, hence the
 * waits that run it.
 */
#include "corvane/control/Vxsvc.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace automation;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The index that a "flood" event carries.
std::uint32_t FloodIndex(const CVxsvcDriver::Event& event)
{
    // The lowest byte comes first: 02 01 00 00 gives 2 + 1 * 256 = 258. Bytes that are missing
    // count as zero, so short data does not read past its end.
    std::uint32_t index = 0;
    for (std::size_t i = 0; i < 4 && i < event.data.size(); ++i)
    {
        index |= std::uint32_t(event.data[i]) << (8 * i);
    }
    return index;
}

// A starter beside the scripted server's that runs it with the arguments it gets,
// the way `run` says; its path.
std::string Starter(const CServerScript& script, const char* name, CServerScript::Run run)
{
    const std::string path = script.Folder() + "/" + name + CServerScript::kStarterSuffix;
    // The program's path is quoted because the starter is a command script, in which a space would
    // split it.
    CServerScript::WriteStarter(path, CServerScript::Quoted(script.Program()), run);
    return path;
}

// Short bounds keep the failure cases quick; the contract's are longer.
constexpr CVxsvc::Timeouts kTestTimeouts{1500, 3000, 1500};

// Holds the control, the driver that calls it and records its events, and the port of the latest
// start, by which the script's log tells one start from another.
class VxsvcTest : public testing::Test
{
protected:
    // The bounds are those for a call, for connecting and for stopping, in this order: 1500, 3000
    // and 1500 ms. They are set before any server is started.
    VxsvcTest() { m_svc.SetTimeouts(kTestTimeouts); }

    std::int32_t Start(const CServerScript& script, std::uint32_t demo = 0)
    {
        // Takes a new port for each start, so a test can start twice without waiting for the old
        // port to become free.
        m_port = CServerScript::FreePort();
        return m_driver.Start(script.Program(), m_port, demo);
    }

    // A start of `program` fails for `reason`, and leaves no process: not the one
    // that `pScript`'s log names, when one ran.
    void ExpectFailedStart(const std::string& program, const CServerScript* pScript,
                           const char* reason)
    {
        m_port = CServerScript::FreePort();
        EXPECT_EQ(m_driver.Start(program, m_port), -1);
        EXPECT_THAT(m_svc.LastStartError(), testing::HasSubstr(reason));
        EXPECT_EQ(m_svc.ServerProcessId(), 0);
        EXPECT_FALSE(m_svc.IsConnected());
        if (pScript != nullptr)
        {
            // The process may write its log line later than the start gives up, so its id is
            // waited for before its end is checked.
            ASSERT_TRUE(QTest::qWaitFor([&] { return pScript->StartedPid(m_port, 0) != 0; }, 5000));
            EXPECT_TRUE(CServerScript::WaitForProcessEnd(pScript->StartedPid(m_port, 0)));
        }
        // A failed start leaves the control as if stopped: calls fail at once and reach nothing.
        EXPECT_EQ(m_driver.Command("Any", nullptr, nullptr), -1);
    }

    // The line that the scripted server logs when it comes up, such as "start port=5000 demo=1
    // pid=42". It uses the port of the latest Start.
    std::string StartLine(std::uint32_t demo, qint64 pid) const
    {
        return "start port=" + std::to_string(m_port) + " demo=" + std::to_string(demo) +
               " pid=" + std::to_string(pid);
    }

    CVxsvc m_svc;
    // The driver refers to the control, so it is declared after it and destroyed before it.
    CVxsvcDriver m_driver{m_svc};
    quint16 m_port = 0;
};

TEST_F(VxsvcTest, StartsTheProgramWithPortAndDemoModeAndStopsIt)
{
    const CServerScript script("");
    ASSERT_EQ(Start(script, 1), 0);
    // Read now, because the control reports 0 after the stop.
    const qint64 pid = m_svc.ServerProcessId();
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(script.WaitForLogLine(StartLine(1, pid)));
    EXPECT_TRUE(m_svc.IsConnected());

    EXPECT_EQ(m_driver.Stop(), 0);
    EXPECT_TRUE(script.WaitForLogLine("call StopServer"));
    // Checked without waiting: Stop must not return before the process has ended.
    EXPECT_TRUE(CServerScript::ProcessEnded(pid));
    EXPECT_EQ(m_svc.ServerProcessId(), 0);
    EXPECT_FALSE(m_svc.IsConnected());
    EXPECT_EQ(m_driver.Command("Echo", nullptr, nullptr), -1) << "calls fail once stopped";
}

TEST_F(VxsvcTest, CommandSendsItsPayloadAndReadsTheReply)
{
    // Three replies: the input sent back, a fixed result with two bytes, and a negative result
    // with no array, which the script writes as "-".
    const CServerScript script("on Command Echo\n return 0 echo\n"
                               "on Command Count\n return 3 0102\n"
                               "on Command Nothing\n return -7 -\n");
    ASSERT_EQ(Start(script), 0);

    // Both directions tell "none" from "an array of no bytes": bInput false is logged as "empty",
    // an empty input as "bytes:"; bOutputArray says whether the reply was an array at all.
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
        // The marker byte and the true flag are values that the call must overwrite, so an output
        // left untouched cannot pass for an empty one.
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
            // The server's reply carries 01 02 here as well, but a caller that passes no output
            // must not have it written anywhere.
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
    // Lets the handler of the second event report a failure. The events after it and the call's
    // own result must not be affected.
    m_driver.m_strFailEvent = "SetStatus";
    EXPECT_EQ(m_driver.Command("DoJob", nullptr, nullptr), 0);

    // Fatal, because the loop below indexes three events.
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
    // The failing handler's -1 goes back under its own sequence number, between two results of 0.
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
    // An event already recorded here would have to be one handed on during the call. As the first
    // event is later shown to have come outside it, none may have arrived before the return.
    for (const CVxsvcDriver::Event& event : m_driver.m_events)
    {
        EXPECT_TRUE(event.bDuringCall) << event.name << " came after the return";
    }
    // Runs the event loop, without which events that follow a return would stay queued.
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
    // The length is four bytes, lowest first, and counts what follows it. In the blob case 0e is
    // 14: one for the kind, four each for sequence and result, one for the tag and four for the
    // blob's length, so no byte is left for the 255 it announces. With 0b, or 11, and an empty
    // variant, 10 bytes are used and one is left over. The event's 08 is kind, sequence and three
    // letters with no zero.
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

        // Set to values that a failed call has to change: the output must come back empty and the
        // flag false.
        Bytes output{0xEE};
        bool bArray = true;
        EXPECT_EQ(m_driver.Command("Broken", nullptr, &output, &bArray), -1);
        EXPECT_FALSE(bArray);
        EXPECT_TRUE(output.empty());
        EXPECT_FALSE(m_svc.IsConnected());
        EXPECT_EQ(m_driver.Command("Fine", nullptr, nullptr), -1);

        // Stopping works after a broken connection too, and gives 0 although the server could not
        // be asked in order.
        EXPECT_EQ(m_driver.Stop(), 0);
        EXPECT_TRUE(CServerScript::ProcessEnded(pid));
        // The log is read before the second start, which uses the same script and does send
        // "Fine".
        for (const std::string& line : script.LogLines())
        {
            EXPECT_EQ(line.find("Fine"), std::string::npos) << "a call after the failure was sent";
        }

        // The same control is used again, so nothing of the broken connection may be carried over.
        // A command that the script does not name is answered with 0.
        ASSERT_EQ(Start(script), 0);
        EXPECT_EQ(m_driver.Command("Fine", nullptr, nullptr), 0);
        EXPECT_EQ(m_driver.Stop(), 0);
    }
}

TEST_F(VxsvcTest, AStartThatCannotConnectFailsAndLeavesNoProcess)
{
    // Both scripts live outside the table, as its rows keep pointers to them.
    const CServerScript exitsAtOnce("startup exit 3\n");
    const CServerScript neverListens("startup nolisten\n");
    struct Case
    {
        const char* name;
        std::string program;
        const CServerScript* pScript; // whose log names the process, if one ran
        const char* reason;
    };
    // The reasons are pieces of the control's message. The last one is the wording between the
    // time limit and the port number, so neither has to be known here.
    const Case cases[] = {
        {"missing program", exitsAtOnce.Folder() + "/no-such-server", nullptr,
         "服务器程序无法执行："},
        {"exits at once", exitsAtOnce.Program(), &exitsAtOnce, "在接受连接之前已退出，退出码为3。"},
        {"never listens", neverListens.Program(), &neverListens, "毫秒内没有在端口"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectFailedStart(c.program, c.pScript, c.reason);
    }
}

TEST_F(VxsvcTest, AProgramThatMayNotBeRunFailsToStart)
{
    const CServerScript notExecutable("");
    // Where the right to execute cannot be taken away, the case cannot be set up and the test is
    // skipped.
    if (!CServerScript::TakeExecuteRight(notExecutable.Program()))
    {
        GTEST_SKIP() << kNoExecuteRight;
    }
    ExpectFailedStart(notExecutable.Program(), nullptr, "服务器程序无法执行：");
}

TEST_F(VxsvcTest, ConnectRetriesUntilTheServerListens)
{
    // The server listens after 400 ms, well inside the 3000 ms allowed for connecting, so the
    // first attempts may fail but the start must not.
    const CServerScript script("startup delay 400\n");
    EXPECT_EQ(Start(script), 0);
    EXPECT_TRUE(m_svc.IsConnected());
    EXPECT_EQ(m_driver.Command("Any", nullptr, nullptr), 0);
}

TEST_F(VxsvcTest, AServerThatIgnoresStopServerIsEnded)
{
    // The server answers the stop with 0 and yet keeps running, so the control has to end the
    // process itself.
    const CServerScript script("startup linger\non StopServer\n return 0\n");
    ASSERT_EQ(Start(script), 0);
    const qint64 pid = m_svc.ServerProcessId();
    EXPECT_EQ(m_driver.Stop(), 0);
    EXPECT_TRUE(script.WaitForLogLine("call StopServer"));
    // The process has ended by the time Stop returns, as in the ordinary stop, although it did not
    // leave by itself.
    EXPECT_TRUE(CServerScript::ProcessEnded(pid));
}

TEST_F(VxsvcTest, DestroyingTheControlStopsItsServer)
{
    const CServerScript script("");
    // Declared outside the block, as the id is needed after the control is gone.
    qint64 pid = 0;
    {
        // No Stop is called: leaving the block runs the control's destructor, which has to send
        // StopServer and end the process.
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
    // The owner prints 0 when its start failed; going on with that would check no process at all.
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(CServerScript::ProcessEnded(pid));
    // A killed process runs no destructors, so StopServer is not sent and the server's end has to
    // come about in another way.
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
    // No server is started in this test, so the codes have to come from checking the id, the
    // number of arguments and their kinds before a connection is needed.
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
        // A refused call leaves the result empty, so a caller cannot take an old value for an
        // answer.
        EXPECT_EQ(result.vt, VT_EMPTY);
    }
    // The port is an unsigned long, VT_UI4; a signed long is refused although its value 1 would
    // fit.
    EXPECT_EQ(m_svc.SetProperty(vxsvc::DISPID_Port, i4), RESULT_TYPE_MISMATCH);
    // Command is a method, so as a property it counts as an unknown member and not as one of the
    // wrong type.
    EXPECT_EQ(m_svc.SetProperty(vxsvc::DISPID_Command, i4), RESULT_MEMBER_NOT_FOUND);
    // The string is given back only here, because rows of the table use it until the loop is done.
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
    // A byte array of two elements counted from 0. The first is set to 0x61 and the second stays
    // zero, so the echo has to bring back 61 00.
    input.parray = SafeArrayCreate(VT_UI1, 1, &bound);
    input.parray->pvData[0] = 0x61;
    input.vt = VT_BYTE_ARRAY;
    Variant output;
    Variant outputRef;
    // The output argument is a reference: the call writes its array into `output`, which has to
    // live until the call is over.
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
    // The text input is turned down before anything is sent, so unlike a call that fails on the
    // way it leaves the connection up.
    EXPECT_TRUE(m_svc.IsConnected());
    // `outputRef` is left out, since it only points to `output` and clearing both would touch the
    // same array twice.
    for (Variant* v : {&name, &input, &output})
    {
        VariantClear(v);
    }
}

// The call limit bounds the wait for the server: a handler that keeps the
// caller busy for longer (a message box left open) still gets the reply.
TEST_F(VxsvcTest, AHandlerSlowerThanTheCallLimitStillGetsTheReply)
{
    constexpr int kCallMs = 1000;
    // Changes the call limit alone; the bounds for connecting and stopping stay those of the
    // fixture.
    m_svc.SetTimeouts({kCallMs, kTestTimeouts.connectMs, kTestTimeouts.stopMs});
    // The reply comes apart from the event, while the handler runs.
    const CServerScript script("on Command Slow\n event Output 00\n pause 300\n return 4 0102\n");
    ASSERT_EQ(Start(script), 0);
    bool bReplySent = false;
    qint64 handlerMs = 0;
    // The handler lasts over 2000 ms, twice the call limit, while the server sends its return
    // about 300 ms after the event. Command must then give 4 and the bytes 01 02, since the
    // handler's time does not count as waiting for the server.
    m_driver.m_onEvent = [&](const CVxsvcDriver::Event&)
    {
        QElapsedTimer open;
        open.start();
        // Runs the event loop, as a message box does, until the reply is on its
        // way and the handler has outlasted the limit.
        bReplySent = QTest::qWaitFor(
            [&] { return open.elapsed() > 2 * kCallMs && script.HasLogLine("sent return seq=1"); },
            20000);
        handlerMs = open.elapsed();
    };
    Bytes output;
    EXPECT_EQ(m_driver.Command("Slow", nullptr, &output), 4);
    // Without the reply having been sent while the handler ran, the results above would say
    // nothing about this case.
    ASSERT_TRUE(bReplySent);
    EXPECT_GT(handlerMs, 2 * kCallMs);
    EXPECT_EQ(output, Bytes({1, 2}));
    EXPECT_TRUE(m_svc.IsConnected());
    // A further call shows that the late reply was taken by its own call and left nothing behind
    // for the next.
    EXPECT_EQ(m_driver.Command("Later", nullptr, nullptr), 0);
}

TEST_F(VxsvcTest, StopServerGivesTheServersOwnResult)
{
    struct Case
    {
        const char* name;
        const char* script;
        std::int32_t result;
        bool bStillRunning;
    };
    // A result other than 0 means that the server declined and keeps running, still connected. A
    // server that does not answer is ended once the stop limit has passed, and this counts as a
    // stop with 0.
    const Case cases[] = {
        {"stops", "", 0, false},
        {"declines", "on StopServer\n return 7\n", 7, true},
        {"fails", "on StopServer\n return -2\n", -2, true},
        {"never answers", "on StopServer\n silent\n", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CServerScript script(c.script);
        ASSERT_EQ(Start(script), 0);
        const qint64 pid = m_svc.ServerProcessId();
        EXPECT_EQ(m_driver.Stop(), c.result);
        EXPECT_TRUE(script.WaitForLogLine("call StopServer"));
        EXPECT_EQ(m_svc.IsConnected(), c.bStillRunning);
        EXPECT_EQ(CServerScript::ProcessEnded(pid), !c.bStillRunning);
        if (c.bStillRunning)
        {
            // After a declined stop the control still owns the same process and can go on calling
            // it.
            EXPECT_EQ(m_svc.ServerProcessId(), pid);
            EXPECT_EQ(m_driver.Command("StillThere", nullptr, nullptr), 0);
            // The next start ends the server that declined.
            const CServerScript next("");
            // Starting again on the same control replaces the old server. The next one is started
            // with an empty script and so stops when asked.
            ASSERT_EQ(Start(next), 0);
            EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
        }
        // In the cases where the server has already ended this is a stop with nothing to stop,
        // which gives 0.
        EXPECT_EQ(m_driver.Stop(), 0);
    }
    EXPECT_EQ(m_driver.Stop(), 0) << "no server runs";
}

TEST_F(VxsvcTest, ADeclinedStopDoesNotKeepTheServerPastTheControl)
{
    const CServerScript script("on StopServer\n return 7\n");
    qint64 pid = 0;
    {
        // A control of its own, whose destructor runs at the end of the block. The 7 that the
        // server gives to StopServer must not stop the destructor from ending the process.
        CVxsvc svc;
        svc.SetTimeouts(kTestTimeouts);
        CVxsvcDriver driver(svc);
        ASSERT_EQ(driver.Start(script.Program(), CServerScript::FreePort()), 0);
        pid = svc.ServerProcessId();
    }
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
}

// Another program listening on the port is not taken for the server.
TEST_F(VxsvcTest, AStartSucceedsOnlyWithTheProgramItStarted)
{
    struct Case
    {
        const char* name;
        const char* script;
        const char* reason;
    };
    // The started program does not listen in either case, while another one does. The message has
    // to tell whether the program exited or still runs without holding the port.
    const Case cases[] = {
        {"program exits at once", "startup exit 0\n", "在接受连接之前已退出，退出码为0。端口"},
        {"program never listens", "startup nolisten\n", "上监听的是另一个程序，而不是"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTcpServer other;
        m_port = CServerScript::FreePort();
        ASSERT_TRUE(other.listen(QHostAddress(QHostAddress::LocalHost), m_port));
        const CServerScript script(c.script);
        // Calls the driver directly, because the fixture's Start would take a new port and miss
        // the one that is occupied.
        EXPECT_EQ(m_driver.Start(script.Program(), m_port), -1);
        EXPECT_THAT(m_svc.LastStartError(), testing::HasSubstr(c.reason));
        EXPECT_FALSE(m_svc.IsConnected());
        EXPECT_EQ(m_svc.ServerProcessId(), 0);
        // A wait of 0 ms looks for a connection that is already pending: the control must find out
        // who listens without connecting to the wrong program.
        EXPECT_FALSE(other.waitForNewConnection(0)) << "the other program was reached";
    }
}

TEST_F(VxsvcTest, AServerRunByTheStartedProgramCounts)
{
    const CServerScript script("");
    // A launcher that runs the server as its child instead of becoming it.
    const std::string launcher = Starter(script, "launcher", CServerScript::Run::AsChild);
    m_port = CServerScript::FreePort();
    ASSERT_EQ(m_driver.Start(launcher, m_port), 0) << m_svc.LastStartError();
    EXPECT_EQ(m_driver.Command("Any", nullptr, nullptr), 0);
    // The log gives the server's own id and the control another one, which shows that the launcher
    // did run the server as a separate process.
    EXPECT_NE(script.StartedPid(m_port, 0), m_svc.ServerProcessId());
    EXPECT_EQ(m_driver.Stop(), 0);
}

TEST_F(VxsvcTest, AStartThatTimesOutEndsWhatAWrapperStarted)
{
    const CServerScript script("startup nolisten\n");
    // A wrapper that runs the server as its child and waits for it.
    const std::string wrapper = Starter(script, "wrapper", CServerScript::Run::InBackground);
    m_port = CServerScript::FreePort();
    // Fails after the 3000 ms for connecting. Ending the wrapper alone would leave its child
    // running, so the child's id is taken from the log and its end checked.
    EXPECT_EQ(m_driver.Start(wrapper, m_port), -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.StartedPid(m_port, 0) != 0; }, 5000));
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(script.StartedPid(m_port, 0)));
}

// A handler that makes a call: the events that come meanwhile wait until it
// returns, in order, and are never handed on inside it.
TEST_F(VxsvcTest, EventsDuringACallFromAHandlerWaitForTheHandler)
{
    // Inner's event is sent before Inner's return, so it arrives while the handler of First still
    // waits for that return.
    const CServerScript script("on Command Outer\n event First 01\n event Second 02\n return 0\n"
                               "on Command Inner\n event Third 03\n return 5\n");
    ASSERT_EQ(Start(script), 0);
    std::int32_t inner = 0;
    std::size_t eventsBeforeInner = 0;
    std::size_t eventsAfterInner = 0;
    m_driver.m_onEvent = [&](const CVxsvcDriver::Event& event)
    {
        // Only First makes the inner call; doing it for Third as well would start another Inner
        // and so another Third.
        if (event.name == "First")
        {
            eventsBeforeInner = m_driver.m_events.size();
            // The inner call gets its own result, 5, although Second and Third are waiting. The
            // count of events is 1 before it and must still be 1 after it.
            inner = m_driver.Command("Inner", nullptr, nullptr);
            eventsAfterInner = m_driver.m_events.size();
        }
    };
    EXPECT_EQ(m_driver.Command("Outer", nullptr, nullptr), 0);
    EXPECT_EQ(inner, 5);
    EXPECT_EQ(eventsAfterInner, eventsBeforeInner) << "an event was handed on inside a handler";
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_driver.m_events.size() == 3; }, 5000));
    const char* const order[] = {"First", "Second", "Third"};
    // Second is handed on once First's handler is done but before Outer returns. Third comes
    // later, from the event loop, and so outside any call.
    const bool duringOuter[] = {true, true, false};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_driver.m_events[i].name, order[i]);
        EXPECT_EQ(m_driver.m_events[i].bDuringCall, duringOuter[i]);
    }
    // The greatest number of handlers that were active at once.
    EXPECT_EQ(m_driver.m_nMaxDepth, 1);
    EXPECT_TRUE(script.WaitForLogLine("eventresult seq=3 result=0"));
}

TEST_F(VxsvcTest, AFloodOfEventsWithoutAnswersDoesNotNestHandlers)
{
    constexpr int kEvents = 20000;
    // A short call limit, as both commands are left unanswered and the test has to wait for it to
    // run out.
    m_svc.SetTimeouts({500, kTestTimeouts.connectMs, kTestTimeouts.stopMs});
    const CServerScript script("on Command Flood\n flood " + std::to_string(kEvents) +
                               " Output\n silent\n"
                               "on Command Inner\n silent\n");
    ASSERT_EQ(Start(script), 0);
    int innerCalls = 0;
    m_driver.m_onEvent = [&](const CVxsvcDriver::Event&)
    {
        ++innerCalls;
        // The first inner call waits out the limit and the server is given up. Those made by later
        // handlers then fail at once, so thousands of events do not cost 500 ms each.
        m_driver.Command("Inner", nullptr, nullptr);
    };
    EXPECT_EQ(m_driver.Command("Flood", nullptr, nullptr), -1);
    EXPECT_EQ(m_driver.m_nMaxDepth, 1);
    EXPECT_FALSE(m_svc.IsConnected());
    // What arrived before the server was given up is handed on, in order.
    ASSERT_FALSE(m_driver.m_events.empty());
    // The index must equal the position, so no event is lost, doubled or moved among those handed
    // on. Their number may be below 20000, depending on what had arrived.
    for (std::size_t i = 0; i < m_driver.m_events.size(); ++i)
    {
        ASSERT_EQ(FloodIndex(m_driver.m_events[i]), i);
    }
    // One inner call for each event recorded: the handler ran for all of them, also after the
    // connection was gone.
    EXPECT_EQ(innerCalls, static_cast<int>(m_driver.m_events.size()));
}

// Events queued behind a return reach the sink from the event loop in order, in
// slices between which the loop runs.
TEST_F(VxsvcTest, EventsBehindAReturnLetTheEventLoopRun)
{
    constexpr std::size_t kEvents = 50000;
    const std::string sent = "sent flood " + std::to_string(kEvents);
    const CServerScript flood("on Command Go\n event Hold 00\n return 0\n flood " +
                              std::to_string(kEvents) + " Output\n");
    ASSERT_EQ(Start(flood), 0);
    // The handler holds the call, without running the event loop, until all
    // events are here: they are then read and queued at once.
    m_driver.m_onEvent = [&](const CVxsvcDriver::Event& event)
    {
        // The deadline keeps the test from hanging when the flood is never logged as sent; the
        // check after the call then fails.
        const QDeadlineTimer deadline(30000);
        while (event.name == "Hold" && !flood.HasLogLine(sent) && !deadline.hasExpired())
        {
            QThread::yieldCurrentThread();
        }
    };
    EXPECT_EQ(m_driver.Command("Go", nullptr, nullptr), 0);
    ASSERT_TRUE(flood.HasLogLine(sent));
    // Starts with the number of events handed on by the time the call returned, so the first slice
    // is measured too.
    std::vector<std::size_t> seenAtTicks{m_driver.m_events.size()};
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { seenAtTicks.push_back(m_driver.m_events.size()); });
    // A timer of 0 ms fires whenever the event loop gets to run, and each tick notes how many
    // events have been seen by then.
    tick.start(0);
    // One more than the flood, for the Hold event that came first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_driver.m_events.size() == kEvents + 1; }, 60000));
    tick.stop();
    // Far more events than a slice takes arrive in one read.
    constexpr std::size_t kMostBetweenTicks = 5000;
    // Closes the last gap; events handed on after the final tick would otherwise not be measured.
    seenAtTicks.push_back(m_driver.m_events.size());
    for (std::size_t i = 1; i < seenAtTicks.size(); ++i)
    {
        // Counts of 1, 1001 and 2001 give steps of 1000 and pass. Counts of 1 and 50001 give one
        // step of 50000, a loop that was held up throughout, and fail.
        ASSERT_LE(seenAtTicks[i] - seenAtTicks[i - 1], kMostBetweenTicks)
            << "the event loop did not run for " << seenAtTicks[i] - seenAtTicks[i - 1]
            << " events";
    }
    for (std::size_t i = 0; i < kEvents; ++i)
    {
        // Position 0 is Hold, so flood event 0 stands at position 1.
        const CVxsvcDriver::Event& event = m_driver.m_events[i + 1];
        ASSERT_EQ(FloodIndex(event), i);
        ASSERT_FALSE(event.bDuringCall);
    }
}

} // namespace
