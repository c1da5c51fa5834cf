// The server program's test instrument: its journal, aimed and reloaded
// switches, per-port sections, completion timing and the values a tester chooses
// (the project paths it refuses: ServerPosixTest.cpp).
#include "tests/simulator/server/ServerSwitchesFixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

TEST_F(ServerSwitchesTest, JournalRecordsCallsEventsAndEventResults)
{
    StartWith("");
    ConnectAll();
    const std::string input = Text("Site01");
    const auto mask = Call("GetAdapterEn", input);
    ASSERT_EQ(mask.nResult, 0);
    LoadProject();

    const auto lines = JournalLines();
    const int adapter = IndexOf(lines, CallOf("GetAdapterEn"));
    // IndexOf gives -1 when no line matches, so the test must stop here before the value is used
    // as an index.
    ASSERT_GE(adapter, 0);
    EXPECT_EQ(lines[adapter]["call"].asString(), "Command");
    EXPECT_EQ(lines[adapter]["input"].asString(), Hex(input));
    EXPECT_EQ(lines[adapter]["result"].asInt(), 0);
    EXPECT_EQ(lines[adapter]["output"].asString(), Hex(mask.output.value_or("")));
    const int loaded = IndexOf(lines, EventOf("SetLoadResult"));
    ASSERT_GE(loaded, 0);
    EXPECT_GT(loaded, IndexOf(lines, CallOf("LoadProject")));
    // The client answers every event; its answer is journaled once it comes.
    const std::uint32_t seq = lines[loaded]["seq"].asUInt();
    // The predicate ignores the events it is handed and reads the journal file afresh each time it
    // is asked, because the awaited line is written by the server and is not itself an event.
    ASSERT_TRUE(m_client.WaitForEvents(
        [&](const auto&)
        {
            return IndexOf(JournalLines(),
                           [seq](const Json::Value& line) {
                               // The name alone could match the answer to another event of the
                               // same kind; the sequence number ties the answer to the event line
                               // found above.
                               return line["event_result"].asString() == "SetLoadResult" &&
                                      line["seq"].asUInt() == seq;
                           }) >= 0;
        }));
}

// One aimed switch: the JSON value placed under "GetAdapterEn" in the scenario's Faults, and the
// results that four calls in a fixed order must then give.
struct SAimCase
{
    const char* m_pszName;
    const char* m_pszFault;
    // GetAdapterEn results of Site01, Site02, Site01, Site02.
    std::vector<std::int32_t> m_expected;
};

class AimedServerSwitch : public ServerSwitchesTest, public testing::WithParamInterface<SAimCase>
{
};

TEST_P(AimedServerSwitch, AppliesToTheChosenCallAndSite)
{
    // Scenario() supplies the braces around Faults, so the fragment passed here is a bare member:
    // the command's name, a colon and the case's object.
    StartWith(std::string(R"("GetAdapterEn": )") + GetParam().m_pszFault);
    ConnectAll();
    std::vector<std::int32_t> results;
    for (const char* alias : {"Site01", "Site02", "Site01", "Site02"})
    {
        results.push_back(Result("GetAdapterEn", Text(alias)));
    }
    EXPECT_EQ(results, GetParam().m_expected);
}

