/*
 * Runs CVxsvc against the simulated server as a real process, from start through commands and
 * events to stop or sudden death. The fixture writes a scenario and a starter script into a
 * temporary folder; the driver starts that script on a free port, sends SiteScanAndConnect and
 * hands back the reply's bytes, which are decoded here with the payload reader. The scenario has
 * to be written before the start, as the starter only passes the folder on. Process ids are noted
 * while the server runs, because the control forgets them once it has stopped.
 */
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/system/Processes.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// One site of the reply; the fields stand in the order in which they are read from the bytes.
struct SiteRecord
{
    std::string alias, model, detail;
};

// Decodes `count` sites from a reply. The count is the command's result and is not taken from the
// bytes, so callers check it first: a negative one would turn into a huge size.
std::vector<SiteRecord> ReadSites(const Bytes& reply, int count)
{
    CSerial s;
    s.AppendBuffer(reply.data(), static_cast<std::uint32_t>(reply.size()));
    std::vector<SiteRecord> sites(static_cast<std::size_t>(count));
    for (SiteRecord& site : sites)
    {
        s >> site.alias >> site.model >> site.detail;
    }
    // Bytes left over would mean that the result and the reply disagree on the number of sites, or
    // that a record has another layout.
    EXPECT_EQ(s.UnreadCount(), 0u);
    return sites;
}

// The simulated server, started through a starter that gives it this test's
// scenario.
class VxsvcSimTest : public testing::Test
{
protected:
    // Writes the scenario and a starter that runs `server` on this folder, and gives the starter's
    // path. Both have fixed names, so a second call in one test replaces the first scenario.
    std::string Program(const std::string& scenario, const std::string& server = ORVANTA_SIM_PATH)
    {
        const std::string folder = m_dir.path().toStdString();
        // The temporary stream closes at the end of this statement, so the scenario is on disk
        // before anything can start the server.
        std::ofstream(folder + "/orvanta-sim.json") << scenario;
        const std::string starter = folder + "/orvanta-sim" + CServerScript::kStarterSuffix;
        CServerScript::WriteStarter(starter, CServerScript::Quoted(server) + " --scenario-dir " +
                                                 CServerScript::Quoted(folder));
        return starter;
    }

    // Members are destroyed in reverse order, so the folder outlives the control, whose destructor
    // stops a server that may still run from it.
    QTemporaryDir m_dir;
    CVxsvc m_svc;
    CVxsvcDriver m_driver{m_svc};
};

TEST_F(VxsvcSimTest, ConnectsTheDemoSitesAndStops)
{
    ASSERT_EQ(m_driver.Start(Program("{}"), CServerScript::FreePort(), 1), 0);
    const qint64 pid = m_svc.ServerProcessId();

    Bytes reply;
    const std::int32_t all = m_driver.Command("SiteScanAndConnect", nullptr, &reply);
    // The result is the number of sites. It is fatal when wrong, since the loop below indexes by
    // it.
    ASSERT_EQ(all, 4);
    const std::vector<SiteRecord> sites = ReadSites(reply, all);
    for (int i = 0; i < all; ++i)
    {
        EXPECT_EQ(sites[i].alias, "Demo0" + std::to_string(i + 1));
        EXPECT_EQ(sites[i].model, "Demo");
    }

    // A name with its closing zero as input narrows the scan to that site, so the result falls
    // from 4 to 1.
    const Bytes wanted{'D', 'e', 'm', 'o', '0', '3', 0};
    ASSERT_EQ(m_driver.Command("SiteScanAndConnect", &wanted, &reply), 1);
    EXPECT_EQ(ReadSites(reply, 1)[0].alias, "Demo03");

    EXPECT_EQ(m_driver.Stop(), 0);
    EXPECT_TRUE(CServerScript::ProcessEnded(pid));
}

