// The library's test instrument: its journal, aimed and reloaded switches, the
// values a tester chooses and its callbacks (its release and the files it refuses:
// MesPosixTest.cpp).
#include "tests/simulator/mes/MesSwitchesFixture.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

TEST_F(MesSwitchesTest, JournalRecordsCallsWithDecodedTextsAndTheCallbacksAsTheyHappen)
{
    Load(WithJournal(""));
    // Registered before the start, so that the ServiceStarted message is delivered and journaled.
    Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CReceived::Handle, &m_received);
    ASSERT_EQ(Call("VX_StartService"), 1);
    EXPECT_EQ(SetParameter("字段", "名称=值"), 1);
    EXPECT_EQ(LoadProject(Path("缺少.vzp")), 1);
    EXPECT_EQ(WaitResult().rfind("ERROR: ", 0), 0u);

    // Read while the library runs: every call that returned is there already.
    auto lines = JournalLines(Journal());
    const auto parameter = Calls(lines, "VX_SetProjectParameter");
    ASSERT_EQ(parameter.size(), 1u);
    // The call passed code page 936 bytes; the journal must hold the decoded UTF-8 text.
    EXPECT_EQ(parameter[0]["args"]["field"].asString(), "字段");
    EXPECT_EQ(parameter[0]["args"]["nameAndValue"].asString(), "名称=值");
    EXPECT_EQ(parameter[0]["result"].asInt(), 1);
    const auto load = Calls(lines, "VX_LoadProject");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0]["args"]["project"].asString(), Path("缺少.vzp"));
    const auto results = Calls(lines, "VX_GetResult");
    ASSERT_FALSE(results.empty());
    // WaitResult may have polled several times with an empty output, so only the last call is sure
    // to carry the error.
    EXPECT_EQ(results.back()["output"].asString().rfind("ERROR: ", 0), 0u);

    ASSERT_TRUE(WaitUntil([&] { return m_received.Count("StatusChange") >= 1; }));
    // The journal is read anew on each turn, because the callback's line may appear later than the
    // delivery counted above.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            for (const Json::Value& line : JournalLines(Journal()))
            {
                if (line["callback"].asString() == "StatusChange" &&
                    line["data"].asString() == "ServiceStarted")
                {
                    return true;
                }
            }
            return false;
        }));
}

struct SAimedCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* m_pszName;
    // The members for the inside of "Faults", without its braces, which WithJournal adds.
    const char* m_pszFaults;
    std::vector<int> m_expected; // results of three VX_SetProjectParameter calls
};

class AimedSwitch : public MesSwitchesTest, public testing::WithParamInterface<SAimedCase>
{
};

TEST_P(AimedSwitch, AppliesToTheChosenCallsOnly)
{
    Load(WithJournal(GetParam().m_pszFaults));
    ASSERT_EQ(Call("VX_StartService"), 1);
    std::vector<int> results;
    for (const char* value : {"a=1", "b=2", "c=3"})
    {
        results.push_back(SetParameter("Field", value));
    }
    EXPECT_EQ(results, GetParam().m_expected);
    std::vector<int> journaled;
    // The journal must show what the caller got, for the calls that a switch made fail as well.
    for (const Json::Value& call : Calls(JournalLines(Journal()), "VX_SetProjectParameter"))
    {
        journaled.push_back(call["result"].asInt());
    }
    EXPECT_EQ(journaled, GetParam().m_expected);
}

// Calls are counted from 1, so on_call [2] gives 1, 0, 1. In the last case call 1 skips the first
// entry and takes the second, whose ErrorText also makes it return 0; call 2 matches neither and
// succeeds; call 3 takes the first entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimedSwitch,
    testing::Values(
        SAimedCase{"EveryCall", R"("VX_SetProjectParameter": {"Fail": true})", {0, 0, 0}},
        SAimedCase{
            "SecondOnly", R"("VX_SetProjectParameter": {"Fail": true, "on_call": [2]})", {1, 0, 1}},
        SAimedCase{"FirstAndThird",
                   R"("VX_SetProjectParameter": {"Fail": true, "on_call": [1, 3]})",
                   {0, 1, 0}},
        SAimedCase{"FirstOfAListThatApplies",
                   R"("VX_SetProjectParameter": [{"Fail": true, "on_call": [3]},
                                                 {"ErrorText": "x", "on_call": [1]}])",
                   {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(MesSwitchesTest, ScenarioIsReadAgainWhenItChanges)
{
    Load(WithJournal(""));
    ASSERT_EQ(Call("VX_StartService"), 1);
    EXPECT_EQ(Call("VX_CheckService"), 1);
    Rewrite(WithJournal(R"("VX_CheckService": {"Fail": true})"));
    // The very next call must already follow the new scenario, without a reload of the library or
    // a restart of the service.
    EXPECT_EQ(Call("VX_CheckService"), 0);
    // A half-written file keeps what was read before.
    std::ofstream(Path("orvanta-sim.json")) << "{\"Faults\": ";
    // Still 0, so the last scenario that parsed stays in force; falling back to the defaults would
    // give 1.
    EXPECT_EQ(Call("VX_CheckService"), 0);
    Rewrite(WithJournal(""));
    EXPECT_EQ(Call("VX_CheckService"), 1);
}

TEST_F(MesSwitchesTest, ChecksumIsTheChosenValue)
{
    Load(WithJournal(R"("VX_GetChecksum": {"checksum": "0x12AB"})"));
    Prepare(0);
    unsigned long long checksum = 0;
    EXPECT_EQ(Fn<int (*)(unsigned long long*)>("VX_GetChecksum")(&checksum), 1);
    // The text is read as hexadecimal, so "0x12AB" becomes 4779, and the journal records that
    // number and not the text.
    EXPECT_EQ(checksum, 0x12ABu);
    const auto calls = Calls(JournalLines(Journal()), "VX_GetChecksum");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["checksum"].asUInt64(), 0x12ABu);
}