// on_call counts the calls of the command over all sites, not per site. In ThirdCallOfOneSite the
// third call overall is the second one for Site01, and it fails; a count per site would never
// reach 3, since Site01 is called only twice. The order of the aliases in the test is therefore
// part of the expected values.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimedServerSwitch,
    testing::Values(SAimCase{"EveryCall", R"({"Fail": true})", {-1, -1, -1, -1}},
                    SAimCase{"SecondCall", R"({"Fail": true, "on_call": [2]})", {0, -1, 0, 0}},
                    SAimCase{"OneSite", R"({"Fail": true, "alias": "Site02"})", {0, -1, 0, -1}},
                    SAimCase{"ThirdCallOfOneSite",
                             R"({"Fail": true, "alias": "Site01", "on_call": [3]})",
                             {0, 0, -1, 0}}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(ServerSwitchesTest, InitFailsForTheAimedSiteOnly)
{
    StartWith(R"("InitSiteEnv": {"Fail": true, "alias": "Site02"})");
    ConnectAll();
    LoadProject();
    // The call itself still returns 0 although one site is set to fail. The failure shows only in
    // the SetInitResult event, which holds a count byte and then an alias and a result for each
    // site.
    ASSERT_EQ(Result("InitSiteEnv", ""), 0);
    const auto init = m_client.WaitForEvent("SetInitResult");
    ASSERT_TRUE(init.has_value());
    CPayloadReader reader(init->data.value_or(""));
    ASSERT_EQ(reader.U8(), 2);
    EXPECT_EQ(reader.Text(), "Site01");
    EXPECT_EQ(reader.I32(), 0);
    EXPECT_EQ(reader.Text(), "Site02");
    EXPECT_NE(reader.I32(), 0);
}

TEST_F(ServerSwitchesTest, ScenarioIsReadAgainWhileTheServerRuns)
{
    StartWith("");
    ConnectAll();
    EXPECT_EQ(Result("GetAdapterEn", Text("Site01")), 0);
    // Only the file is replaced, with no restart and no new connection; the very next call must
    // already follow the new scenario.
    Rewrite(Scenario(R"("GetAdapterEn": {"Fail": true})"));
    EXPECT_EQ(Result("GetAdapterEn", Text("Site01")), -1);
    // A section for this server's own port wins over the common part.
    Rewrite(Scenario("", R"(, "ports": {")" + std::to_string(m_client.Port()) +
                             R"(": {"SiteCount": 3}}, "SiteCount": 1)"));
    // The scenario just written has an empty Faults object, so the failure switched on before must
    // be gone again.
    EXPECT_EQ(Result("GetAdapterEn", Text("Site01")), 0);
    ConnectAll(3);
    // Port 1 is not this server's port, so its section must be ignored. The text names SiteCount
    // twice, 2 from Scenario() and 1 from the part appended here, and the expected single site
    // relies on the later one winning.
    Rewrite(Scenario("", R"(, "ports": {"1": {"SiteCount": 3}}, "SiteCount": 1)"));
    ConnectAll(1);
}

struct STimingCase
{
    const char* m_pszCommand;
    const char* m_pszEvent; // the event that completes it
};

// DoCustom is completed by an event of its own name. The journal searches still keep the two
// apart, because CallOf compares the "command" field and EventOf the "event" field.
const STimingCase kTimingCases[] = {
    {"LoadProject", "SetLoadResult"},
    {"InitSiteEnv", "SetInitResult"},
    {"DoJob", "SetJobResult"},
    {"DoCustom", "DoCustom"},
};

// Runs each timing case against each command that completes by an event. StartWithSwitch writes
// the scenario, starts the server and prepares it; the test then makes the one call under test
// with Input(), which must fit the command of the parameter.
class CompletionTiming : public ServerSwitchesTest, public testing::WithParamInterface<STimingCase>
{
protected:
    // Connected, loaded and initialised, unless the command is the one that loads.
    void Prepare()
    {
        ConnectAll();
        // Loading here would already be a call of the command under test, and the switch, which
        // has no on_call for LoadProject, would act on it too early.
        if (std::string(GetParam().m_pszCommand) == "LoadProject")
        {
            return;
        }
        LoadProject();
        InitSites();
        // Initialising leaves a SetInitResult behind. Without clearing, the InitSiteEnv cases
        // would take that event for the completion of the call under test.
        m_client.ClearEvents();
    }
    std::string Input()
    {
        const std::string command = GetParam().m_pszCommand;
        if (command == "LoadProject")
        {
            return Text(WriteProject());
        }
        if (command == "DoJob")
        {
            return CPayloadWriter().Text("Site01").Text("Program").Bytes();
        }
        if (command == "DoCustom")
        {
            return CPayloadWriter().Text("Site01").I32(kTagUniqueId).I32(4).U32(0xFF).Bytes();
        }
        return "";
    }
    void StartWithSwitch(const std::string& timing)
    {
        // Preparing initialises once already: aim at the call of the test.
        const bool bInit = std::string(GetParam().m_pszCommand) == "InitSiteEnv";
        // For InitSiteEnv this gives, for example, "InitSiteEnv": {"complete_after_ms": 4000,
        // "on_call": [2]}: the preparation's call is the first and completes normally, the test's
        // is the second. The other commands are first called by the test itself and need no aim.
        StartWith(std::string("\"") + GetParam().m_pszCommand + "\": {" + timing +
                  (bInit ? R"(, "on_call": [2])" : "") + "}");
        Prepare();
    }
};

