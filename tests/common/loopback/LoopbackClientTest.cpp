#include "common/loopback/LoopbackClient.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

struct Event
{
    std::string name;
    Bytes data;
};

Bytes BytesOf(const CLoopbackClient::Data& data)
{
    if (!data)
    {
        return {};
    }
    return Bytes(data->begin(), data->end());
}

// The loopback client on its own, recording the events it hands on.
class LoopbackControlTest : public testing::Test
{
protected:
    LoopbackControlTest()
    {
        m_control.SetEventSink(
            [this](const std::string& strName, const CLoopbackClient::Data& data)
            {
                m_events.push_back({strName, BytesOf(data)});
                return 0;
            });
    }

    std::int32_t Start(const std::string& program, std::uint32_t demo = 0)
    {
        m_port = CServerScript::FreePort();
        m_control.PutPort(m_port);
        m_control.PutDemoMode(demo);
        return m_control.StartServer(program);
    }

    std::int32_t Command(const char* pszName, const Bytes& input, Bytes& output)
    {
        const CLoopbackClient::Data in = QByteArray(reinterpret_cast<const char*>(input.data()),
                                                    static_cast<qsizetype>(input.size()));
        CLoopbackClient::Data out;
        const std::int32_t result = m_control.Command(pszName, in, &out);
        output = BytesOf(out);
        return result;
    }

    // Whether the scripted server started with `demo` is asked to stop and ends.
    bool StopsAndEnds(const CServerScript& script, std::uint32_t demo)
    {
        const qint64 pid = script.StartedPid(m_port, static_cast<int>(demo));
        return pid != 0 && m_control.StopServer() == 0 && script.HasLogLine("call StopServer") &&
               CServerScript::WaitForProcessEnd(pid);
    }

    CLoopbackClient m_control;
    quint16 m_port = 0;
    std::vector<Event> m_events;
};

TEST_F(LoopbackControlTest, TheSimulatedServerAnswersACommandAndSendsEvents)
{
    ASSERT_EQ(Start(ORVANTA_SIM_PATH, 1), 0) << m_control.LastStartError();
    const qint64 pid = m_control.ServerProcessId();
    Bytes reply;
    EXPECT_EQ(Command("SiteScanAndConnect", {'D', 'e', 'm', 'o', '0', '3', 0}, reply), 1);
    EXPECT_FALSE(reply.empty());
    // The monitor's first line comes behind the return, through the event loop.
    m_control.SetMonitor(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_events.empty(); }, 5000));
    EXPECT_EQ(m_events.front().name, "Output");
    EXPECT_FALSE(m_events.front().data.empty());
    EXPECT_EQ(m_control.StopServer(), 0);
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
}

TEST_F(LoopbackControlTest, TheScriptedServerGetsThePayloadAndSendsTheReplyAndAnEvent)
{
    const CServerScript script("on Command Echo\n event Note 0102\n return 5 echo\n");
    ASSERT_EQ(Start(script.Program(), 2), 0) << m_control.LastStartError();
    Bytes reply;
    EXPECT_EQ(Command("Echo", {1, 2, 3}, reply), 5);
    EXPECT_EQ(reply, (Bytes{1, 2, 3}));
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].name, "Note");
    EXPECT_EQ(m_events[0].data, (Bytes{1, 2}));
    EXPECT_TRUE(script.HasLogLine("call Command Echo input=bytes:010203 want=1"));
    EXPECT_TRUE(StopsAndEnds(script, 2));
}

// The starter runs the server as its child: ending the started program alone
// would leave the server running.
TEST_F(LoopbackControlTest, AServerThatIgnoresStopServerIsEndedWithWhatStartedIt)
{
    const CServerScript script("startup linger\non StopServer\n return 0\n");
    ASSERT_EQ(Start(script.Program()), 0) << m_control.LastStartError();
    EXPECT_TRUE(StopsAndEnds(script, 0));
}

TEST_F(LoopbackControlTest, AnotherProgramHoldingThePortIsRefused)
{
    const CServerScript script("startup nolisten\n");
    m_port = CServerScript::FreePort();
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QHostAddress::LocalHost), m_port));
    m_control.SetTimeouts({1500, 3000, 1500});
    m_control.PutPort(m_port);
    EXPECT_EQ(m_control.StartServer(script.Program()), -1);
    EXPECT_THAT(m_control.LastStartError(), testing::HasSubstr("上监听的是另一个程序，而不是"));
    EXPECT_FALSE(m_control.IsConnected());
    EXPECT_EQ(m_control.ServerProcessId(), 0);
    EXPECT_FALSE(other.waitForNewConnection(0)) << "the other program was reached";
}

// The server stays a minute after its client went away, unless the system ends it
// with the client.
TEST(LoopbackControlOwner, TheServerEndsWhenItsClientIsKilled)
{
    const CServerScript script("startup linger\n");
    const quint16 port = CServerScript::FreePort();
    QProcess owner;
    owner.start(SERVER_OWNER_PATH,
                {QString::fromStdString(script.Program()), QString::number(port)});
    ASSERT_TRUE(owner.waitForReadyRead(20000));
    ASSERT_NE(owner.readLine().trimmed().toLongLong(), 0);
    const qint64 pid = script.StartedPid(port, 0);
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(CServerScript::ProcessEnded(pid));
    owner.kill();
    owner.waitForFinished();
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(pid));
}

} // namespace
