/*
 * Drives a private copy of the simulated library through its exported C functions and checks
 * return codes, text outputs, callbacks and written files. A test loads the library with its
 * scenario first, then starts the service; tests that need a lot go through Prepare, which creates
 * and loads a project before it can be started. Create and load calls only accept the work, so
 * their outcome is polled with WaitResult, while a lot's progress is polled from its status or
 * awaited from the callback. A parameterised suite checks deliberately broken status documents in
 * the raw buffer.
 */
#include "tests/simulator/mes/MesLibraryFixture.h"

#include <QDir>

#include <atomic>
#include <fstream>
#include <ostream>
#include <thread>

TEST_F(MesLibraryTest, ExportsEveryFunction)
{
    // An empty text makes Load write no scenario file, so the library runs on its defaults.
    Load("");
    for (const char* name : {"VX_StartService",
                             "VX_StartServiceSimple",
                             "VX_StopService",
                             "VX_CheckService",
                             "VX_CreateProject",
                             "VX_GetChecksum",
                             "VX_LoadProject",
                             "VX_LoadProjectWithLot",
                             "VX_StartProject",
                             "VX_StopProject",
                             "VX_GetResult",
                             "VX_GetStatus",
                             "VX_GetStatus_Json",
                             "VX_GetProgrammerInfo",
                             "VX_GetProgrammerInfo_Json",
                             "VX_SetProjectParameter",
                             "VX_LoadPartitionTable",
                             "VX_GetReport_Json",
                             "VX_SetMsgHandle",
                             "VX_LoadTaskDataToAutomatic",
                             "VX_GetDllVersion",
                             "VX_SetStartMode",
                             "VX_SetAutoStartResponseTime",
                             "VX_GetAutoStartResponseTime"})
    {
        // An expectation rather than an assertion, so one missing export does not hide the others.
        EXPECT_NE(ResolveFunction(m_module, name), nullptr) << name;
    }
    EXPECT_EQ(Call("VX_CheckService"), 0);
    EXPECT_EQ(Call("VX_StartServiceSimple"), 1);
    EXPECT_EQ(Call("VX_CheckService"), 1);
    EXPECT_EQ(Call("VX_StopService"), 1);
    EXPECT_EQ(Call("VX_CheckService"), 0);
    EXPECT_EQ(Text("VX_GetDllVersion").first, 1);
}

