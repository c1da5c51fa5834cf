/*
 * Checks the simulator core without a server or window: scenario parsing, CP936 conversion, the
 * project file, lots and single-site jobs. Scenario text in JSON becomes a CScenario, which builds
 * a CServerModel; the lot and job tests then connect the sites, start work and call Advance with a
 * time point. Passing the time in lets a test land exactly on a cycle boundary without sleeping.
 * Lots also need a project set before they start, while site jobs run without one. Results are
 * read back from the model's sites, its lot or its job.
 */
#include "simulator/core/Cp936.h"
#include "simulator/core/Lot.h"
#include "simulator/core/ProjectFile.h"
#include "simulator/core/Scenario.h"
#include "simulator/core/ServerModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

using std::chrono::milliseconds;

namespace
{

// Parses text that is meant to be valid, so an error fails the calling test and prints the text.
// It has to be EXPECT, because ASSERT returns without a value and would not compile in a function
// that returns a scenario.
CScenario ScenarioOf(const std::string& text)
{
    std::string error;
    CScenario scenario = CScenario::FromText(text, &error);
    EXPECT_EQ(error, "") << text;
    return scenario;
}

} // namespace

TEST(SimScenario, MissingOrBrokenFileGivesTheDefaults)
{
    QTemporaryDir dir;
    // The folder is new and empty, so this takes the missing-file path and gets the built-in two
    // sites of 8 sockets.
    const CScenario missing = CScenario::FromFolder(dir.path().toStdString());
    ASSERT_EQ(missing.Sites().size(), 2u);
    EXPECT_EQ(missing.Sites()[0].m_strAlias, "Site01");
    EXPECT_EQ(missing.Sites()[1].m_sockets.size(), 8u);
    EXPECT_EQ(missing.Sites()[1].SocketMask(), 0xFFu);
    EXPECT_EQ(missing.CycleTimeMs(), 200);
    EXPECT_DOUBLE_EQ(missing.FailRate(), 0.05);
    EXPECT_EQ(missing.Fault("VX_GetStatus"), nullptr);

    // Nesting deeper than the JSON reader takes makes it throw; that is a broken file too.
    for (const std::string& text :
         {std::string("{ not json"), std::string("[1, 2]"), std::string(5000, '[')})
    {
        // "[1, 2]" is valid JSON but not an object, so it is refused like text that does not
        // parse. A refused text reports an error and still yields a usable default scenario.
        std::string error;
        const CScenario broken = CScenario::FromText(text, &error);
        EXPECT_NE(error, "") << text.substr(0, 20);
        EXPECT_EQ(broken.Sites().size(), 2u);
        EXPECT_EQ(broken.CycleTimeMs(), 200);
    }
}

TEST(SimScenario, ReadsSitesTimingAndFaults)
{
    // Mixes good values with ones out of range. SocketEnable is a bit mask: 5 is binary 101, so
    // sockets 0 and 2 are enabled. The second site has no alias and an impossible socket count.
    const CScenario scenario = ScenarioOf(R"({
        "Sites": [ {"Alias": "甲站", "Model": "KV6000", "Detail": "d", "SerialNumber": "S1",
                    "Sockets": 4, "SocketEnable": 5, "AdapterSerials": ["A1", "A2"]},
                   {"Sockets": 99} ],
        "CycleTimeMs": 0, "FailRate": 2.5, "Seed": 77,
        "Faults": { "VX_GetStatus_Json": { "Fail": true, "ErrorText": "坏了",
                    "Malformed": "WrongType", "DelayMs": 40 },
                    "DoJob": { "ExitMidJob": true, "DropConnection": true } } })");
    ASSERT_EQ(scenario.Sites().size(), 2u);
    const CSite& first = scenario.Sites()[0];
    EXPECT_EQ(first.m_strAlias, "甲站");
    EXPECT_EQ(first.m_strModel, "KV6000");
    EXPECT_EQ(first.m_sockets.size(), 4u);
    EXPECT_EQ(first.SocketMask(), 5u);
    EXPECT_EQ(first.m_sockets[1].m_strAdapterSerial, "A2");
    // The missing alias is made from the site's position, and 99 sockets falls back to 8 instead
    // of rejecting the whole scenario.
    EXPECT_EQ(scenario.Sites()[1].m_strAlias, "Site02");
    EXPECT_EQ(scenario.Sites()[1].m_sockets.size(), 8u);
    EXPECT_EQ(scenario.CycleTimeMs(), 0);
    // The rate is a probability, so 2.5 is clamped to 1.0.
    EXPECT_DOUBLE_EQ(scenario.FailRate(), 1.0);
    EXPECT_EQ(scenario.Seed(), 77u);

    const CFaultSwitch* status = scenario.Fault("VX_GetStatus_Json");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->m_bFail);
    EXPECT_EQ(status->m_strErrorText, "坏了");
    EXPECT_EQ(status->m_eMalformed, EMalformed::WrongType);
    EXPECT_EQ(status->m_nDelayMs, 40);
    ASSERT_NE(scenario.Fault("DoJob"), nullptr);
    EXPECT_TRUE(scenario.Fault("DoJob")->m_bExitMidJob);
    EXPECT_TRUE(scenario.Fault("DoJob")->m_bDropConnection);
    // Fault names match exactly: the switch set for VX_GetStatus_Json does not apply to the
    // shorter name.
    EXPECT_EQ(scenario.Fault("VX_GetStatus"), nullptr);

    EXPECT_EQ(ScenarioOf(R"({"SiteCount": 5})").Sites().size(), 5u);
    // Zero is a valid count and gives an empty list, not the default two sites.
    EXPECT_EQ(ScenarioOf(R"({"SiteCount": 0})").Sites().size(), 0u);
    EXPECT_EQ(CScenario::DemoSites().front().m_strAlias, "Demo01");
    EXPECT_TRUE(CScenario::DemoSites().back().m_bDemo);
}

