/*
 * Feeds events to a server's dispatch and checks where their contents end up: in the panel's data,
 * a prompt, the log window or a message posted for the dialog. Raise packs payload bytes into a
 * Variant, passes it on with the event's name and hands back the result. Log lines are read
 * through a capture, posted messages through Messages(), which also empties the list the target
 * fills. Ignored events and cut payloads still give 0; -1 is the answer to data that cannot be
 * read.
 */
#include "common/automation/SafeArray.h"
#include "common/log/DlgLog.h"
#include "corvane/app/DemoConfig.h"
#include "corvane/app/ServerPanel.h"
#include "corvane/app/ServiceEventDispatch.h"
#include "corvane/control/VariantBytes.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/res/CorvaneTemplates.h"
#include "corvane/sites/SiteMessages.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/MessageBoxes.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace automation;

namespace
{

// One server's dispatch without the dialog: the messages meant for the dialog are
// kept by a target of the test's own.
class EventDispatchTest : public testing::Test
{
protected:
    explicit EventDispatchTest(const ServerTraits& traits = Server1Traits())
        : m_log(CorvaneLogTemplate()),
          m_server(traits, m_svc, nullptr, &m_log, m_config, std::string()),
          m_target([this](WindowMessage& msg) { m_messages.push_back(std::move(msg)); }),
          m_dispatch(m_server, m_target.Handle())
    {
        m_log.Create();
    }

    // Raises the event with these payload bytes; returns *result.
    std::int32_t Raise(const char* pszEvent, const std::string& bytes)
    {
        CSerial payload;
        // The bytes go in as they are, so a test can also hand over a payload that ends in the
        // middle of a field.
        payload.AppendBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        Variant data;
        EXPECT_EQ(BytesToVariant(payload, data), 0);
        // 7 is a result no test expects, so a handler that leaves the result unset shows up.
        std::int32_t result = 7;
        m_dispatch.OnServiceEvent(pszEvent, &data, &result);
        VariantClear(&data);
        return result;
    }

    // The site gets an alias but no panel, so an event for it has no place on screen to go to.
    void AddSite(const std::string& alias)
    {
        SiteInfo& site = m_server.m_sites.emplace_back();
        site.Alias = alias;
    }

    // Every message posted so far has arrived once a last one has.
    std::vector<WindowMessage> Messages()
    {
        // 0x7FFF marks the end of the list, so no message under test may use that number. Waiting
        // for it runs the event loop that delivers the posts, and it is taken off again before the
        // list is returned.
        PostWindowMessage(m_target.Handle(), 0x7FFF, 0, 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return !m_messages.empty() && m_messages.back().message == 0x7FFF; }, 5000));
        std::vector<WindowMessage> messages = std::move(m_messages);
        // A moved-from vector has no guaranteed contents; clearing it lets the next call start
        // from an empty list.
        m_messages.clear();
        messages.pop_back();
        return messages;
    }

    // Declaration order is construction order: m_server takes m_svc, m_log and m_config, and
    // m_dispatch takes m_server and the handle of m_target, so each stands after what it uses.
    // Destruction runs the other way, so m_messages outlives the target whose callback fills it.
    CScriptedPrompts m_prompts;
    CDlgLog m_log;
    DemoConfig m_config;
    CVxsvc m_svc;
    CServerPanel m_server;
    std::vector<WindowMessage> m_messages;
    CMessageTarget m_target;
    CServiceEventDispatch m_dispatch;
};

// The traits are fixed when the panel is built, so server 2 needs a fixture of its own rather than
// a switch inside a test.
class Server2DispatchTest : public EventDispatchTest
{
protected:
    Server2DispatchTest() : EventDispatchTest(Server2Traits()) {}
};

// The bytes of these payload fields.
template <typename... T> std::string Fields(const T&... fields)
{
    CSerial payload;
    (payload << ... << fields);
    // The length is passed along because numbers put zero bytes into the payload, and a plain C
    // string would end at the first one.
    return std::string(reinterpret_cast<const char*>(payload.UnreadData()), payload.UnreadCount());
}

// The parameter types make both numbers 32-bit fields, whatever type the caller passes.
std::string Progress(const char* alias, std::int32_t current, std::int32_t total)
{
    return Fields(alias, current, total);
}

// Only "ALL" in capitals means the whole server. "all" is looked up as the alias of the site added
// here and "Nobody" matches no site; both return 0 and post nothing, so three events leave one
// message, with 50 in wParam and 200 in lParam.
TEST_F(EventDispatchTest, ProgressOfAllGoesToTheServersBarOnly)
{
    AddSite("all");
    EXPECT_EQ(Raise("SetProgress", Progress("ALL", 50, 200)), 0);
    EXPECT_EQ(Raise("SetProgress", Progress("all", 1, 2)), 0);
    EXPECT_EQ(Raise("SetProgress", Progress("Nobody", 1, 2)), 0);
    const std::vector<WindowMessage> messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << "\"all\" names a site, which has no panel";
    EXPECT_EQ(messages[0].message, WM_SVC1_PROGRESS);
    EXPECT_EQ(messages[0].wParam, 50u);
    EXPECT_EQ(messages[0].lParam, 200);
}