TEST_F(MesLibraryTest, CreatesAndLoadsAsynchronouslyWithCodePage936Paths)
{
    Load(kFast);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // A call of 1 with an empty text means that no command has ended; WaitResult keeps polling on
    // exactly this answer.
    EXPECT_EQ(Text("VX_GetResult", 64), std::make_pair(1, std::string()));
    // The folder has to exist first, because the stream in WriteFile creates no directories and
    // reports no failure.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("工程"));
    const std::string data = WriteFile("工程/数据.bin", "abc");
    const std::string table = WriteFile("工程/分区.mbn", "table");
    // The table and the parameter are set before the create, since the project file it writes must
    // contain both.
    EXPECT_EQ(Fn<int (*)(const char*)>("VX_LoadPartitionTable")(Cp936(table).c_str()), 1);
    EXPECT_EQ(Fn<int (*)(const char*, const char*)>("VX_SetProjectParameter")(
                  Cp936("字段").c_str(), Cp936("名称=值").c_str()),
              1);
    const std::string project = Path("工程/芯片.vzp");
    ASSERT_EQ(Create(project, "{S34ML}{TSOP48 RX27}", data), 1);
    EXPECT_EQ(WaitResult(), "OK");
    unsigned long long checksum = 0;
    EXPECT_EQ(Fn<int (*)(unsigned long long*)>("VX_GetChecksum")(&checksum), 1);
    // A fixed value, so the same inputs must give the same checksum on every run and platform.
    EXPECT_EQ(checksum, 0xe71fa2190541574bULL);
    std::ifstream written(Utf8Path(project));
    const std::string file((std::istreambuf_iterator<char>(written)), {});
    // The texts went in as code page 936, but these literals are UTF-8, so the file must hold the
    // decoded names.
    EXPECT_NE(file.find("分区.mbn"), std::string::npos);
    EXPECT_NE(file.find("名称=值"), std::string::npos);

    ASSERT_EQ(LoadProject(project), 1);
    EXPECT_EQ(WaitResult(), "OK");
    using WithLot = int (*)(const char*, const char*, int);
    // The mode text is matched with its case: "Verify" is accepted, while "verify" and an empty
    // text are refused at once with 0 and need no wait.
    EXPECT_EQ(Fn<WithLot>("VX_LoadProjectWithLot")(Cp936(project).c_str(), "Verify", 7), 1);
    EXPECT_EQ(WaitResult(), "OK");
    EXPECT_EQ(Fn<WithLot>("VX_LoadProjectWithLot")(Cp936(project).c_str(), "verify", 7), 0);
    EXPECT_EQ(Fn<WithLot>("VX_LoadProjectWithLot")(Cp936(project).c_str(), "", 7), 0);

    // Opening for both input and output keeps the content, where output alone would empty the
    // file. One byte at offset 25 is replaced, so the length stays the same, and the temporary
    // stream closes at the end of the statement, before the load reads the file.
    std::fstream(Utf8Path(project), std::ios::in | std::ios::out | std::ios::binary)
        .seekp(25)
        .put('#');
    ASSERT_EQ(LoadProject(project), 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // for a text that begins with "ERROR: ", npos for any other.
    EXPECT_EQ(WaitResult().rfind("ERROR: ", 0), 0u);
    ASSERT_EQ(LoadProject(Path("none.vzp")), 1);
    EXPECT_EQ(WaitResult().rfind("ERROR: ", 0), 0u);
}

TEST_F(MesLibraryTest, CreateChecksItsInputs)
{
    Load(kFast);
    ASSERT_EQ(Call("VX_StartService"), 1);
    const std::string data = WriteFile("a.bin", "abc");
    const std::string other = WriteFile("b.bin", "xyz");
    const std::string project = Path("p.vzp");
    struct Case
    {
        std::string chips;
        std::string data;
        int mode;
        int accepted; // 0 refused at once; else the command ends with "OK" or "ERROR: "
        // False covers both a refusal and a command that fails later, because a refused call
        // leaves an "ERROR: " text as well.
        bool ok;
    };
    // Modes 1 and 5 pass while 0 and 6 are refused, which pins both ends of the range. The chips
    // are two filled brace groups with nothing after them. The data is a path or a JSON text whose
    // DataFiles entries are strings or objects with a Path. Malformed arguments are refused at
    // once, but a missing file or a folder is found only after the call was accepted.
    const Case cases[] = {
        {"{S34ML}{TSOP48}", data, 1, 1, true},
        {"{S34ML}{TSOP48}", data, 5, 1, true},
        {"{S34ML}{TSOP48}", R"({"DataFiles": [")" + data + R"(", {"Path": ")" + other + R"("}]})",
         3, 1, true},
        {"{S34ML}{TSOP48}", data, 0, 0, false},
        {"{S34ML}{TSOP48}", data, 6, 0, false},
        {"S34ML,TSOP48", data, 3, 0, false},
        {"{S34ML}{}", data, 3, 0, false},
        {"{S34ML}{TSOP48}x", data, 3, 0, false},
        {"{S34ML}{TSOP48}", "", 3, 0, false},
        {"{S34ML}{TSOP48}", R"({"DataFiles": 1})", 3, 0, false},
        {"{S34ML}{TSOP48}", "{broken", 3, 0, false},
        {"{S34ML}{TSOP48}", Path("missing.bin"), 3, 1, false},
        {"{S34ML}{TSOP48}", Path("OK/missing.bin"), 3, 1, false},
        {"{S34ML}{TSOP48}", R"({"DataFiles": [")" + Path("missing.bin") + R"("]})", 3, 1, false},
        {"{S34ML}{TSOP48}", m_dir.path().toStdString(), 3, 1, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Create(project, c.chips, c.data, 1, c.mode), c.accepted) << c.chips << c.data;
        // An accepted command has to be polled; a refusal has left its text by the time the call
        // returns, so one read is enough.
        const std::string result = c.accepted ? WaitResult() : Text("VX_GetResult", 64).second;
        if (c.ok)
        {
            EXPECT_EQ(result, "OK") << c.data;
        }
        else
        {
            EXPECT_EQ(result.rfind("ERROR: ", 0), 0u) << c.chips << c.data << result;
            // Read as success by a client that looks for "OK" first.
            EXPECT_EQ(result.find("OK"), std::string::npos) << result;
        }
    }
    EXPECT_EQ(Fn<int (*)(const char*)>("VX_LoadPartitionTable")(Path("none.mbn").c_str()), 0);
    EXPECT_EQ(Fn<int (*)(const char*, const char*)>("VX_SetProjectParameter")("", "x"), 0);
}

TEST_F(MesLibraryTest, LotRunsToTheTaskCountInBothStatusForms)
{
    Load(kFast);
    // Refused because neither the service nor a project is ready yet.
    EXPECT_EQ(Call("VX_StartProject"), 0);
    Prepare(40);
    ASSERT_EQ(Call("VX_StartProject"), 1);
    // The task count is a number of passes, so the wait looks at Pass and not at Total. With 17
    // failures on the way, for example, the lot ends at Total 57 and Pass 40.
    ASSERT_TRUE(WaitUntil([&] { return (*Status())["Pass"].asInt() >= 40; }));
    const Json::Value status = *Status();
    // The wait also accepts more than 40, so this is what shows that the lot stops exactly at its
    // count.
    EXPECT_EQ(status["Pass"].asInt(), 40);
    EXPECT_EQ(status["Total"].asInt(), status["Pass"].asInt() + status["Fail"].asInt());
    EXPECT_GT(status["Fail"].asInt(), 0);

    const auto [r, plain] = Text("VX_GetStatus");
    EXPECT_EQ(r, 1);
    int total = -1, pass = -1, fail = -1;
    // sscanf returns the number of values it stored, so 3 means that all were read from a text
    // such as [{"Total:57;Pass:40;Fail:17"}. It does not tell whether the characters after the
    // last number matched, hence the separate look at the closing brace.
    ASSERT_EQ(std::sscanf(plain.c_str(), "[{\"Total:%d;Pass:%d;Fail:%d\"}", &total, &pass, &fail),
              3)
        << plain;
    EXPECT_EQ(plain.back(), '}');
    // The two forms come from separate calls and can be compared only because the finished lot no
    // longer changes its counters.
    EXPECT_EQ(total, status["Total"].asInt());
    EXPECT_EQ(pass, 40);
    EXPECT_EQ(fail, status["Fail"].asInt());
    EXPECT_EQ(Call("VX_StopProject"), 1);
}

TEST_F(MesLibraryTest, CallbackComesFromTheLibraryThreadWithYieldDeltas)
{
    Load(kFast);
    // Registered before Prepare, because the log message about the loaded project is one of those
    // checked below.
    ASSERT_EQ(Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CReceived::Handle, &m_received), 1);
    Prepare(300);
    ASSERT_EQ(Call("VX_StartProject"), 1);
    // Waits for the message and not for the status, so that the yield messages summed below have
    // been received too.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            // The library's thread appends to the vector meanwhile, which may move its elements.
            std::lock_guard lock(m_received.m_mutex);
            return std::any_of(m_received.m_messages.begin(), m_received.m_messages.end(),
                               [](const auto& m)
                               { return m.first == "StatusChange" && m.second == "Finished"; });
        }));
    // Read before the lock is taken, so no library call is made while the handler could be waiting
    // for the mutex.
    const Json::Value status = *Status();
    std::lock_guard lock(m_received.m_mutex);
    int total = 0, pass = 0, fail = 0;
    bool chineseLog = false;
    for (const auto& [type, data] : m_received.m_messages)
    {
        // Callback texts arrive in code page 936, so the searched text is converted as well.
        if (type == "ShowLog" && data.find(Cp936("工程加载成功")) != std::string::npos)
        {
            chineseLog = true;
        }
        if (type != "YieldChange")
        {
            continue;
        }
        const auto yield = Parse(data);
        ASSERT_TRUE(yield.has_value()) << data;
        // Each message carries only what was added since the one before: CurPass 2 and then 1
        // would make 3. The sums must therefore meet the status totals, with no message lost or
        // repeated.
        total += (*yield)["CurTotal"].asInt();
        pass += (*yield)["CurPass"].asInt();
        fail += (*yield)["CurFail"].asInt();
    }
    EXPECT_TRUE(chineseLog);
    EXPECT_EQ(total, status["Total"].asInt());
    EXPECT_EQ(pass, 300);
    EXPECT_EQ(fail, status["Fail"].asInt());
    for (const std::thread::id id : m_received.m_threads)
    {
        // A callback made from inside one of the test's own calls would carry this thread's id.
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(MesLibraryTest, ProgrammerInformationAndItsBufferLimit)
{
    // One site is described in full, the other is an empty object and takes the defaults, among
    // them the 8 slots checked below.
    Load(R"({"Sites": [{"Alias": "甲", "Model": "MR700", "SerialNumber": "序列1", "Sockets": 2,
                        "AdapterSerials": ["AD1", "AD2"]}, {}]})");
    EXPECT_EQ(Text("VX_GetProgrammerInfo_Json").first, 0);
    ASSERT_EQ(Call("VX_StartService"), 1);
    const auto [r, text] = Text("VX_GetProgrammerInfo_Json");
    ASSERT_EQ(r, 1);
    EXPECT_NE(text.find(Cp936("序列1")), std::string::npos);
    // Parsed as raw code page 936 bytes, so only ASCII members are compared from here on; the
    // Chinese serial number was searched for in the text itself.
    const auto info = Parse(text);
    ASSERT_TRUE(info.has_value());
    const Json::Value& sites = (*info)["SiteInfo"];
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0]["Type"].asString(), "MR700");
    EXPECT_EQ(sites[0]["SlotNum"].asInt(), 2);
    ASSERT_EQ(sites[0]["SlotInfo"].size(), 2u);
    // The index counts from 1, so array element 1 has index 2 and takes the second adapter serial.
    EXPECT_EQ(sites[0]["SlotInfo"][1]["index"].asInt(), 2);
    EXPECT_EQ(sites[0]["SlotInfo"][1]["SN"].asString(), "AD2");
    EXPECT_TRUE(sites[0]["SlotInfo"][1]["limited"].isInt());
    EXPECT_EQ(sites[1]["SlotInfo"].size(), 8u);

    const auto [plainResult, plain] = Text("VX_GetProgrammerInfo");
    EXPECT_EQ(plainResult, 1);
    EXPECT_NE(plain.find("AD2"), std::string::npos);

    // The library is told 32 of the 40 bytes; the remaining 8 keep their 'g' unless it writes past
    // the size it was given.
    std::vector<char> small(40, 'g');
    EXPECT_EQ(Fn<int (*)(char*, int)>("VX_GetProgrammerInfo_Json")(small.data(), 32), 0);
    // A refused read still leaves an empty text, so a caller that ignores the 0 does not read old
    // content.
    EXPECT_EQ(small[0], '\0');
    for (size_t i = 32; i < small.size(); ++i)
    {
        EXPECT_EQ(small[i], 'g') << i;
    }
}

