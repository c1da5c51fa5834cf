#include "tests/simulator/server/ServerFixture.h"

#include "simulator/core/ProjectFile.h"

#include <cstdio>

namespace
{

// The first site has six sockets, all enabled: 63 is 0x3F, the six lowest bits. The second has an
// alias and a detail outside ASCII, so its texts show the encoding of the answers.
const char* kTwoSites = R"({"Sites": [
    {"Alias": "Site01", "Model": "VX-4800", "Detail": "Left", "Sockets": 6, "SocketEnable": 63},
    {"Alias": "站点2", "Model": "MR700", "Detail": "右侧"}], "CycleTimeMs": 20})";

} // namespace

class ServerCommandsTest : public CServerTest
{
protected:
    void SetUp() override
    {
        // The scenario has to be in place before the server starts.
        WriteScenario(kTwoSites);
        StartServer();
    }
};

TEST_F(ServerCommandsTest, ScanOfAllSitesAnswersAliasModelDetailPerSiteInCodePage936)
{
    const auto ret = Call("SiteScanAndConnect", std::nullopt);
    // The result of a scan is the number of sites connected, here both, because no aliases were
    // sent.
    ASSERT_EQ(ret.nResult, 2);
    CPayloadReader reader(ret.output.value_or(""));
    EXPECT_EQ(reader.Text(), "Site01");
    EXPECT_EQ(reader.Text(), "VX-4800");
    EXPECT_EQ(reader.Text(), "Left");
    EXPECT_EQ(reader.Text(), std::string(kZhanDian) + "2");
    EXPECT_EQ(reader.Text(), "MR700");
    EXPECT_EQ(reader.Text(), "\xD3\xD2\xB2\xE0"); // 右侧
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST_F(ServerCommandsTest, ScanOfWantedAliasesConnectsOnlyThose)
{
    const auto ret = Call("SiteScanAndConnect", Text(std::string(kZhanDian) + "2"));
    ASSERT_EQ(ret.nResult, 1);
    CPayloadReader reader(ret.output.value_or(""));
    EXPECT_EQ(reader.Text(), std::string(kZhanDian) + "2");
    // Model and detail are read only to move on to the end, where nothing may be left.
    reader.Text();
    reader.Text();
    EXPECT_EQ(reader.Remaining(), 0u);
    // The site is in the scenario but was not asked for, so it is not connected and the command is
    // refused.
    EXPECT_EQ(Call("GetAdapterEn", Text("Site01")).nResult, -1);
}

TEST_F(ServerCommandsTest, AdapterEnableMaskRoundTripsAndOutputOnlyWhenWanted)
{
    ConnectAll();
    auto ret = Call("GetAdapterEn", Text("Site01"));
    ASSERT_EQ(ret.nResult, 0);
    EXPECT_EQ(ret.output, CPayloadWriter().U32(0x3F).Bytes());

    // 0x12 sets bits 1 and 4, both within the mask 0x3F read before, and has to come back
    // unchanged.
    EXPECT_EQ(Call("SetAdapterEn", CPayloadWriter().Text("Site01").U32(0x12).Bytes()).nResult, 0);
    ret = Call("GetAdapterEn", Text("Site01"));
    EXPECT_EQ(ret.output, CPayloadWriter().U32(0x12).Bytes());

    // The last argument says that no output is wanted: the call still succeeds, and the output is
    // absent, not merely empty.
    ret = Call("GetAdapterEn", Text("Site01"), false);
    EXPECT_EQ(ret.nResult, 0);
    EXPECT_FALSE(ret.output.has_value());
}

TEST_F(ServerCommandsTest, SocketCountersAndErrorCodesGiveEightSocketsMissingOnesMarked)
{
    ConnectAll();
    const std::string input = Text("Site01") + SnBlock();
    auto ret = Call("GetSktCounter", input);
    ASSERT_EQ(ret.nResult, 0);
    ASSERT_EQ(ret.output.value_or("").size(), 4u + 8u * 8u);
    CPayloadReader counters(*ret.output);
    ASSERT_EQ(counters.I32(), 8);
    for (int k = 0; k < 8; ++k)
    {
        const std::int32_t pass = counters.I32();
        const std::int32_t limit = counters.I32();
        if (k < 6)
        {
            EXPECT_EQ(pass, 0) << "socket " << k + 1;
            EXPECT_GT(limit, 0) << "socket " << k + 1;
        }
        else
        {
            EXPECT_EQ(pass, -1) << "socket " << k + 1;
        }
    }

    ret = Call("GetErrCode", input);
    ASSERT_EQ(ret.nResult, 0);
    CPayloadReader codes(ret.output.value_or(""));
    ASSERT_EQ(codes.I32(), 8);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(codes.I32(), 0);
    }
    EXPECT_EQ(codes.Remaining(), 0u);
}

