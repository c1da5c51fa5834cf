#include "tests/simulator/server/ServerFixture.h"

#include <json/json.h>

#include <algorithm>

namespace
{

// `faults` is the inside of the "Faults" object without its braces: the raw string opens that
// object, and the final "}}" closes it and then the root.
std::string Scenario(const std::string& faults)
{
    return R"({"SiteCount": 2, "CycleTimeMs": 30, "FailRate": 0, "Faults": {)" + faults + "}}";
}

} // namespace

class ServerFaultsTest : public CServerTest
{
protected:
    void StartWith(const std::string& faults)
    {
        WriteScenario(Scenario(faults));
        StartServer();
    }

    // The "StatusChange" text of one Program job on Site01.
    std::string StatusChangeOfAJob()
    {
        ConnectAll();
        LoadProject();
        InitSites();
        EXPECT_EQ(Call("DoJob", Text("Site01") + Text("Program")).nResult, 0);
        const auto change = m_client.WaitForEvent("StatusChange");
        // gtest's ASSERT macros need a void function, so a missing event is recorded with EXPECT
        // and the caller gets an empty string.
        EXPECT_TRUE(change.has_value());
        return change ? change->data.value_or("") : "";
    }
};

TEST_F(ServerFaultsTest, FailRefusesAPlainCommandAndFailsTheOutcomeOfALoad)
{
    StartWith(R"("GetAdapterEn": {"Fail": true}, "LoadProject": {"Fail": true})");
    ConnectAll();
    EXPECT_EQ(Call("GetAdapterEn", Text("Site01")).nResult, -1);
    EXPECT_EQ(Call("SetAdapterEn", CPayloadWriter().Text("Site01").U32(1).Bytes()).nResult, 0);

    // The load is accepted with 0 even under its fault; the failure is in the number that follows
    // the text in "SetLoadResult".
    EXPECT_EQ(Call("LoadProject", Text(WriteProject()), false).nResult, 0);
    const auto loaded = m_client.WaitForEvent("SetLoadResult");
    ASSERT_TRUE(loaded.has_value());
    CPayloadReader reader(loaded->data.value_or(""));
    reader.Text();
    EXPECT_NE(reader.I32(), 0);
}

TEST_F(ServerFaultsTest, ErrorTextIsSentAsAnOutputLineAndTheCommandFails)
{
    StartWith(R"("GetSktInfoExt": {"ErrorText": "站点忙"})");
    ConnectAll();
    const auto ret = Call("GetSktInfoExt", Text("Site01"));
    EXPECT_EQ(ret.nResult, -1);
    const auto line = m_client.WaitForEvent("Output");
    ASSERT_TRUE(line.has_value());
    CPayloadReader reader(line->data.value_or(""));
    EXPECT_EQ(reader.U8(), 2);
    reader.Text();
    // The scenario holds the text in UTF-8, but the line arrives in code page 936, where the third
    // character is the bytes C3 A6.
    EXPECT_EQ(reader.Text(), std::string(kZhanDian) + "\xC3\xA6");
}

TEST_F(ServerFaultsTest, MalformedSpoilsRepliesAsTold)
{
    StartWith(R"("GetSktCounter": {"Malformed": "Truncated"},
                 "GetSktInfoExt": {"Malformed": "FullBuffer"},
                 "GetAdapterEn": {"Malformed": "MissingMember"},
                 "GetErrCode": {"Malformed": "WrongType"})");
    ConnectAll();
    const auto counters = Call("GetSktCounter", Text("Site01") + SnBlock());
    // An intact reply would be a 4-byte count and 64 bytes of counters, 68 in all, so the
    // truncated one has 34.
    EXPECT_EQ(counters.output.value_or("").size(), (4u + 64u) / 2);

    const auto info = Call("GetSktInfoExt", Text("Site01"));
    ASSERT_FALSE(info.output.value_or("").empty());
    EXPECT_EQ(info.output->find('\0'), std::string::npos);

    // This holds for an output that is present but empty; an absent one would compare unequal.
    EXPECT_EQ(Call("GetAdapterEn", Text("Site01")).output, std::string());

    const auto codes = Call("GetErrCode", Text("Site01") + SnBlock());
    CPayloadReader reader(codes.output.value_or(""));
    const std::int32_t count = reader.I32();
    // The count promises more 4-byte codes than the reply carries: a count of 8 would need 32
    // bytes after it.
    EXPECT_GT(static_cast<std::size_t>(count) * 4, reader.Remaining());
}