TEST_P(CompletionTiming, AfterADelayWithoutHoldingBackLaterCalls)
{
    // Long beside a call's answer even on a loaded machine under a sanitizer.
    StartWithSwitch(R"("complete_after_ms": 4000)");
    ASSERT_EQ(Result(GetParam().m_pszCommand, Input()), 0);
    // A later call is answered while the completion is still to come.
    ASSERT_EQ(Result("GetAdapterEn", Text("Site01")), 0);
    // Looks only at the events that have arrived so far. Preparing must have left none of this
    // name, or the check would fail without the switch being at fault.
    EXPECT_FALSE(HasEvent(m_client.Events(), GetParam().m_pszEvent));
    EXPECT_TRUE(m_client.WaitForEvent(GetParam().m_pszEvent, 15000).has_value());
}

TEST_P(CompletionTiming, BeforeTheReturn)
{
    StartWithSwitch(R"("complete_before_return": true)");
    ASSERT_EQ(Result(GetParam().m_pszCommand, Input()), 0);
    // There is no waiting here on purpose: the event has to be in the client's list by the time
    // the call's reply is.
    EXPECT_TRUE(HasEvent(m_client.Events(), GetParam().m_pszEvent));
    const auto lines = JournalLines();
    // A call's journal line comes after the events sent during it, so the event's index must be
    // the smaller one. The last matches are compared because InitSiteEnv and its event already
    // stand in the journal once from the preparation.
    EXPECT_LT(LastIndexOf(lines, EventOf(GetParam().m_pszEvent)),
              LastIndexOf(lines, CallOf(GetParam().m_pszCommand)));
}

TEST_P(CompletionTiming, InTheMiddleOfTheNextCall)
{
    StartWithSwitch(R"("complete_during_next_call": true)");
    ASSERT_EQ(Result(GetParam().m_pszCommand, Input()), 0);
    // Any waiting here would not bring the event: it is held for the next call.
    ASSERT_EQ(Result("GetAdapterEn", Text("Site01")), 0);
    EXPECT_TRUE(HasEvent(m_client.Events(), GetParam().m_pszEvent));
    const auto lines = JournalLines();
    // The expected order is the command's line, its event, then the GetAdapterEn line. The event
    // precedes the latter because it is sent while that call is still running.
    const int event = LastIndexOf(lines, EventOf(GetParam().m_pszEvent));
    EXPECT_GT(event, LastIndexOf(lines, CallOf(GetParam().m_pszCommand)));
    EXPECT_LT(event, IndexOf(lines, CallOf("GetAdapterEn")));
}

INSTANTIATE_TEST_SUITE_P(Commands, CompletionTiming, testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.m_pszCommand); });

TEST_F(ServerSwitchesTest, JobResultForASiteThatIsNoLongerConnected)
{
    StartWith(R"("DoJob": {"complete_after_ms": 1000})");
    StartJobOn("Site02");
    // Has to reach the server within the 1000 ms by which the job's completion is delayed. The
    // result must still come afterwards and name the site that was disconnected.
    ASSERT_EQ(Result("SiteDisconnect", CPayloadWriter().U8(1).Text("Site02").Bytes()), 0);
    const auto result = m_client.WaitForEvent("SetJobResult");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(CPayloadReader(result->data.value_or("")).Text(), "Site02");
}

// A value chosen in the scenario and the check that finds it in the reply. m_eInput selects the
// input that the command takes: alias and block, alias alone, or nothing.
struct SValueCase
{
    const char* m_pszName;
    const char* m_pszCommand;
    const char* m_pszFault;
    enum EInput
    {
        SiteAndBlock,
        Site,
        None,
    } m_eInput;
    // Checks the reply's output.
    std::function<void(CPayloadReader&)> m_check;
};