// The message number alone tells the dialog whose bar to move, so the two servers must not share
// one.
TEST_F(Server2DispatchTest, Server2sProgressHasItsOwnMessage)
{
    Raise("SetProgress", Progress("ALL", 3, 4));
    const std::vector<WindowMessage> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_SVC2_PROGRESS);
}

TEST(ProgressPercentTest, IsAWholeHundredthOfTheTotal)
{
    struct Case
    {
        std::uint32_t current;
        std::uint32_t total;
        int percent;
    };
    // The result is rounded down and stays within 0 to 100: 1 of 3 is 33, 12 of 5 is held at 100,
    // and a total of 0 gives 0 instead of a division by zero. The cases near 0xFFFFFFFF need more
    // than 32 bits for current times 100; 0x7FFFFFFF of 0xFFFFFFFF is just under 50, hence 49.
    const Case cases[] = {
        {50, 200, 25},
        {3, 4, 75},
        {1, 3, 33},
        {0, 0, 0},
        {5, 0, 0},
        {9, 9, 100},
        {0xFFFFFFFF, 0xFFFFFFFF, 100},
        {0x7FFFFFFF, 0xFFFFFFFF, 49},
        {12, 5, 100},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ProgressPercent(c.current, c.total), c.percent) << c.current << "/" << c.total;
    }
}

TEST_F(EventDispatchTest, LoadResultSetsTheFlagAndSaysSo)
{
    struct Case
    {
        std::int32_t code;
        int loaded;
        const char* box;
    };
    const Case cases[] = {
        {0, 1, "工程加载成功"},
        {3, 0, "工程加载错误，错误码为3"},
        {-2, 0, "工程加载错误，错误码为-2"},
    };
    for (const Case& c : cases)
    {
        // The flag starts at the opposite value, so each case passes only if the event really
        // changes it: code 3 has to turn 1 into 0.
        m_server.m_bProjectLoaded = 1 - c.loaded;
        EXPECT_EQ(Raise("SetLoadResult", Fields("p.vzp", c.code)), 0);
        EXPECT_EQ(m_server.m_bProjectLoaded, c.loaded) << c.code;
        EXPECT_EQ(m_prompts.Texts().back(), c.box);
    }
}

TEST_F(EventDispatchTest, InitResultMarksEachSiteAndNamesTheFailedOnes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::int32_t>> entries;
        std::vector<int> ready; // of sites S1 and S2
        const char* box;
    };
    // Result 0 makes a site ready (1), another result makes it not ready (0), and a site without
    // an entry keeps its old value. The box lists the failed aliases with a space between them,
    // even one that matches no site; with no entries at all it reports success.
    const Case cases[] = {
        {"one failed", {{"S1", 0}, {"S2", 5}}, {1, 0}, "S2 初始化工作环境失败"},
        {"all ready", {{"S1", 0}, {"S2", 0}}, {1, 1}, "所有站点初始工作环境成功"},
        {"no entries", {}, {9, 9}, "所有站点初始工作环境成功"},
        {"an unknown site", {{"X9", 1}}, {9, 9}, "X9 初始化工作环境失败"},
        {"a Chinese alias", {{"\xD5\xBE", 2}, {"S1", 4}}, {0, 9}, "站 S1 初始化工作环境失败"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_server.m_sites.clear();
        AddSite("S1");
        AddSite("S2");
        for (SiteInfo& site : m_server.m_sites)
        {
            // 9 is neither ready nor failed, so a site the event did not touch can be told apart.
            site.EnvReady = 9;
        }
        // The count comes first as one byte, then alias and result for each entry: "one failed" is
        // sent as 2, S1, 0, S2, 5.
        std::string payload = Fields(static_cast<std::uint8_t>(c.entries.size()));
        for (const auto& [alias, result] : c.entries)
        {
            payload += Fields(alias, result);
        }
        EXPECT_EQ(Raise("SetInitResult", payload), 0);
        EXPECT_EQ(m_server.m_sites.front().EnvReady, c.ready[0]);
        EXPECT_EQ(m_server.m_sites.back().EnvReady, c.ready[1]);
        EXPECT_EQ(m_prompts.Texts().back(), c.box);
    }
}

