#include "corvane/sites/CustomReports.h"
#include "common/log/DlgLog.h"
#include "corvane/res/CorvaneTemplates.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"
#include "tests/support/widgets/MessageBoxes.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

const std::string kUidStart = "==============各个座子UID信息开始==============";
const std::string kUidEnd = "==============各个座子UID信息结束==============";

// The tables use unsigned bytes because a value such as 0xA0 does not fit a signed char in a
// braced list; the reports are given vectors of char.
std::vector<char> Block(const std::vector<std::uint8_t>& bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

// Low byte first, the order the reports expect: 0x1234 is appended as 0x34, 0x12.
void PutU16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

class CustomReportsTest : public testing::Test
{
protected:
    CustomReportsTest() { m_log.Create(); }

    CDlgLog m_log{CorvaneLogTemplate()};
    CLogCapture m_capture{m_log};
    CScriptedPrompts m_prompts;
    QWidget m_owner;
};

TEST_F(CustomReportsTest, UniqueIdsAreLoggedAsOneEntryBetweenTwoLines)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> result;
        std::vector<std::string> lines;
        std::vector<std::string> boxes;
    };
    // The data start with two 16-bit numbers, low byte first: the length of one UID and the total
    // length, so 4 and 8 give two UIDs. Only whole UIDs count: a total of 6 with length 4 gives
    // one, and so do three bytes present with length 2. A length of 0, by which nothing can be
    // divided, is an error, as are fewer than four bytes.
    const Case cases[] = {
        {"two UIDs of four bytes",
         {4, 0, 8, 0, 0x0A, 0x1B, 0x2C, 0x3D, 0xA0, 0xB0, 0xC0, 0xD0},
         {kUidStart, "有2个座子的UID被获取\r\nSKT1 UID:0A1B2C3D (h)\r\nSKT2 UID:A0B0C0D0 (h)\r\n",
          kUidEnd},
         {}},
        {"a total of 0", {4, 0, 0, 0}, {kUidStart, "有0个座子的UID被获取\r\n", kUidEnd}, {}},
        {"a total that is no multiple of the length",
         {4, 0, 6, 0, 1, 2, 3, 4, 5, 6},
         {kUidStart, "有1个座子的UID被获取\r\nSKT1 UID:01020304 (h)\r\n", kUidEnd},
         {}},
        {"a total beyond the data reports what came",
         {2, 0, 8, 0, 0xAB, 0xCD, 0xEF},
         {kUidStart, "有1个座子的UID被获取\r\nSKT1 UID:ABCD (h)\r\n", kUidEnd},
         {}},
        {"a UID length of 0", {0, 0, 8, 0, 1, 2, 3, 4}, {}, {"获取UID错误"}},
        {"three data bytes", {4, 0, 8}, {}, {"获取UID出现异常"}},
        {"no data", {}, {}, {"获取UID出现异常"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPrompts prompts;
        const std::size_t before = m_capture.Lines().size();
        ReportCustomUid(&m_log, &m_owner, Block(c.result));
        const std::vector<std::string> all = m_capture.Lines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.lines);
        ExpectMessageBoxes(prompts, c.boxes, &m_owner);
    }
}

TEST_F(CustomReportsTest, AMarginTestLogsNineteenLinesOrItsError)
{
    std::vector<std::uint8_t> full = {0, 0, 0, 0};
    PutU16(full, 0x1234);
    PutU16(full, 0xABCD);
    for (std::uint16_t i = 0; i < 16; ++i)
    {
        PutU16(full, i == 0 ? 1200 : 1000 + i);
    }
    for (std::uint16_t i = 0; i < 16; ++i)
    {
        PutU16(full, i == 15 ? 65535 : i);
    }
    const std::vector<std::uint8_t> cut(full.begin(), full.end() - 1);

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> result;
        std::vector<std::string> lines; // all of them, or the first ones
        std::size_t count;
    };
    const Case cases[] = {
        {"error code 5", {5, 0, 0, 0, 0xFF, 0xFF}, {"获取Margin值失败，错误码为0x00000005"}, 1},
        {"an error code above 16 bits",
         {0x78, 0x56, 0x34, 0x12},
         {"获取Margin值失败，错误码为0x12345678"},
         1},
        {"the levels",
         full,
         {"=============Margin Test 信息开始==============",
          "ErrCode:0x00000000, DeviceEE0:0x1234,DeviceEE1:0xABCD",
          "EE0MarginLevelMv[00]:1200 , EE1MarginLevelMv[00]:0    ",
          "EE0MarginLevelMv[01]:1001 , EE1MarginLevelMv[01]:1    "},
         19},
        {"levels cut short", cut, {"Margin Test 的结果只有 71 个字节，不完整，已丢弃。"}, 1},
        {"no data", {}, {"Margin Test 的结果只有 0 个字节，不完整，已丢弃。"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::size_t before = m_capture.Lines().size();
        ReportCustomMargin(&m_log, Block(c.result));
        const std::vector<std::string> all = m_capture.Lines();
        const std::vector<std::string> lines(all.begin() + before, all.end());
        ASSERT_EQ(lines.size(), c.count);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.lines.size()), c.lines);
        if (c.count == 19)
        {
            EXPECT_EQ(lines[17], "EE0MarginLevelMv[15]:1015 , EE1MarginLevelMv[15]:65535");
            EXPECT_EQ(lines[18], "==============Margin Test 信息结束=====================");
        }
    }
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST(BytesToHexTest, AppendsTwoUpperCaseDigitsPerByte)
{
    struct Case
    {
        std::string before;
        std::vector<std::uint8_t> bytes;
        std::string after;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"", {0x00, 0xFF, 0x0A, 0xb7}, "00FF0AB7"},
        {"UID:", {0x01}, "UID:01"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.before;
        // Returns 1 for every case, the empty one included; the digits go after what the string
        // already holds.
        EXPECT_EQ(BytesToHex(c.bytes.data(), c.bytes.size(), text), 1);
        EXPECT_EQ(text, c.after);
    }
}

} // namespace
