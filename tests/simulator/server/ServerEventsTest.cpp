#include "tests/simulator/server/ServerFixture.h"

#include <json/json.h>

#include <algorithm>

namespace
{

// Half of the sockets fail on average, with a fixed seed. The tests derive the expected failures
// from the events and do not name them here.
const char* kScenario = R"({"SiteCount": 2, "CycleTimeMs": 30, "FailRate": 0.5, "Seed": 7})";

Json::Value ParseJson(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A text that does not parse fails the test but does not stop it; the caller then goes on with
    // whatever the root holds.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text;
    return root;
}

} // namespace

class ServerEventsTest : public CServerTest
{
protected:
    void SetUp() override
    {
        WriteScenario(kScenario);
        StartServer();
    }
};

TEST_F(ServerEventsTest, LoadProjectAnswersAtOnceAndReportsItsOutcomeLater)
{
    struct SCase
    {
        std::string path;
        bool bLoads;
    };
    const std::string damaged = m_dir.filePath("damaged.vzp").toStdString();
    QFile file(QString::fromStdString(damaged));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins like a project but breaks off after one field.
    file.write("OrvantaSimProject 1\nChip=X\n");
    // Closed before the server is told to load it, so that the bytes are in the file by then.
    file.close();
    const SCase cases[] = {
        {WriteProject(), true},
        {m_dir.filePath("missing.vzp").toStdString(), false},
        {damaged, false},
    };
    for (const SCase& c : cases)
    {
        const auto ret = Call("LoadProject", Text(c.path), false);
        // 0 for the missing and the damaged file too: it means accepted, not loaded.
        EXPECT_EQ(ret.nResult, 0) << c.path;
        const auto event = m_client.WaitForEvent("SetLoadResult");
        ASSERT_TRUE(event.has_value()) << c.path;
        CPayloadReader reader(event->data.value_or(""));
        // The event repeats the path, which ties it to this case and not to the one before.
        EXPECT_EQ(reader.Text(), c.path);
        const std::int32_t code = reader.I32();
        // Only zero or not zero counts; the code itself is printed when the check fails.
        EXPECT_EQ(code == 0, c.bLoads) << c.path << " code " << code;
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST_F(ServerEventsTest, InitSiteEnvReportsEveryConnectedSite)
{
    ConnectAll();
    LoadProject();
    ASSERT_EQ(Call("InitSiteEnv", std::nullopt).nResult, 0);
    const auto event = m_client.WaitForEvent("SetInitResult");
    ASSERT_TRUE(event.has_value());
    CPayloadReader reader(event->data.value_or(""));
    // A count in one byte, then an alias and a result code for each site.
    ASSERT_EQ(reader.U8(), 2);
    EXPECT_EQ(reader.Text(), "Site01");
    EXPECT_EQ(reader.I32(), 0);
    EXPECT_EQ(reader.Text(), "Site02");
    EXPECT_EQ(reader.I32(), 0);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST_F(ServerEventsTest, JobReportsProgressStatusSocketStatesAndResult)
{
    ConnectAll();
    EXPECT_EQ(Call("DoJob", Text("Site01") + Text("Program")).nResult, -1) << "not initialised";
    LoadProject();
    InitSites();
    EXPECT_EQ(Call("DoJob", Text("Site01") + Text("Dance")).nResult, -1);
    ASSERT_EQ(Call("DoJob", Text("Site01") + Text("Program")).nResult, 0);
    ASSERT_TRUE(m_client.WaitForEvents(
        [](const std::vector<SEvent>& events)
        {
            return std::any_of(events.begin(), events.end(),
                               [](const SEvent& e) { return e.strName == "SetJobResult"; });
        }));

    std::vector<SEvent> events = m_client.Events();
    std::int32_t lastSite = -1;
    std::int32_t lastAll = -1;
    std::int32_t doneStatus = 0;
    for (const SEvent& event : events)
    {
        CPayloadReader reader(event.data.value_or(""));
        if (event.strName == "SetProgress")
        {
            const std::string alias = reader.Text();
            const std::int32_t current = reader.I32();
            const std::int32_t total = reader.I32();
            EXPECT_EQ(reader.Remaining(), 0u);
            EXPECT_GE(current, 0);
            EXPECT_LE(current, total);
            if (alias == "ALL")
            {
                EXPECT_EQ(total, 100);
                lastAll = current;
            }
            else
            {
                EXPECT_EQ(alias, "Site01");
                EXPECT_EQ(total, 100);
                EXPECT_GE(current, lastSite);
                lastSite = current;
            }
        }
        else if (event.strName == "SetStatus")
        {
            EXPECT_EQ(reader.Text(), "Site01");
            EXPECT_EQ(reader.U32(), 0xFFu);
            const std::int32_t status = reader.I32();
            EXPECT_EQ(reader.Remaining(), 0u);
            EXPECT_TRUE(status == 1 || status == 2) << status;
            doneStatus = status;
        }
    }
    EXPECT_EQ(lastSite, 100);
    EXPECT_EQ(lastAll, 100);
    EXPECT_EQ(doneStatus, 2);

    const auto change = m_client.WaitForEvent("StatusChange");
    ASSERT_TRUE(change.has_value());
    CPayloadReader changeReader(change->data.value_or(""));
    const Json::Value root = ParseJson(changeReader.Text());
    EXPECT_EQ(changeReader.Remaining(), 0u);
    EXPECT_EQ(root["SiteSN"].asString(), "ORVSIM010001");
    ASSERT_TRUE(root["SKTStatus"].isArray());
    ASSERT_EQ(root["SKTStatus"].size(), 8u);
    std::int32_t failMask = 0;
    for (Json::ArrayIndex i = 0; i < root["SKTStatus"].size(); ++i)
    {
        const Json::Value& socket = root["SKTStatus"][i];
        EXPECT_EQ(socket["SKT"].asInt(), static_cast<int>(i) + 1);
        const std::string status = socket["Status"].asString();
        EXPECT_TRUE(status == "Pass" || status == "Fail") << status;
        if (status == "Fail")
        {
            failMask |= 1 << i;
        }
    }

    const auto output = m_client.WaitForEvent("Output");
    ASSERT_TRUE(output.has_value());
    CPayloadReader outputReader(output->data.value_or(""));
    EXPECT_EQ(outputReader.U8(), 0);
    outputReader.Text();
    EXPECT_FALSE(outputReader.Text().empty());

    // The result is the mask of the failed sockets, as the socket states show.
    const auto result = m_client.WaitForEvent("SetJobResult");
    ASSERT_TRUE(result.has_value());
    CPayloadReader resultReader(result->data.value_or(""));
    EXPECT_EQ(resultReader.Text(), "Site01");
    EXPECT_EQ(resultReader.Text(), "Program");
    EXPECT_EQ(resultReader.U32(), 0xFFu);
    EXPECT_EQ(resultReader.I32(), failMask);
    EXPECT_EQ(resultReader.Remaining(), 0u);
}

TEST_F(ServerEventsTest, CustomCommandsAreAnsweredByADoCustomEvent)
{
    ConnectAll();
    struct SCase
    {
        std::int32_t tag;
        std::string data;
        std::size_t resultLength;
    };
    const SCase cases[] = {
        {kTagUniqueId, CPayloadWriter().U32(255).Bytes(), 4 + 8 * 8},
        {kTagMarginTest, "", 4 + 2 + 2 + 32 + 32},
    };
    for (const SCase& c : cases)
    {
        const std::string input = CPayloadWriter()
                                      .Text("Site02")
                                      .I32(c.tag)
                                      .I32(static_cast<std::int32_t>(c.data.size()))
                                      .Raw(c.data)
                                      .Bytes();
        ASSERT_EQ(Call("DoCustom", input).nResult, 0);
        const auto event = m_client.WaitForEvent("DoCustom");
        ASSERT_TRUE(event.has_value());
        CPayloadReader reader(event->data.value_or(""));
        EXPECT_EQ(reader.Text(), "Site02");
        EXPECT_EQ(reader.I32(), c.tag);
        const std::int32_t length = reader.I32();
        ASSERT_EQ(length, static_cast<std::int32_t>(c.resultLength));
        CPayloadReader result(reader.Raw(static_cast<std::size_t>(length)));
        EXPECT_EQ(reader.Remaining(), 0u);
        if (c.tag == kTagUniqueId)
        {
            EXPECT_EQ(result.U16(), 8);
            EXPECT_EQ(result.U16(), 64);
            // Each socket has its own ID.
            std::vector<std::string> ids;
            for (int k = 0; k < 8; ++k)
            {
                ids.push_back(result.Raw(8));
            }
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
        }
        else
        {
            EXPECT_EQ(result.I32(), 0);
            result.U16();
            result.U16();
            for (int i = 0; i < 32; ++i)
            {
                EXPECT_GT(result.U16(), 0);
            }
        }
    }
}

TEST_F(ServerEventsTest, MonitorSendsOutputLinesUntilSwitchedOff)
{
    ConnectAll();
    const auto on = m_client.SetMonitor(1);
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->nResult, 0);
    // No job runs, so these lines come from the monitor alone. Two of them show that it keeps
    // sending.
    ASSERT_TRUE(m_client.WaitForEvents(
        [](const std::vector<SEvent>& events)
        {
            return std::count_if(events.begin(), events.end(),
                                 [](const SEvent& e) { return e.strName == "Output"; }) >= 2;
        }));
    // Reads every event as an output line, so the test also demands that no other kind has arrived
    // by now.
    for (const SEvent& event : m_client.Events())
    {
        CPayloadReader reader(event.data.value_or(""));
        EXPECT_EQ(reader.U8(), 0);
        EXPECT_EQ(reader.Text(), "orvanta-sim");
        EXPECT_FALSE(reader.Text().empty());
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    const auto off = m_client.SetMonitor(0);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->nResult, 0);
    // The client must have answered at least one of the events it received.
    EXPECT_GT(m_client.EventResultsSent(), 0u);
}