TEST_F(ServerCommandsTest, SocketInformationIsOneTextNamingEverySocket)
{
    ConnectAll();
    const auto ret = Call("GetSktInfoExt", Text("Site01"));
    ASSERT_EQ(ret.nResult, 0);
    CPayloadReader reader(ret.output.value_or(""));
    const std::string text = reader.Text();
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_NE(text.find("SKT1:"), std::string::npos);
    EXPECT_NE(text.find("SKT6:"), std::string::npos);
    // This text stops at the site's six sockets, unlike the counters, which have eight places.
    EXPECT_EQ(text.find("SKT7:"), std::string::npos);
}

TEST_F(ServerCommandsTest, ProjectInformationGivesSixTextsOfTheLoadedProject)
{
    EXPECT_EQ(Call("GetProjectInfo", std::nullopt).nResult, -1);
    LoadProject();
    const auto ret = Call("GetProjectInfo", std::nullopt);
    ASSERT_EQ(ret.nResult, 0);

    std::string error;
    const auto project = CProjectFile::Read(m_dir.filePath("demo.vzp").toStdString(), &error);
    ASSERT_TRUE(project.has_value()) << error;
    char checksum[24];
    std::snprintf(checksum, sizeof checksum, "%016llX",
                  static_cast<unsigned long long>(project->m_nChecksum));
    CPayloadReader reader(ret.output.value_or(""));
    EXPECT_EQ(reader.Text(), checksum);
    EXPECT_EQ(reader.Text(), "W25Q64");
    EXPECT_EQ(reader.Text(), "SOP8");
    EXPECT_EQ(reader.Text(), "Winbond");
    EXPECT_EQ(reader.Text(), "SPI NOR");
    EXPECT_EQ(reader.Text(), "SOP8");
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST_F(ServerCommandsTest, SerialNumbersNeedTheStrategyTextAndEnableFirst)
{
    ConnectAll();
    const std::string strategy = "{\n   \"ProgramIndex\" : 1,\n   \"ReInitIndex\" : 1,\n"
                                 "   \"SNCPath\" : \"\",\n   \"StartIndex\" : 1,\n"
                                 "   \"TotalNum\" : 99999\n}\n";
    EXPECT_EQ(Call("SetSNStrategy", Text(strategy), false).nResult, 0);
    const std::string setSn = Text("Site01") + SnBlock();
    // The strategy alone is not enough. The same bytes are accepted two lines later, and only
    // EnableSN lies between.
    EXPECT_EQ(Call("SetSN", setSn).nResult, -1);
    EXPECT_EQ(Call("EnableSN", CPayloadWriter().Text("Site01").I32(1).Bytes()).nResult, 0);
    EXPECT_EQ(Call("SetSN", setSn).nResult, 0);
}

TEST_F(ServerCommandsTest, DisconnectDropsTheListedSitesOnly)
{
    ConnectAll();
    // The payload is a count in one byte, then that many aliases.
    EXPECT_EQ(Call("SiteDisconnect", CPayloadWriter().U8(1).Text("Site01").Bytes()).nResult, 0);
    EXPECT_EQ(Call("GetAdapterEn", Text("Site01")).nResult, -1);
    EXPECT_EQ(Call("GetAdapterEn", Text(std::string(kZhanDian) + "2")).nResult, 0);
    // An empty list is a valid request. Naming a site that is already gone, as the next line does,
    // is not.
    EXPECT_EQ(Call("SiteDisconnect", CPayloadWriter().U8(0).Bytes()).nResult, 0);
    EXPECT_EQ(Call("SiteDisconnect", CPayloadWriter().U8(1).Text("Site01").Bytes()).nResult, -1);
}

// Bad requests are answered with -1, and the server goes on answering.
TEST_F(ServerCommandsTest, UnknownCommandsShortPayloadsAndUnknownAliasesAreRefused)
{
    // With the sites connected, a refusal below comes from the request and not from a missing
    // connection.
    ConnectAll();
    struct SCase
    {
        const char* name;
        std::optional<std::string> input;
    };
    const std::string site = Text("Site01");
    // Aliases and command names differ by case. Cut payloads include a mask of one byte instead of
    // four, a list that promises two aliases and has one, and custom data announced as 8 bytes
    // with 4 following. The last two are well formed but come without a loaded project.
    const SCase cases[] = {
        {"NoSuchCommand", std::nullopt},
        {"sitescanandconnect", std::nullopt},
        {"SiteScanAndConnect", Text("Nobody")},
        {"SiteScanAndConnect", std::string("Site01")},
        {"GetAdapterEn", std::nullopt},
        {"GetAdapterEn", Text("Nobody")},
        {"GetAdapterEn", Text("site01")},
        {"SetAdapterEn", site + "\x12"},
        {"EnableSN", site},
        {"GetSktCounter", site + SnBlock().substr(0, 10)},
        {"GetErrCode", Text("Nobody") + SnBlock()},
        {"SiteDisconnect", CPayloadWriter().U8(2).Text("Site01").Bytes()},
        {"SiteDisconnect", std::nullopt},
        {"DoJob", site + Text("Dance")},
        {"DoJob", site},
        {"DoCustom", CPayloadWriter().Text("Site01").I32(kTagUniqueId).I32(8).U32(255).Bytes()},
        {"DoCustom", CPayloadWriter().Text("Site01").I32(0x10000002).I32(0).Bytes()},
        {"DoCustom", CPayloadWriter().Text("Site01").I32(kTagMarginTest).I32(-1).Bytes()},
        {"SetSNStrategy", Text("not json")},
        {"SetSNStrategy", Text(R"({"SNCPath": "", "StartIndex": 1})")},
        {"InitSiteEnv", std::nullopt},
        {"GetProjectInfo", std::nullopt},
    };
    for (const SCase& c : cases)
    {
        const auto ret = Call(c.name, c.input);
        EXPECT_EQ(ret.nResult, -1) << c.name << " with " << c.input.value_or("(empty)");
        EXPECT_FALSE(ret.output.has_value()) << c.name;
    }
    // A good request after all the bad ones, on the same connection.
    EXPECT_EQ(Call("GetAdapterEn", site).nResult, 0);
}

TEST_F(ServerCommandsTest, CallsWithUnknownMethodsOrCutBodiesAreRefused)
{
    struct SCase
    {
        const char* method;
        std::string rest;
    };
    const SCase cases[] = {
        {"Bogus", ""},
        {"Command", Text("GetAdapterEn")},
        {"Command", Text("GetAdapterEn") + "\x07"},
        {"Command", Text("GetAdapterEn") + CPayloadWriter().U8(1).U32(100).Bytes()},
        {"SetMonitor", "\x01\x00"},
    };
    for (const SCase& c : cases)
    {
        // Sent below the level of commands: the method name and the raw rest of the body. The last
        // "Command" case announces 100 bytes of input and brings none.
        const auto ret = m_client.WaitForReturn(m_client.SendCall(c.method, c.rest));
        // Even a call that cannot be read to its end must get a return, or the client would wait
        // for it in vain.
        ASSERT_TRUE(ret.has_value()) << c.method;
        EXPECT_EQ(ret->nResult, -1) << c.method;
    }
    EXPECT_EQ(Call("SiteScanAndConnect", std::nullopt).nResult, 2);
}