TEST_F(MesLibraryTest, ReportGivesItsLengthAndFailsCleanlyWhenItDoesNotFit)
{
    Load(kFast);
    Prepare(5);
    ASSERT_EQ(Call("VX_StartProject"), 1);
    ASSERT_TRUE(WaitUntil([&] { return (*Status())["Pass"].asInt() >= 5; }));
    using Report = int (*)(char*, int, int*);
    // Filled with 'g' so that a missing terminator shows at buffer[length]. The length itself does
    // not count the terminator.
    std::vector<char> buffer(524288, 'g');
    int length = -1;
    ASSERT_EQ(Fn<Report>("VX_GetReport_Json")(buffer.data(), 524288, &length), 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0');
    const auto report = Parse(std::string(buffer.data(), static_cast<size_t>(length)));
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)["Pass"].asInt(), 5);
    EXPECT_EQ((*report)["Chip"].asString(), "S34ML");

    std::vector<char> small(static_cast<size_t>(length) + 8, 'g');
    int needed = -1;
    // One byte short: a report of 100 characters needs 101 bytes, so size 100 is refused and 101
    // accepted below. The refused call still reports the length, from which a caller can size its
    // buffer. This relies on the finished lot's report keeping its length between calls.
    EXPECT_EQ(Fn<Report>("VX_GetReport_Json")(small.data(), length, &needed), 0);
    EXPECT_EQ(needed, length);
    EXPECT_EQ(small[0], '\0');
    // The first byte beyond the size that was passed, which must stay untouched.
    EXPECT_EQ(small[static_cast<size_t>(length)], 'g');
    EXPECT_EQ(Fn<Report>("VX_GetReport_Json")(small.data(), length + 1, &needed), 1);
}

