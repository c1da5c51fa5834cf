/*
 * Checks when the simulator's server program ends, whom it serves and where it finds its scenario.
 * Each case starts a server through the fixture's m_client, then provokes an end and expects exit
 * code 0, or sends calls and compares the replies. The waits carry limits, so that a server that
 * hangs fails its case instead of blocking the run.
 */
#include "tests/simulator/server/ServerFixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <fstream>

// ServerPosixTest.cpp defines the same empty class for its own case of this suite. Keep the two
// alike: one program may not hold two different classes of one name.
class ServerLifecycleTest : public CServerTest
{
};

TEST_F(ServerLifecycleTest, StopServerAnswersAndThenTheProgramEnds)
{
    StartServer();
    const auto ret = m_client.StopServer();
    ASSERT_TRUE(ret.has_value());
    EXPECT_EQ(ret->nResult, 0);
    EXPECT_EQ(m_client.WaitForExit(5000), 0);
}

TEST_F(ServerLifecycleTest, ProgramEndsWhenItsClientGoesAway)
{
    StartServer();
    ConnectAll();
    m_client.Disconnect();
    EXPECT_EQ(m_client.WaitForExit(5000), 0);
}

TEST_F(ServerLifecycleTest, ProgramEndsWhenNoClientComesInTime)
{
    CSimClient::SStart start;
    // Nobody connects, so the accept timeout of 200 ms is what has to end the program; the 10 s
    // below only bound the wait.
    start.bConnect = false;
    start.extraArgs = {"--scenario-dir", m_dir.path(), "--accept-timeout-ms", "200"};
    ASSERT_TRUE(m_client.Start(start));
    EXPECT_EQ(m_client.WaitForExit(10000), 0);
}

TEST_F(ServerLifecycleTest, FrameWithAnImpossibleLengthDropsTheConnection)
{
    StartServer();
    // Announces 4294967295 bytes and sends one. The rest never comes, so the server has to drop
    // the connection on the length alone.
    ASSERT_TRUE(m_client.SendRaw(CPayloadWriter().U32(0xFFFFFFFF).U8(1).Bytes()));
    EXPECT_TRUE(m_client.WaitForDisconnect(5000));
    EXPECT_EQ(m_client.WaitForExit(5000), 0);
}

TEST_F(ServerLifecycleTest, SecondClientIsTurnedAwayWhileTheFirstIsServed)
{
    StartServer();
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, m_client.Port());
    // Being refused and being accepted but then closed both pass; only a second client that stays
    // connected fails. ConnectAll below shows that the first is still served.
    if (second.waitForConnected(2000))
    {
        second.waitForDisconnected(5000);
        EXPECT_NE(second.state(), QAbstractSocket::ConnectedState);
    }
    ConnectAll();
}

TEST_F(ServerLifecycleTest, ThePortStaysHeldWhileTheClientIsServed)
{
    StartServer();
    ConnectAll();
    QTcpServer other;
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, m_client.Port()))
        << "a second server could take the port";
    ConnectAll();
}

TEST_F(ServerLifecycleTest, TwoServersOnTwoPortsKeepTheirOwnState)
{
    StartServer();
    CSimClient other;
    CSimClient::SStart start;
    start.extraArgs = {"--scenario-dir", m_dir.path()};
    ASSERT_TRUE(other.Start(start));
    ASSERT_NE(other.Port(), m_client.Port());

    ConnectAll();
    const auto scan = other.Command("SiteScanAndConnect", std::nullopt, true);
    ASSERT_TRUE(scan.has_value());
    ASSERT_EQ(scan->nResult, 2);

    // Changes the mask on the first server only. The other was started from the same scenario
    // folder and must still answer 0xFF, not 0x03.
    EXPECT_EQ(Call("SetAdapterEn", CPayloadWriter().Text("Site01").U32(0x03).Bytes()).nResult, 0);
    const auto mine = Call("GetAdapterEn", Text("Site01"));
    const auto theirs = other.Command("GetAdapterEn", Text("Site01"), true);
    ASSERT_TRUE(theirs.has_value());
    EXPECT_EQ(mine.output, CPayloadWriter().U32(0x03).Bytes());
    EXPECT_EQ(theirs->output, CPayloadWriter().U32(0xFF).Bytes());

    EXPECT_EQ(other.StopServer()->nResult, 0);
    EXPECT_EQ(other.WaitForExit(5000), 0);
    EXPECT_EQ(Call("GetAdapterEn", Text("Site01")).nResult, 0);
}

TEST_F(ServerLifecycleTest, ScenarioBesideTheProgramIsReadByDefault)
{
    const QString program = CSimClient::CopyProgramTo(m_dir.path());
    ASSERT_FALSE(program.isEmpty());
    WriteScenario(R"({"SiteCount": 3})");
    CSimClient::SStart start;
    // No --scenario-dir is passed, so the three sites can only come from the file written next to
    // the copied program.
    start.strProgram = program;
    ASSERT_TRUE(m_client.Start(start));
    EXPECT_EQ(Call("SiteScanAndConnect", std::nullopt).nResult, 3);
}

TEST_F(ServerLifecycleTest, DemoModeGivesDemoSites)
{
    StartServer(true);
    const auto ret = Call("SiteScanAndConnect", std::nullopt);
    ASSERT_EQ(ret.nResult, 4);
    CPayloadReader reader(ret.output.value_or(""));
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_EQ(reader.Text(), "Demo0" + std::to_string(n));
        EXPECT_EQ(reader.Text(), "Demo");
        // The third text of a site is not compared, but it has to be read to reach the next site's
        // name.
        reader.Text();
    }
    EXPECT_EQ(reader.Remaining(), 0u);
}