TEST_F(EventDispatchTest, StatusChangeLogsWhatItCanRead)
{
    struct Case
    {
        const char* name;
        std::string json;
        std::vector<std::string> lines;
    };
    // Text that is not JSON, a top level that is no object and 100000 open brackets log nothing.
    // An object logs its heading even without a SiteSN, then a line for each usable socket: in the
    // mixed case the SKT given as text and the bare 3 are skipped, while SKT 2 is kept with its
    // numeric status 0.
    const Case cases[] = {
        {"complete",
         R"({"SiteSN":"SN01","SKTStatus":[{"SKT":1,"Status":"Pass"},{"SKT":-2,"Status":"Fail"}]})",
         {"服务器1：SN01 StatusChange", "服务器1：SKT1 : Pass", "服务器1：SKT-2 : Fail"}},
        {"not JSON", "{SiteSN", {}},
        {"no sockets", R"({"SiteSN":"SN01"})", {"服务器1：SN01 StatusChange"}},
        {"members of other types",
         R"({"SiteSN":7,"SKTStatus":[{"SKT":"1","Status":"Pass"},3,{"SKT":2,"Status":0}]})",
         {"服务器1：7 StatusChange", "服务器1：SKT2 : 0"}},
        {"sockets not an array", R"({"SKTStatus":{"SKT":1}})", {"服务器1： StatusChange"}},
        {"not an object", "[1,2]", {}},
        {"nested too deep", std::string(100000, '['), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own log, panel and dispatch, so its capture holds no lines from the
        // case before.
        CDlgLog log(CorvaneLogTemplate());
        log.Create();
        CServerPanel server(Server1Traits(), m_svc, nullptr, &log, m_config, std::string());
        CServiceEventDispatch dispatch(server, m_target.Handle());
        CLogCapture capture(log);
        CSerial payload;
        payload << c.json;
        Variant data;
        ASSERT_EQ(BytesToVariant(payload, data), 0);
        std::int32_t result = 7;
        dispatch.OnServiceEvent("StatusChange", &data, &result);
        VariantClear(&data);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(capture.Lines(), c.lines);
    }
}

// For server 1 an empty StatusChange leaves a line about the dropped payload; for server 2 even
// that line must be missing.
TEST_F(Server2DispatchTest, Server2sStatusChangeIsIgnoredWhateverItCarries)
{
    CLogCapture capture(m_log);
    const std::pair<const char*, std::string> cases[] = {
        {"a status", Fields(R"({"SiteSN":"SN01","SKTStatus":[]})")},
        {"no data", ""},
        {"a text without its end", "{\"SiteSN\""},
    };
    for (const auto& [name, bytes] : cases)
    {
        EXPECT_EQ(Raise("StatusChange", bytes), 0) << name;
    }
    // The marker proves that the capture works, so its standing alone means the events logged
    // nothing.
    PostLogLine(&m_log, 0, "marker");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>({"marker"}));
}

TEST_F(EventDispatchTest, OutputGoesToTheLogWindow)
{
    CLogCapture capture(m_log);
    // Of the three fields only the last reaches the log, behind the server's name; the 2 and
    // "unused" must not appear.
    EXPECT_EQ(Raise("Output", Fields(std::uint8_t{2}, "unused", "\xB9\xA4\xB3\xCC ready")), 0);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>({"服务器1：工程 ready"}));
}

// Both servers can have a "Site01" with the same serial: each line says which
// server it is about, and the server's own text follows unchanged.
TEST_F(EventDispatchTest, LinesOfBothServersNameTheirServer)
{
    CServerPanel server2(Server2Traits(), m_svc, nullptr, &m_log, m_config, std::string());
    CServiceEventDispatch dispatch2(server2, m_target.Handle());
    CLogCapture capture(m_log);
    // The literal is split before "0x" because a hex escape takes in all hex digits that follow
    // it: the 0 would otherwise become part of \xAA.
    const std::string job = "\xD5\xBE\xB5\xE3Site01\xB5\xC4Verify\xD7\xF7\xD2\xB5\xD2\xD1"
                            "\xBD\xE1\xCA\xF8\xA3\xAC\xBD\xE1\xB9\xFB\xCE\xAA"
                            "0x00000000\xA1\xA3";
    EXPECT_EQ(Raise("Output", Fields(std::uint8_t{0}, "", job)), 0);
    // Built by hand because Raise reaches only the fixture's own dispatch, not dispatch2.
    CSerial payload;
    payload << std::uint8_t{0} << "" << job.c_str();
    Variant data;
    ASSERT_EQ(BytesToVariant(payload, data), 0);
    std::int32_t result = 7;
    dispatch2.OnServiceEvent("Output", &data, &result);
    VariantClear(&data);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>(
                                   {"服务器1：站点Site01的Verify作业已结束，结果为0x00000000。",
                                    "服务器2：站点Site01的Verify作业已结束，结果为0x00000000。"}));
}