TEST_F(VxsvcSimTest, EventsOfADelayedCallArriveBeforeItsReturn)
{
    // The delay keeps the call open for 200 ms, so the control has to hand on events while it
    // still waits for the return.
    ASSERT_EQ(m_driver.Start(Program(R"({"Faults": {"SiteScanAndConnect": {"DelayMs": 200}}})"),
                             CServerScript::FreePort(), 1),
              0);
    Bytes reply;
    EXPECT_EQ(m_driver.Command("SiteScanAndConnect", nullptr, &reply), 4);
    // Without this check the loop would pass when no event came at all.
    ASSERT_FALSE(m_driver.m_events.empty());
    for (const CVxsvcDriver::Event& event : m_driver.m_events)
    {
        EXPECT_EQ(event.name, "Output");
        EXPECT_TRUE(event.bDuringCall);
        EXPECT_TRUE(event.bBytes);
    }
    EXPECT_EQ(m_driver.Stop(), 0);
}

TEST_F(VxsvcSimTest, AKilledServerFailsTheCallsUntilTheNextStart)
{
    // A copy of its own, by whose file the server is found, whether the started
    // program became it or runs it as a child (a command script's interpreter).
    const QString server = m_dir.filePath(QFileInfo(ORVANTA_SIM_PATH).fileName());
    ASSERT_TRUE(QFile::copy(ORVANTA_SIM_PATH, server));
    const std::string program = Program("{}", server.toStdString());
    ASSERT_EQ(m_driver.Start(program, CServerScript::FreePort(), 1), 0);
    const std::vector<qint64> servers = ProcessesOf(server);
    ASSERT_EQ(servers.size(), 1u);
    KillProcess(servers.front());
    // The call below has to meet a server that is gone, not one still about to end.
    ASSERT_TRUE(CServerScript::WaitForProcessEnd(servers.front()));

    // The marker byte shows that a failed call empties the reply and does not leave the old
    // content.
    Bytes reply{0xEE};
    EXPECT_EQ(m_driver.Command("SiteScanAndConnect", nullptr, &reply), -1);
    EXPECT_TRUE(reply.empty());
    // The first call may be the one that finds the connection broken; the second shows that the
    // failure lasts.
    EXPECT_EQ(m_driver.Command("SiteScanAndConnect", nullptr, &reply), -1);
    EXPECT_EQ(m_driver.Stop(), 0);

    ASSERT_EQ(m_driver.Start(program, CServerScript::FreePort(), 1), 0);
    EXPECT_EQ(m_driver.Command("SiteScanAndConnect", nullptr, &reply), 4);
    EXPECT_EQ(m_driver.Stop(), 0);
}

// A second copy of the program starting a server on the port that the first
// copy's server holds is refused, and the first server goes on.
TEST_F(VxsvcSimTest, APortThatAnotherProgramsServerHoldsIsRefused)
{
    const quint16 port = CServerScript::FreePort();
    QProcess first;
    // The owner program starts the server through its own control and prints the server's process
    // id, or 0 when the start failed.
    first.start(SERVER_OWNER_PATH, {QString::fromStdString(Program("{}")), QString::number(port)});
    ASSERT_TRUE(first.waitForReadyRead(20000));
    const qint64 firstServer = first.readLine().trimmed().toLongLong();
    ASSERT_NE(firstServer, 0);

    EXPECT_EQ(m_driver.Start(ORVANTA_SIM_PATH, port, 1), -1);
    // The message has to name the port: for port 5000 it contains 端口5000.
    EXPECT_NE(m_svc.LastStartError().find("端口" + std::to_string(port)), std::string::npos)
        << m_svc.LastStartError();
    EXPECT_EQ(m_svc.ServerProcessId(), 0);
    // The refused start must not have ended the server that holds the port.
    EXPECT_FALSE(CServerScript::ProcessEnded(firstServer));
    // Killing the owner gives it no chance to stop its server, which has to end all the same.
    first.kill();
    first.waitForFinished();
    EXPECT_TRUE(CServerScript::WaitForProcessEnd(firstServer));
}

} // namespace