TEST_F(MesLibraryTest, AutomationTaskTextIsAcceptedOnlyInItsEightFieldForm)
{
    Load("");
    using Task = int (*)(int, const char*);
    // The text is well formed, so the 0 can only come from the service not running.
    EXPECT_EQ(Fn<Task>("VX_LoadTaskDataToAutomatic")(1, "2,4,A,B,,0,1,1"), 0);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // The accepted form splits into 2|4|A|B||0|1|1, where the fifth field may be empty. The rows
    // change one thing at a time: the kind, a field too few, commas inside a name (ten fields), a
    // first field other than 2, a second that is no number, a sixth of 2, and a last one just
    // above the 32-bit signed maximum.
    const struct
    {
        int kind;
        std::string text;
        int expected;
    } cases[] = {
        {1, "2,4,S34ML TSOP48 RX27,S34ML TSOP48 RX27,,0,1,1", 1},
        {1, "2,-5,适配器,托盘,卷带,1,-1,2147483647", 1},
        {2, "2,4,A,B,,0,1,1", 0},
        {1, "2,4,A,B,,0,1", 0},
        {1, "2,4,A,with,comma,B,,0,1,1", 0},
        {1, "3,4,A,B,,0,1,1", 0},
        {1, "2,x,A,B,,0,1,1", 0},
        {1, "2,4,A,B,,2,1,1", 0},
        {1, "2,4,A,B,,0,1,2147483648", 0},
        {1, "", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Fn<Task>("VX_LoadTaskDataToAutomatic")(c.kind, Cp936(c.text).c_str()), c.expected)
            << c.text;
    }
    // Kept out of the table because a std::string cannot hold a null pointer.
    EXPECT_EQ(Fn<Task>("VX_LoadTaskDataToAutomatic")(1, nullptr), 0);
}