struct SWrongTypeCase
{
    // Goes into the wrong_type list and also names the test.
    const char* m_pszMember;
    // Where the member is found and the type it has then.
    std::function<bool(const Json::Value&)> m_check;
};

class WrongType : public MesSwitchesTest, public testing::WithParamInterface<SWrongTypeCase>
{
};

TEST_P(WrongType, ProgrammerInformationMemberHasAnotherType)
{
    Load(WithJournal(std::string(R"("VX_GetProgrammerInfo_Json": {"wrong_type": [")") +
                     GetParam().m_pszMember + R"("]})"));
    ASSERT_EQ(Call("VX_StartService"), 1);
    const auto info = ProgrammerInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(GetParam().m_check(*info)) << info->toStyledString();
}

// The two lists become objects and the serial number becomes a number. The checks of the inner
// members go through the outer lists, so these must keep their type when only an inner one is
// chosen.
INSTANTIATE_TEST_SUITE_P(
    Members, WrongType,
    testing::Values(SWrongTypeCase{"SiteInfo",
                                   [](const Json::Value& v) { return v["SiteInfo"].isObject(); }},
                    SWrongTypeCase{"SlotInfo", [](const Json::Value& v)
                                   { return v["SiteInfo"][0]["SlotInfo"].isObject(); }},
                    SWrongTypeCase{"SN", [](const Json::Value& v)
                                   { return v["SiteInfo"][0]["SlotInfo"][0]["SN"].isNumeric(); }}),
    [](const auto& info) { return std::string(info.param.m_pszMember); });

struct STypeCase
{
    const char* m_pszName;
    const char* m_pszTypeAs;
};

class CallbackType : public MesSwitchesTest, public testing::WithParamInterface<STypeCase>
{
};

TEST_P(CallbackType, IsDeliveredUnderTheChosenName)
{
    Load(WithJournal(std::string(R"("StatusChange": {"type_as": ")") + GetParam().m_pszTypeAs +
                     R"(", "on_call": [1]})"));
    Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CReceived::Handle, &m_received);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // The messages are read right after this without polling, so the test relies on the stop
    // returning only once both status callbacks were delivered.
    EXPECT_EQ(Call("VX_StopService"), 1);
    std::lock_guard lock(m_received.m_mutex);
    ASSERT_GE(m_received.m_messages.size(), 2u);
    // Looked up by its data, because the type is what the switch has changed.
    const auto renamed = std::find_if(m_received.m_messages.begin(), m_received.m_messages.end(),
                                      [](const auto& m) { return m.second == "ServiceStarted"; });
    ASSERT_NE(renamed, m_received.m_messages.end());
    // The name must arrive exactly as chosen, even where it differs from the real one only in
    // case.
    EXPECT_EQ(renamed->first, GetParam().m_pszTypeAs);
    // Only the first was aimed at.
    EXPECT_NE(std::find(m_received.m_messages.begin(), m_received.m_messages.end(),
                        std::make_pair(std::string("StatusChange"), std::string("ServiceStopped"))),
              m_received.m_messages.end());
}