TEST(SimCp936, RoundTripsAndRefusesBrokenBytes)
{
    const std::string utf8 = "启动服务器 D:\\jobs\\a.vzp";
    const auto cp936 = EncodeCp936(utf8);
    ASSERT_TRUE(cp936.has_value());
    EXPECT_EQ(cp936->substr(0, 2), "\xC6\xF4");
    EXPECT_EQ(DecodeCp936(*cp936), utf8);
    // 0x81 opens a two-byte CP936 character and 0xC3 a two-byte UTF-8 one. With the second byte
    // absent, both directions return no value instead of a partial string.
    EXPECT_FALSE(DecodeCp936("\x81").has_value());
    EXPECT_FALSE(EncodeCp936("\xC3").has_value());
    EXPECT_EQ(DecodeCp936(""), "");
}

TEST(SimProjectFile, RoundTripsAndRefusesDamage)
{
    QTemporaryDir dir;
    const std::string data = dir.filePath("数据.bin").toStdString();
    QFile file(dir.filePath("数据.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("abc"), 3);
    // Closing flushes the three bytes to disk, so the checksum below reads the full content.
    file.close();
    CProject project;
    project.m_strChip = "S34ML";
    project.m_strAdapter = "TSOP48 RX27";
    // The size starts at 0 on purpose: DataChecksum fills it in while reading, which is why it
    // runs before Write.
    project.m_dataFiles = {{data, 0}};
    project.m_strPartitionTable = "/p/分区.mbn";
    project.m_nFuncMode = 3;
    project.m_nTaskCount = 12;
    // Tab, equals sign, line break and backslash could each be mistaken for structure in a text
    // format, so they prove that names and values are escaped and restored.
    project.m_properties = {{"Field\tA", "name=line\nbreak\\"}};
    const auto checksum = CProjectFile::DataChecksum(project.m_dataFiles, nullptr);
    ASSERT_TRUE(checksum.has_value());
    EXPECT_EQ(*checksum, 0xe71fa2190541574bULL); // FNV-1a 64 of "abc"
    EXPECT_EQ(project.m_dataFiles[0].m_nSize, 3u);
    project.m_nChecksum = *checksum;

    const std::string path = dir.filePath("p.vzp").toStdString();
    ASSERT_TRUE(CProjectFile::Write(path, project, nullptr));
    std::string error;
    const auto back = CProjectFile::Read(path, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->m_strChip, project.m_strChip);
    EXPECT_EQ(back->m_strAdapter, project.m_strAdapter);
    ASSERT_EQ(back->m_dataFiles.size(), 1u);
    EXPECT_EQ(back->m_dataFiles[0].m_strPath, data);
    EXPECT_EQ(back->m_dataFiles[0].m_nSize, 3u);
    EXPECT_EQ(back->m_strPartitionTable, project.m_strPartitionTable);
    EXPECT_EQ(back->m_nFuncMode, 3);
    EXPECT_EQ(back->m_nTaskCount, 12);
    EXPECT_EQ(back->m_properties, project.m_properties);
    EXPECT_EQ(back->m_nChecksum, *checksum);

    std::string text = CProjectFile::Render(project);
    // Changes one letter of the chip name and leaves the rest of the rendered text alone. Parse
    // must refuse it, even though X34ML would be as plausible a name as S34ML.
    text[text.find("S34ML")] = 'X';
    EXPECT_FALSE(CProjectFile::Parse(text, &error).has_value());
    EXPECT_FALSE(CProjectFile::Parse("hello", &error).has_value());
    EXPECT_FALSE(CProjectFile::Read(dir.filePath("none.vzp").toStdString(), &error).has_value());
    std::vector<CDataFile> missing{{dir.filePath("none.bin").toStdString(), 0}};
    EXPECT_FALSE(CProjectFile::DataChecksum(missing, &error).has_value());
}

namespace
{

// Two sites of 8 sockets, the second with sockets 1 and 3 only.
CScenario TwoSites(int cycleTimeMs, double failRate, std::uint64_t seed)
{
    // to_string writes the rate in fixed notation, such as 0.300000, which is a valid JSON number.
    return ScenarioOf(R"({"Sites": [{}, {"SocketEnable": 5}], "CycleTimeMs": )" +
                      std::to_string(cycleTimeMs) + R"(, "FailRate": )" + std::to_string(failRate) +
                      R"(, "Seed": )" + std::to_string(seed) + "}");
}

// The task count is the one field the lot tests care about; the others keep their defaults.
CProject ProjectOf(int taskCount)
{
    CProject project;
    project.m_nTaskCount = taskCount;
    return project;
}

} // namespace

TEST(SimLot, FollowsTheCycleTimeAndStopsAtTheTaskCount)
{
    CServerModel model(TwoSites(100, 0.0, 1));
    model.ConnectSites(false);
    model.SetProject(ProjectOf(25));
    const auto start = Clock::now();
    ASSERT_TRUE(model.StartLot(start, nullptr));
    std::string error;
    // A second start is refused while the first lot is still running.
    EXPECT_FALSE(model.StartLot(start, &error));

    // One millisecond before the cycle ends nothing is counted; at exactly 100 ms the whole cycle
    // is.
    model.Advance(start + milliseconds(99));
    EXPECT_EQ(model.Lot()->Counts().m_nTotal, 0);
    model.Advance(start + milliseconds(100));
    EXPECT_EQ(model.Lot()->Counts().m_nTotal, 10); // 8 + 2 enabled sockets
    EXPECT_EQ(model.Sites()[1].m_sockets[1].m_nCurrent, 0);
    EXPECT_EQ(model.Sites()[1].m_sockets[2].m_nCurrent, 1);
    // Taking the delta also resets it, so the later call returns what came after this one: 25 - 10
    // = 15.
    const CYield first = model.Lot()->TakeYieldDelta();
    EXPECT_EQ(first.m_nPass, 10);

    // One late call catches up on all the cycles that fell due. After the first 10 devices come 10
    // more and then 5, so the last cycle is cut short at the task count of 25.
    model.Advance(start + milliseconds(10000));
    EXPECT_FALSE(model.Lot()->Running());
    // An empty reason marks a lot that reached its task count, in contrast to one that had to give
    // up.
    EXPECT_EQ(model.Lot()->EndReason(), "");
    EXPECT_EQ(model.Lot()->Counts().m_nPass, 25);
    EXPECT_EQ(model.Lot()->TakeYieldDelta().m_nPass, 15);
    EXPECT_FALSE(model.Busy());
}

TEST(SimLot, SameSeedSameSequence)
{
    // Plays a whole lot and returns the failures of each socket. Comparing them per socket catches
    // a changed order of results that equal totals would hide. The clock readings differ between
    // runs, so equal lists also show that the outcome depends on the seed and not on time.
    const auto run = [](std::uint64_t seed)
    {
        CServerModel model(TwoSites(0, 0.3, seed));
        model.ConnectSites(false);
        model.SetProject(ProjectOf(500));
        EXPECT_TRUE(model.StartLot(Clock::now(), nullptr));
        while (model.Busy())
        {
            model.Advance(Clock::now());
        }
        std::vector<int> fails;
        for (const CSite& site : model.Sites())
        {
            for (const CSocket& socket : site.m_sockets)
            {
                fails.push_back(socket.m_nFail);
            }
        }
        // The task count is a target for passes: failed devices are made up for, so the total
        // exceeds 500 by the number of failures.
        EXPECT_EQ(model.Lot()->Counts().m_nPass, 500);
        EXPECT_EQ(model.Lot()->Counts().m_nTotal,
                  model.Lot()->Counts().m_nPass + model.Lot()->Counts().m_nFail);
        return fails;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(SimLot, EndsWhenNoSocketCanTakeADevice)
{
    // With a fail rate of 1 the target of one pass is out of reach. Each of the 2 sockets takes 3
    // devices before its adapter limit, so the lot ends after 6 failures instead of running
    // forever.
    CServerModel model(ScenarioOf(R"({"Sites": [{"Sockets": 2, "AdapterLimit": 3}],
                                      "CycleTimeMs": 0, "FailRate": 1})"));
    model.ConnectSites(false);
    model.SetProject(ProjectOf(1));
    ASSERT_TRUE(model.StartLot(Clock::now(), nullptr));
    model.Advance(Clock::now());
    EXPECT_FALSE(model.Lot()->Running());
    EXPECT_NE(model.Lot()->EndReason(), "");
    EXPECT_EQ(model.Lot()->Counts().m_nFail, 6);
    EXPECT_EQ(model.Sites()[0].m_sockets[0].m_nErrCode, CSocket::kFailErrCode);

    std::string error;
    CServerModel none(ScenarioOf(R"({"Sites": [{"SocketEnable": 0}]})"));
    none.ConnectSites(false);
    EXPECT_FALSE(none.StartLot(Clock::now(), &error)); // no project
    none.SetProject(ProjectOf(1));
    EXPECT_FALSE(none.StartLot(Clock::now(), &error)); // no enabled socket
    EXPECT_NE(error, "");
}

TEST(SimSiteJob, ProgressesOverOneCycleAndReportsEachSocket)
{
    CServerModel model(TwoSites(200, 0.5, 3));
    model.ConnectSites(false);
    const auto start = Clock::now();
    std::string error;
    // Refused in turn: an unknown site, an empty job name and, after the valid start, a second job
    // on a site that is still busy.
    EXPECT_FALSE(model.StartJob("Nobody", "Program", start, &error));
    EXPECT_FALSE(model.StartJob("Site02", "", start, &error));
    ASSERT_TRUE(model.StartJob("Site02", "Program", start, &error));
    EXPECT_FALSE(model.StartJob("Site02", "Erase", start, &error));

    model.Advance(start + milliseconds(100));
    // This pointer is read again after the next Advance, so a finished job must stay in place for
    // its results to be fetched.
    const CSiteJob* job = model.Job("Site02");
    ASSERT_NE(job, nullptr);
    // 100 ms of a 200 ms cycle is 50.
    EXPECT_EQ(job->Progress(), 50);
    EXPECT_EQ(job->Status(), CSiteJob::kStatusRunning);
    model.Advance(start + milliseconds(200));
    EXPECT_TRUE(job->Done());
    EXPECT_EQ(job->Progress(), CSiteJob::kProgressTotal);
    ASSERT_EQ(job->Outcomes().size(), 8u);
    // Rebuilds the expected result from the outcomes, with bit i set when socket i failed. If
    // sockets 0 and 2 both fail, that is 1 + 4 = 5. Disabled sockets have an outcome entry but set
    // no bit.
    int mask = 0;
    for (size_t i = 0; i < job->Outcomes().size(); ++i)
    {
        const bool enabled = i == 0 || i == 2;
        EXPECT_EQ(job->Outcomes()[i] != CSiteJob::EOutcome::Disabled, enabled) << i;
        if (job->Outcomes()[i] == CSiteJob::EOutcome::Fail)
        {
            mask |= 1 << i;
        }
        EXPECT_EQ(model.Sites()[1].m_sockets[i].m_nCurrent, enabled ? 1 : 0);
    }
    EXPECT_EQ(job->Result(), mask);
    // A finished job no longer blocks its site.
    EXPECT_TRUE(model.StartJob("Site02", "Erase", start, &error));
}

// Ports 0 and 60000 have no section and get the common members. Port 60005 takes its own SiteCount
// but inherits the cycle time of 10. Its DoJob switch replaces the common one as a whole, so Fail
// is off there because the section does not repeat it; merging the two field by field would leave
// it on.
TEST(SimScenario, PortSectionReplacesTheCommonMembersForThatPortOnly)
{
    const std::string text = R"({
        "SiteCount": 1, "CycleTimeMs": 10,
        "Faults": {"DoJob": {"Fail": true}, "GetErrCode": {"err_code": 70000}},
        "ports": {"60005": {"SiteCount": 3, "Faults": {"DoJob": {"DelayMs": 5}}}}})";
    struct SCase
    {
        int m_nPort;
        size_t m_nSites;
        bool m_bJobFails;
    };
    for (const SCase& c : {SCase{0, 1, true}, SCase{60000, 1, true}, SCase{60005, 3, false}})
    {
        std::string error;
        const CScenario scenario = CScenario::FromText(text, &error, c.m_nPort);
        EXPECT_EQ(error, "");
        EXPECT_EQ(scenario.Sites().size(), c.m_nSites) << c.m_nPort;
        EXPECT_EQ(scenario.CycleTimeMs(), 10) << c.m_nPort;
        ASSERT_NE(scenario.Fault("DoJob"), nullptr);
        EXPECT_EQ(scenario.Fault("DoJob")->m_bFail, c.m_bJobFails) << c.m_nPort;
        // Operations the section does not name keep their common switch.
        ASSERT_NE(scenario.Fault("GetErrCode"), nullptr);
        // 70000 is above 65535, so the code must be held in more than 16 bits.
        EXPECT_EQ(scenario.Fault("GetErrCode")->m_nErrCode, 70000);
    }
}