// The output is a 32-bit count followed by 8 bytes for each counter: a count of 2 must leave
// exactly 16 bytes, a count of 0 none.
void ExpectCounterCount(CPayloadReader& reader, std::int32_t count)
{
    EXPECT_EQ(reader.I32(), count);
    EXPECT_EQ(reader.Remaining(), static_cast<std::size_t>(count) * 8);
}

// The values lie at or beyond the usual limits: 0x12345 does not fit in 16 bits and 0x100 not in
// 8, so a reply that cut them would fail. ResultFive changes only the result and expects the
// ordinary mask 0xFF as output. The checksum is expected as 16 hexadecimal digits, padded with
// zeros.
const SValueCase kValueCases[] = {
    {"SocketCount0", "GetSktCounter", R"({"socket_count": 0})", SValueCase::SiteAndBlock,
     [](CPayloadReader& r) { ExpectCounterCount(r, 0); }},
    {"SocketCount2", "GetSktCounter", R"({"socket_count": 2})", SValueCase::SiteAndBlock,
     [](CPayloadReader& r) { ExpectCounterCount(r, 2); }},
    {"SocketCount8", "GetSktCounter", R"({"socket_count": 8})", SValueCase::SiteAndBlock,
     [](CPayloadReader& r) { ExpectCounterCount(r, 8); }},
    {"ErrCodeAboveFFFF", "GetErrCode", R"({"err_code": "0x12345", "socket_count": 2})",
     SValueCase::SiteAndBlock,
     [](CPayloadReader& r)
     {
         EXPECT_EQ(r.I32(), 2);
         EXPECT_EQ(r.I32(), 0x12345);
         EXPECT_EQ(r.I32(), 0x12345);
     }},
    {"AdapterMaskAboveFF", "GetAdapterEn", R"({"adapter_mask": "0x100"})", SValueCase::Site,
     [](CPayloadReader& r) { EXPECT_EQ(r.U32(), 0x100u); }},
    {"ResultFive", "GetAdapterEn", R"({"result": 5})", SValueCase::Site,
     [](CPayloadReader& r) { EXPECT_EQ(r.U32(), 0xFFu); }},
    {"ProjectChecksum", "GetProjectInfo", R"({"checksum": "0x12AB"})", SValueCase::None,
     [](CPayloadReader& r) { EXPECT_EQ(r.Text(), "00000000000012AB"); }},
};

class ChosenValue : public ServerSwitchesTest, public testing::WithParamInterface<SValueCase>
{
};

TEST_P(ChosenValue, IsInTheReply)
{
    StartWith(std::string("\"") + GetParam().m_pszCommand + "\": " + GetParam().m_pszFault);
    ConnectAll();
    LoadProject();
    const std::string input = GetParam().m_eInput == SValueCase::SiteAndBlock
                                  ? Text("Site01") + SnBlock()
                              : GetParam().m_eInput == SValueCase::Site ? Text("Site01")
                                                                        : std::string();
    const auto reply = Call(GetParam().m_pszCommand, input);
    // ResultFive is the one case that switches the result itself, so it alone expects something
    // other than 0.
    ASSERT_EQ(reply.nResult, std::string(GetParam().m_pszName) == "ResultFive" ? 5 : 0);
    CPayloadReader reader(reply.output.value_or(""));
    GetParam().m_check(reader);
}