TEST_F(MesLibraryTest, FailSwitchMakesTheCallReturnZero)
{
    Load(R"({"Faults": {"VX_StartService": {"Fail": true}, "VX_SetMsgHandle": {"Fail": true}}})");
    EXPECT_EQ(Call("VX_StartService"), 0);
    // The failed start must really leave the service stopped and not merely return 0.
    EXPECT_EQ(Call("VX_CheckService"), 0);
    // Handle dereferences its user pointer, so a handler kept in spite of the 0 would crash on its
    // first callback.
    EXPECT_EQ(Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CReceived::Handle, nullptr), 0);
    // Switches go by the exact function name, so the one for VX_StartService leaves this start
    // alone.
    EXPECT_EQ(Call("VX_StartServiceSimple"), 1);
}

TEST_F(MesLibraryTest, ErrorTextSwitchBecomesTheResultText)
{
    // The single-byte "x" shifts the two-byte characters so that the buffer's limit falls inside
    // one of them.
    std::string longText = "x";
    for (int i = 0; i < 30; ++i)
    {
        longText += "长";
    }
    Load(R"({"Faults": {"VX_CreateProject": {"ErrorText": "芯片不支持"},
                        "VX_StartProject": {"ErrorText": "no handler"},
                        "VX_LoadPartitionTable": {"ErrorText": ")" +
         longText + R"("}}})");
    ASSERT_EQ(Call("VX_StartService"), 1);
    // For a command that runs in the background the call is still accepted, and the chosen text
    // arrives as its result.
    ASSERT_EQ(Create(Path("p.vzp"), "{S34ML}{TSOP48}", WriteFile("d.bin", "abc")), 1);
    EXPECT_EQ(WaitResult(), Cp936("ERROR: 芯片不支持"));
    // No project is loaded, so the call would return 0 anyway; only the text below shows that the
    // switch acted.
    EXPECT_EQ(Call("VX_StartProject"), 0);
    EXPECT_EQ(Text("VX_GetResult", 64).second, "ERROR: no handler");
    // A text longer than the buffer is cut before a character that does not fit whole.
    EXPECT_EQ(Fn<int (*)(const char*)>("VX_LoadPartitionTable")("t.mbn"), 0);
    // A 64-byte buffer holds 63 bytes of text. "ERROR: x" takes 8 and 27 characters take 54, which
    // makes 62; the next character would need bytes 63 and 64, so it is left out whole.
    EXPECT_EQ(Text("VX_GetResult", 64).second, Cp936("ERROR: " + longText).substr(0, 62));
}