// `kind` goes into the "Malformed" switch. When the text still parses, `missing` names the root
// member that must be absent, and a null `missing` selects the check for a wrongly typed "SKT"
// instead.
struct SMalformedJobCase
{
    const char* kind;
    bool bParses;
    const char* missing;
};

class ServerMalformedJobTest : public ServerFaultsTest,
                               public ::testing::WithParamInterface<SMalformedJobCase>
{
};

TEST_P(ServerMalformedJobTest, StatusChangeTextOfAJobIsSpoilt)
{
    const SMalformedJobCase& c = GetParam();
    StartWith(std::string(R"("DoJob": {"Malformed": ")") + c.kind + "\"}");
    CPayloadReader reader(StatusChangeOfAJob());
    const std::string text = reader.Text();
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> json(builder.newCharReader());
    const bool bParses = json->parse(text.data(), text.data() + text.size(), &root, nullptr);
    ASSERT_EQ(bParses, c.bParses) << text;
    if (!bParses)
    {
        return;
    }
    if (c.missing)
    {
        EXPECT_FALSE(root.isMember(c.missing)) << text;
    }
    else
    {
        EXPECT_FALSE(root["SKTStatus"][0]["SKT"].isInt()) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServerMalformedJobTest,
                         ::testing::Values(SMalformedJobCase{"NotJson", false, nullptr},
                                           SMalformedJobCase{"MissingMember", true, "SKTStatus"},
                                           SMalformedJobCase{"WrongType", true, nullptr}));

TEST_F(ServerFaultsTest, SlowAnswerSendsEventsWhileTheCallWaits)
{
    StartWith(R"("GetAdapterEn": {"DelayMs": 300})");
    ConnectAll();
    const auto ret = Call("GetAdapterEn", Text("Site01"));
    EXPECT_EQ(ret.nResult, 0);
    EXPECT_EQ(ret.output, CPayloadWriter().U32(0xFF).Bytes());
    // The client saw these before the return arrived.
    EXPECT_TRUE(HasEvent(m_client.Events(), "Output"));
}

TEST_F(ServerFaultsTest, DropConnectionClosesInsteadOfAnswering)
{
    StartWith(R"("GetErrCode": {"DropConnection": true})");
    ConnectAll();
    // Command is used directly because Call would record the missing return as a failure.
    EXPECT_FALSE(m_client.Command("GetErrCode", Text("Site01") + SnBlock(), true).has_value());
    EXPECT_TRUE(m_client.WaitForDisconnect(5000));
    EXPECT_EQ(m_client.WaitForExit(5000), 0);
}

TEST_F(ServerFaultsTest, ExitMidJobEndsTheProgramAfterTheJobStarted)
{
    StartWith(R"("DoJob": {"ExitMidJob": true})");
    ConnectAll();
    LoadProject();
    InitSites();
    EXPECT_EQ(Call("DoJob", Text("Site01") + Text("Program")).nResult, 0);
    EXPECT_EQ(m_client.WaitForExit(5000), 3);
    // Waits for the socket to close before looking at the events, so that the absence of
    // "SetJobResult" is not judged while data may still be on its way.
    m_client.WaitForDisconnect(5000);
    EXPECT_TRUE(HasEvent(m_client.Events(), "SetProgress"));
    EXPECT_FALSE(HasEvent(m_client.Events(), "SetJobResult"));
}

TEST_F(ServerFaultsTest, StartServerFailEndsTheProgramBeforeItListens)
{
    WriteScenario(Scenario(R"("StartServer": {"Fail": true})"));
    CSimClient::SStart start;
    start.bConnect = false;
    start.extraArgs = {"--scenario-dir", m_dir.path()};
    ASSERT_TRUE(m_client.Start(start));
    EXPECT_EQ(m_client.WaitForExit(5000), 1);
}