INSTANTIATE_TEST_SUITE_P(Names, CallbackType,
                         testing::Values(STypeCase{"OtherCase", "statuschange"},
                                         STypeCase{"Unknown", "ProgressReport"}),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

namespace
{

// Counts callbacks running at the same time; each waits, with a deadline, until a
// second one runs beside it, which only several delivering threads can give.
struct CConcurrency
{
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nRunning = 0;
    // Only ever grows, so once two callbacks have met, later ones no longer wait.
    int m_nMost = 0;
    std::set<std::thread::id> m_threads;

    static int Handle(void* user, const char*, const char*)
    {
        auto* self = static_cast<CConcurrency*>(user);
        std::unique_lock lock(self->m_mutex);
        self->m_threads.insert(std::this_thread::get_id());
        // The first callback makes both counters 1 and waits; the second raises them to 2 and
        // wakes the first. They can meet because waiting gives up the mutex.
        self->m_nMost = std::max(self->m_nMost, ++self->m_nRunning);
        self->m_changed.notify_all();
        // With a single delivering thread the 5 seconds run out and m_nMost stays 1, so the test
        // fails instead of hanging.
        self->m_changed.wait_for(lock, std::chrono::seconds(5),
                                 [self] { return self->m_nMost >= 2; });
        // The wait has taken the mutex again, so the counter is still protected here.
        --self->m_nRunning;
        return 0;
    }
};

} // namespace

TEST_F(MesSwitchesTest, CallbacksComeFromSeveralLibraryThreadsAtOnce)
{
    CConcurrency seen;
    // The second argument is placed after the closing brace of "Faults", which is why it begins
    // with a comma.
    Load(WithJournal("", R"(, "callback_threads": 4)"));
    Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CConcurrency::Handle, &seen);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // The handler's object is a local that is gone before TearDown releases the library, so
    // callbacks have to end here.
    ASSERT_EQ(Call("VX_StopService"), 1);
    std::lock_guard lock(seen.m_mutex);
    EXPECT_GE(seen.m_nMost, 2);
    EXPECT_GE(seen.m_threads.size(), 2u);
    EXPECT_EQ(seen.m_threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(MesSwitchesTest, NoCallbackAfterStopServiceHasReturned)
{
    Load(R"({"CycleTimeMs": 0, "FailRate": 0.2, "SiteCount": 1})");
    Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CReceived::Handle, &m_received);
    // A count this large is meant to leave the lot running when the service is stopped.
    Prepare(1000000);
    ASSERT_EQ(Call("VX_StartProject"), 1);
    ASSERT_TRUE(WaitUntil([&] { return m_received.Count("YieldChange") >= 3; }));
    ASSERT_EQ(Call("VX_StopService"), 1);
    size_t count = 0;
    {
        // Held only in this block: a late callback must be able to add its message, so that the
        // final count shows it.
        std::lock_guard lock(m_received.m_mutex);
        count = m_received.m_messages.size();
        ASSERT_FALSE(m_received.m_messages.empty());
        // The end of the service has to be the last message, after any yield that was still on its
        // way.
        EXPECT_EQ(m_received.m_messages.back(),
                  std::make_pair(std::string("StatusChange"), std::string("ServiceStopped")));
    }
    // Calls refused by a stopped service say nothing either, and releasing the
    // library ends its threads: nothing can come after this.
    EXPECT_EQ(Text("VX_GetStatus_Json").first, 0);
    EXPECT_EQ(Call("VX_StartProject"), 0);
    ReleaseSharedLibrary(m_module);
    // TearDown releases m_module again, so the handle that is already released must not stay in
    // it.
    m_module = nullptr;
    std::lock_guard lock(m_received.m_mutex);
    EXPECT_EQ(m_received.m_messages.size(), count);
}

namespace
{

// Stops the service from inside its own callback.
struct CStopper
{
    int (*m_pfnStop)() = nullptr;
    // -1 until the handler has run. Atomic because a library thread writes it while the test polls
    // it.
    std::atomic<int> m_nResult{-1};
    static int Handle(void* user, const char* type, const char* data)
    {
        auto* self = static_cast<CStopper*>(user);
        if (std::string(type) == "StatusChange" && std::string(data) == "ServiceStarted")
        {
            // The stop runs on the thread that delivers the callback; if it waited for that thread
            // to finish, it would wait for itself.
            self->m_nResult = self->m_pfnStop();
        }
        return 0;
    }
};

} // namespace

TEST_F(MesSwitchesTest, StopServiceFromItsOwnCallbackReturns)
{
    CStopper stopper;
    Load("");
    // Set before the handler is registered, since the first status message already calls through
    // it.
    stopper.m_pfnStop = Fn<int (*)()>("VX_StopService");
    Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CStopper::Handle, &stopper);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // A stop that blocked itself would leave the value at -1 and end this wait after 10 seconds.
    EXPECT_TRUE(WaitUntil([&] { return stopper.m_nResult == 1; }));
    EXPECT_EQ(Call("VX_CheckService"), 0);
}

TEST_F(MesSwitchesTest, JournalNamedByTheEnvironmentWinsOverTheScenario)
{
    const std::string named = Path("from-environment.jsonl");
    // Set before the library is loaded, so it is there whenever the library looks for it.
    ASSERT_TRUE(qputenv("ORVANTA_SIM_JOURNAL", QByteArray::fromStdString(named)));
    Load(WithJournal(""));
    const int started = Call("VX_StartServiceSimple");
    // Removed before the first assertion after the load, because a failure there would leave the
    // variable set for later tests in the same process.
    qunsetenv("ORVANTA_SIM_JOURNAL");
    ASSERT_EQ(started, 1);
    const auto calls = Calls(JournalLines(named), "VX_StartServiceSimple");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["result"].asInt(), 1);
    // A journal that was never created also gives an empty list, so this holds whether or not the
    // scenario's file exists.
    EXPECT_TRUE(Calls(JournalLines(Journal()), "VX_StartServiceSimple").empty());
}