namespace
{

// One kind of broken status document and what shows it.
struct CMalformedCase
{
    // Also goes into the scenario as the Malformed value, so it must be spelled as the library
    // expects it.
    const char* m_kind;
    // Gets the whole buffer, including the guard byte behind the size that the library was told.
    std::function<void(const std::vector<char>& buffer, size_t size)> m_check;
};

// Lets GoogleTest name the case in its messages instead of printing the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const CMalformedCase& c)
{
    return out << c.m_kind;
}

class MalformedStatus : public MesLibraryTest, public testing::WithParamInterface<CMalformedCase>
{
};

// Parse takes b.data() up to the first zero byte, which the cleared buffer provides. FullBuffer
// must not do that: its buffer has no zero at all, so the read would run past the end.
const CMalformedCase kMalformedCases[] = {
    {"NotJson", [](const std::vector<char>& b, size_t) { EXPECT_FALSE(Parse(b.data())); }},
    {"Truncated", [](const std::vector<char>& b, size_t) { EXPECT_FALSE(Parse(b.data())); }},
    {"MissingMember",
     [](const std::vector<char>& b, size_t)
     {
         const auto v = Parse(b.data());
         ASSERT_TRUE(v.has_value());
         // The document stays valid JSON with its other counters, so only a check of the member
         // itself notices the gap.
         EXPECT_FALSE(v->isMember("Pass"));
         EXPECT_TRUE(v->isMember("Total"));
     }},
    {"WrongType",
     [](const std::vector<char>& b, size_t)
     {
         const auto v = Parse(b.data());
         ASSERT_TRUE(v.has_value());
         EXPECT_TRUE((*v)["Pass"].isString());
     }},
    {"FullBuffer",
     [](const std::vector<char>& b, size_t size)
     {
         EXPECT_EQ(std::count(b.begin(), b.begin() + static_cast<long>(size), '\0'), 0);
         EXPECT_EQ(b[size], 'g');
     }},
};

} // namespace

TEST_P(MalformedStatus, GivesItsKindOfBrokenAnswer)
{
    Load(std::string(R"({"Faults": {"VX_GetStatus_Json": {"Malformed": ")") + GetParam().m_kind +
         "\"}}}");
    ASSERT_EQ(Call("VX_StartService"), 1);
    std::vector<char> buffer(4097, 'g');
    // Clears all but the last byte, which stays 'g' as the guard.
    std::memset(buffer.data(), 0, 4096);
    // The call reports success for every kind; only the content is broken.
    ASSERT_EQ(Fn<int (*)(char*, int)>("VX_GetStatus_Json")(buffer.data(), 4096), 1);
    GetParam().m_check(buffer, 4096);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MalformedStatus, testing::ValuesIn(kMalformedCases));

TEST_F(MesLibraryTest, DelaySwitchSlowsTheCommand)
{
    Load(R"({"Faults": {"VX_LoadProject": {"DelayMs": 1500}}})");
    // Creates p.vzp for the load below. Its own load is slowed as well, but Prepare waits for it.
    Prepare(0);
    ASSERT_EQ(LoadProject(Path("p.vzp")), 1);
    // Read well within the 1500 ms. The empty text also shows that the "OK" of the earlier load is
    // gone, so the wait below cannot pick it up.
    EXPECT_EQ(Text("VX_GetResult", 64).second, "");
    EXPECT_EQ(WaitResult(), "OK");
}

TEST_F(MesLibraryTest, ManyThreadsAtOnceDuringALot)
{
    // The short cycle, the single site and the large task count are there to keep the lot
    // producing while the threads read.
    Load(R"({"CycleTimeMs": 1, "FailRate": 0.1, "Seed": 9, "SiteCount": 1})");
    Fn<int (*)(Proc, void*)>("VX_SetMsgHandle")(&CReceived::Handle, &m_received);
    Prepare(100000);
    ASSERT_EQ(Call("VX_StartProject"), 1);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    std::vector<char> buffer(4096, '\0');
                    const char* name = i % 2 ? "VX_GetStatus_Json" : "VX_GetProgrammerInfo_Json";
                    // Six threads make 200 calls each and alternate between the two documents; an
                    // answer torn by a concurrent update would fail to parse.
                    if (Fn<int (*)(char*, int)>(name)(buffer.data(), 4096) != 1 ||
                        !Parse(buffer.data()))
                    {
                        ++bad;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        // Joined before the counter is read and before TearDown releases the library the threads
        // call into.
        thread.join();
    }
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(Call("VX_StopProject"), 1);
    EXPECT_EQ(Call("VX_StopService"), 1);
}