INSTANTIATE_TEST_SUITE_P(Values, ChosenValue, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(ServerSwitchesTest, ProgressWithTotalZero)
{
    StartWith(R"("DoJob": {"progress_total": 0})");
    StartJobOn("Site01");
    const auto progress = m_client.WaitForEvent("SetProgress");
    ASSERT_TRUE(progress.has_value());
    CPayloadReader reader(progress->data.value_or(""));
    // The alias and the number before the total are read only to move on to the total, which the
    // switch sets to 0.
    reader.Text();
    reader.I32();
    EXPECT_EQ(reader.I32(), 0);
}

// The announced length and the bytes carried are separate fields because a switch can make them
// disagree: LengthBeyondTheBytes announces 100 and carries 68.
struct SCustomCase
{
    const char* m_pszName;
    const char* m_pszFault;
    std::int32_t m_nTag;
    std::uint16_t m_nUidTotal;
    std::int32_t m_nLength; // the length the event announces
    std::size_t m_nBytes;   // the result bytes it carries
};

class CustomResult : public ServerSwitchesTest, public testing::WithParamInterface<SCustomCase>
{
};

TEST_P(CustomResult, CarriesTheChosenTagAndBytes)
{
    StartWith(std::string(R"("DoCustom": )") + GetParam().m_pszFault);
    ConnectAll();
    ASSERT_EQ(Result("DoCustom",
                     CPayloadWriter().Text("Site01").I32(kTagUniqueId).I32(4).U32(0xFF).Bytes()),
              0);
    const auto event = m_client.WaitForEvent("DoCustom");
    ASSERT_TRUE(event.has_value());
    CPayloadReader reader(event->data.value_or(""));
    EXPECT_EQ(reader.Text(), "Site01");
    EXPECT_EQ(reader.I32(), GetParam().m_nTag);
    EXPECT_EQ(reader.I32(), GetParam().m_nLength);
    EXPECT_EQ(reader.Remaining(), GetParam().m_nBytes);
    // ShortResult with 3 bytes and EmptyResult with none cannot hold the two 16-bit numbers read
    // below, so their m_nUidTotal of 0 is never compared.
    if (reader.Remaining() < 4)
    {
        return;
    }
    EXPECT_EQ(reader.U16(), 8);
    EXPECT_EQ(reader.U16(), GetParam().m_nUidTotal);
}

// A full result is 4 bytes for the two leading numbers plus 64, hence 68. With uid_bytes 3 it
// shrinks to 4 + 3 = 7, while the total inside still says 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomResult,
    testing::Values(SCustomCase{"AsBuilt", "{}", 0x20000300, 64, 68, 68},
                    SCustomCase{"OtherTag", R"({"tag": "0x10000002"})", 0x10000002, 64, 68, 68},
                    SCustomCase{"FewerUidBytes", R"({"uid_bytes": 3})", 0x20000300, 64, 7, 7},
                    SCustomCase{"ShortResult", R"({"result_bytes": 3})", 0x20000300, 0, 3, 3},
                    SCustomCase{"EmptyResult", R"({"result_bytes": 0})", 0x20000300, 0, 0, 0},
                    SCustomCase{"LengthBeyondTheBytes", R"({"declared_length": 100})", 0x20000300,
                                64, 100, 68}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

// m_pszSentAs is the name under which the event must arrive, and m_bData tells whether it carries
// a byte array at all.
struct SEventShapeCase
{
    const char* m_pszName;
    const char* m_pszFault;
    const char* m_pszSentAs;
    bool m_bData;
};

class EventShape : public ServerSwitchesTest, public testing::WithParamInterface<SEventShapeCase>
{
};

TEST_P(EventShape, IsSentAsChosen)
{
    StartWith(std::string(R"("LoadProject": )") + GetParam().m_pszFault);
    ConnectAll();
    ASSERT_EQ(Result("LoadProject", Text(WriteProject())), 0);
    // Waits for the chosen name, so an event that still came as "SetLoadResult" in the renaming
    // cases would not satisfy it.
    const auto event = m_client.WaitForEvent(GetParam().m_pszSentAs);
    ASSERT_TRUE(event.has_value());
    // Tests whether data is present, not whether it is empty: an event with an array of zero bytes
    // would differ from one without an array.
    EXPECT_EQ(event->data.has_value(), GetParam().m_bData);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventShape,
    testing::Values(SEventShapeCase{"OtherCase",
                                    R"({"event_names": {"SetLoadResult": "setloadresult"}})",
                                    "setloadresult", true},
                    SEventShapeCase{"Unknown",
                                    R"({"event_names": {"SetLoadResult": "SetLoadOutcome"}})",
                                    "SetLoadOutcome", true},
                    SEventShapeCase{"NoByteArray", R"({"empty_data": ["SetLoadResult"]})",
                                    "SetLoadResult", false}),
    [](const auto& info) { return std::string(info.param.m_pszName); });