TEST_F(EventDispatchTest, CustomResultsOfTheTwoTagsGoToTheDialog)
{
    struct Case
    {
        std::int32_t tag;
        std::int32_t length;
        std::string data;
        std::uint32_t message; // 0: none
        std::string block;
    };
    // The block is as long as the stated length or the bytes that are there, whichever is less:
    // length 2 of three bytes gives two, length 10 of three gives three. Length 0 still posts a
    // message, with an empty block; a tag other than the two posts none.
    const Case cases[] = {
        {0x20000300, 4, "\x01\x02\x03\x04", WM_CUSTOM_UID, "\x01\x02\x03\x04"},
        {0x20000300, 0, "", WM_CUSTOM_UID, ""},
        {0x20000800, 2, "\x05\x06\x07", WM_CUSTOM_MARGIN, "\x05\x06"},
        {0x20000800, 10, "\x05\x06\x07", WM_CUSTOM_MARGIN, "\x05\x06\x07"},
        {0x10000002, 1, "\x01", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Raise("DoCustom", Fields("S1", c.tag, c.length) + c.data), 0);
        const std::vector<WindowMessage> messages = Messages();
        if (c.message == 0)
        {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message, c.message);
        EXPECT_EQ(messages[0].wParam, c.block.size());
        EXPECT_EQ(messages[0].lParam, 1) << "the server, whose number the report lines carry";
        EXPECT_EQ(std::string(messages[0].payload.begin(), messages[0].payload.end()), c.block);
    }
}

TEST_F(EventDispatchTest, NamesMatchExactlyAndCutPayloadsAreDroppedWithOneLine)
{
    CLogCapture capture(m_log);
    m_server.m_bProjectLoaded = 0;
    // This payload would set the flag to 1 if a name matched, so a flag still at 0 shows that case
    // and a trailing space both count.
    const std::string loaded = Fields("p.vzp", std::int32_t{0});
    for (const char* name : {"setloadresult", "SETLOADRESULT", "SetLoadResult ", "Unknown"})
    {
        EXPECT_EQ(Raise(name, loaded), 0) << name;
    }
    EXPECT_EQ(m_server.m_bProjectLoaded, 0);
    EXPECT_EQ(m_prompts.Count(), 0u);
    EXPECT_TRUE(capture.Lines().empty());

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The sizes are spelled out because the literals contain zero bytes. Each payload stops short:
    // SetProgress has two of the four bytes of its first number, SetJobResult lacks its second
    // number, SetInitResult announces two entries but brings one, and DoCustom has three bytes of
    // its tag.
    const Case cases[] = {
        {"SetProgress", std::string("ALL\0\x01\x00", 6)},
        {"SetStatus", ""},
        {"SetLoadResult", std::string("p\0", 2)},
        {"SetJobResult", std::string("S1\0x\0\x01\x00\x00\x00", 9)},
        {"SetInitResult", std::string("\x02S1\0\0\0\0\0", 8)},
        {"DoCustom", std::string("S1\0\x00\x03\x00", 6)},
        {"Output", ""},
        {"StatusChange", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Raise(c.name, c.bytes), 0);
        const std::vector<std::string> lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("“") + c.name + "”"), std::string::npos) << lines[0];
        // Making the log window anew empties it; otherwise the second case would find two lines
        // instead of one.
        m_log.DestroyWindow();
        m_log.Create();
    }
    EXPECT_EQ(m_prompts.Count(), 0u) << "a cut init result shows no outcome";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(EventDispatchTest, DataThatIsNoByteArrayIsEmptyAndUnreadableDataGivesMinusOne)
{
    CLogCapture capture(m_log);
    Variant text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString("x");
    std::int32_t result = 7;
    m_dispatch.OnServiceEvent("Unknown", &text, &result);
    EXPECT_EQ(result, 0);
    m_dispatch.OnServiceEvent("SetProgress", nullptr, &result);
    EXPECT_EQ(result, 0) << "no data to read: dropped with a line";
    VariantClear(&text);

    CSerial payload;
    payload << "ALL" << std::int32_t{1} << std::int32_t{2};
    Variant data;
    ASSERT_EQ(BytesToVariant(payload, data), 0);
    // The failure setting belongs to no object of this test, so it is put back right after the
    // call; left on, it would reach later reads of arrays.
    SetSafeArrayFailure(SafeArrayOp::GetUBound, RESULT_BAD_INDEX);
    m_dispatch.OnServiceEvent("SetProgress", &data, &result);
    SetSafeArrayFailure(SafeArrayOp::GetUBound, RESULT_OK);
    VariantClear(&data);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Messages().empty());
    // The one line comes from the null data. The unknown event logs nothing, and the failed read
    // is reported by its result of -1 alone.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

} // namespace
