/*
 * Checks the JSON form of a HandlerTask in both directions: Render gives the text, Write puts it
 * on disk, and Parse and Read turn a text or a file back into a task or an empty optional.
 * DefaultTask, ExpectSame and Members supply the tasks, comparisons and texts that the cases
 * share. Tests of the format work on strings in memory, while tests of file handling use temporary
 * paths. Reading is looser than writing: member order, layout and absent numbers are forgiven,
 * absent texts are not.
 */
#include "tessaly/taskfile/HandlerTaskFile.h"

#include "tests/support/system/NamedPipe.h"
#include "tests/support/system/ScratchFolder.h"
#include "tests/support/system/SparseFile.h"
#include "tests/tessaly/taskfile/DefaultHandlerTaskFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Mirrors kDefaultHandlerTaskFile member for member, so a change to one of them has to be made in
// the other.
HandlerTask DefaultTask()
{
    // Filled by position: passes, tape switch, adapter, tray, tape, X, Y. Adapter and tray hold
    // the same text here, so a swap of those two shows up in the round trip instead, where they
    // differ.
    return HandlerTask{4, 0, "S34ML TSOP48 RX27", "S34ML TSOP48 RX27", "", 1, 1};
}

// EXPECT lets the comparison go on after a mismatch, so one run shows further differing fields
// too. A field added to HandlerTask needs a line here, or these tests stay blind to it.
void ExpectSame(const HandlerTask& actual, const HandlerTask& expected)
{
    EXPECT_EQ(actual.nTotalPass, expected.nTotalPass);
    EXPECT_EQ(actual.bTapeEnable, expected.bTapeEnable);
    EXPECT_EQ(actual.strAdapterData, expected.strAdapterData);
    EXPECT_EQ(actual.strTrayData, expected.strTrayData);
    EXPECT_EQ(actual.strTapeData, expected.strTapeData);
    EXPECT_EQ(actual.nXPos, expected.nXPos);
    EXPECT_EQ(actual.nYPos, expected.nYPos);
}

// The argument brings its own leading comma, so an empty string still gives a valid object with
// just the three texts, and ",\"Lot\":4" makes it end in "TapeData":"r","Lot":4}.
std::string Members(const std::string& numbers)
{
    return "{\"AdapterData\":\"a\",\"TryData\":\"t\",\"TapeData\":\"r\"" + numbers + "}";
}

TEST(HandlerTaskFileTest, DefaultsRenderInTheStyledLayout)
{
    EXPECT_EQ(CHandlerTaskFile::Render(DefaultTask()), kDefaultHandlerTaskFile);
}

// Code page 936 bytes ("适配板" and "托盘"), quotes and backslashes survive a
// write and a read; every line ends in a line feed alone.
TEST(HandlerTaskFileTest, FileRoundTripKeepsTheBytes)
{
    // 4294967295 is the largest 32-bit unsigned value and would turn into -1 in a signed
    // conversion. The texts are not valid UTF-8, so a renderer that checked or converted the
    // encoding would fail here.
    const HandlerTask task{4294967295u,
                           1,
                           "\xCA\xCA\xC5\xE4\xB0\xE5 \"x\\y\"",
                           "\xCD\xD0\xC5\xCC",
                           "\xBE\xED,\xB4\xF8",
                           0,
                           123456};
    const std::string rendered = CHandlerTaskFile::Render(task);
    EXPECT_NE(rendered.find("\"AdapterData\" : \"\xCA\xCA\xC5\xE4\xB0\xE5 \\\"x\\\\y\\\"\""),
              std::string::npos)
        << rendered;
    EXPECT_NE(rendered.find("\"TryData\" : \"\xCD\xD0\xC5\xCC\""), std::string::npos);
    EXPECT_EQ(rendered.find('\r'), std::string::npos);
    EXPECT_NE(rendered.find("\"Lot\" : 4294967295,\n"), std::string::npos);

    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / "roundtrip.htask";
    ASSERT_TRUE(CHandlerTaskFile::Write(path.string(), task));
    {
        // Closed before the file is removed: Windows removes no open file.
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // Read in binary mode, so a line end translated while writing would show up as a
        // difference.
        EXPECT_EQ(bytes.str(), rendered);
    }

    const std::optional<HandlerTask> read = CHandlerTaskFile::Read(path.string());
    ASSERT_TRUE(read.has_value());
    ExpectSame(*read, task);
    std::filesystem::remove(path);
}

TEST(HandlerTaskFileTest, MissingOrUnwritableFilesFail)
{
    // The parent folder is absent as well, so the write has no place for its file and must report
    // that.
    const std::filesystem::path missing =
        std::filesystem::path(testing::TempDir()) / "no-such-folder" / "task.htask";
    EXPECT_FALSE(CHandlerTaskFile::Read(missing.string()).has_value());
    EXPECT_FALSE(CHandlerTaskFile::Write(missing.string(), DefaultTask()));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A folder and a pipe without a writer (where the file system has such pipes) are
// refused at once instead of blocking.
TEST(HandlerTaskFileTest, OnlyRegularFilesAreRead)
{
    const std::filesystem::path dir = MakeScratchFolder("handler-task");
    const std::filesystem::path folder = dir / "not-a-file.htask";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths{folder.string()};
    const std::filesystem::path pipe = dir / "pipe.htask";
    // Where no pipe can be made, the list holds just the folder and the test still has something
    // to check.
    if (MakeNamedPipe(pipe.string()))
    {
        paths.push_back(pipe.string());
    }
    for (const std::string& path : paths)
    {
        EXPECT_FALSE(CHandlerTaskFile::Read(path).has_value()) << path;
    }
    std::filesystem::remove_all(dir);
}

// A valid task padded with spaces: up to 1 MiB it is read, beyond that it is
// refused without reading it in, however large it claims to be.
TEST(HandlerTaskFileTest, FilesLargerThanOneMebibyteAreRefused)
{
    const std::string text = CHandlerTaskFile::Render(DefaultTask());
    const std::filesystem::path dir = MakeScratchFolder("handler-task");
    const std::filesystem::path path = dir / "large.htask";
    struct Case
    {
        std::uintmax_t size;
        bool read;
    };
    // The first two sizes lie on either side of the limit, 1048576 and 1048577 bytes. The third,
    // 2^40, is 1 TiB, far more than a test could really fill.
    for (const Case c : {Case{1024 * 1024, true}, Case{1024 * 1024 + 1, false},
                         Case{std::uintmax_t{1} << 40, false}})
    {
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << text;
        }
        ASSERT_TRUE(ResizeSparse(path, c.size)) << c.size;
        if (c.read)
        {
            // Growing the file leaves zero bytes after the text, and those are not JSON white
            // space, so the file that must be accepted gets spaces over them. Opening with in and
            // out together keeps the text already there; out alone would empty the file.
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(text.size()));
            file << std::string(c.size - text.size(), ' ');
        }
        EXPECT_EQ(CHandlerTaskFile::Read(path.string()).has_value(), c.read) << c.size;
    }
    std::filesystem::remove_all(dir);
}

// nLot is compared with nTotalPass, the field that the "Lot" member fills.
struct NumberCase
{
    const char* numbers; // members after the three texts
    std::uint32_t nLot;
    std::uint32_t nXPos;
    std::uint32_t nYPos;
};

// Fractions are dropped, true/false read as 1/0, a missing number reads as 0.
TEST(HandlerTaskFileTest, NumbersReadAsUnsigned)
{
    // 7.9 gives 7, not 8. The last case puts YPos before Lot, leaves XPos out and uses the largest
    // value that fits 32 bits.
    const NumberCase cases[] = {
        {",\"Lot\":7.9,\"XPos\":2,\"YPos\":3", 7, 2, 3},
        {",\"Lot\":true,\"XPos\":false,\"YPos\":0.0", 1, 0, 0},
        {"", 0, 0, 0},
        {",\"YPos\":4294967295,\"Lot\":12", 12, 0, 4294967295u},
    };
    for (const NumberCase& c : cases)
    {
        const std::optional<HandlerTask> task = CHandlerTaskFile::Parse(Members(c.numbers));
        ASSERT_TRUE(task.has_value()) << c.numbers;
        EXPECT_EQ(task->nTotalPass, c.nLot) << c.numbers;
        EXPECT_EQ(task->nXPos, c.nXPos) << c.numbers;
        EXPECT_EQ(task->nYPos, c.nYPos) << c.numbers;
        EXPECT_EQ(task->strAdapterData, "a");
        EXPECT_EQ(task->strTrayData, "t");
        EXPECT_EQ(task->strTapeData, "r");
    }
}

struct SwitchCase
{
    const char* value; // empty: no "TapeIn" member
    std::int32_t expected;
};

// The switch becomes 0 for an absent member, null, zero, false and an empty text, array or object,
// and 1 for the rest. The value is not cut to an integer first, so 0.25 gives 1, and the text "0"
// gives 1 because it is not empty.
TEST(HandlerTaskFileTest, TapeInReadsFromEveryKind)
{
    const SwitchCase cases[] = {
        {"", 0},      {"null", 0}, {"0", 0},    {"1", 1},     {"-3", 1},
        {"0.0", 0},   {"0.25", 1}, {"true", 1}, {"false", 0}, {"\"\"", 0},
        {"\"0\"", 1}, {"[]", 0},   {"[0]", 1},  {"{}", 0},    {"{\"a\":0}", 1},
    };
    for (const SwitchCase& c : cases)
    {
        // Tests for an empty C string, which leaves the member out; the case "\"\"" holds two
        // quote characters and so yields a member with an empty text.
        const std::string member = *c.value ? std::string(",\"TapeIn\":") + c.value : "";
        const std::optional<HandlerTask> task = CHandlerTaskFile::Parse(Members(member));
        ASSERT_TRUE(task.has_value()) << c.value;
        EXPECT_EQ(task->bTapeEnable, c.expected) << c.value;
    }
}

TEST(HandlerTaskFileTest, ReadingIgnoresOrderLayoutAndComments)
{
    const std::string text = "// saved by hand\n{ \"YPos\" : 1, \"XPos\" : 1,\r\n"
                             "\"TryData\" : \"S34ML TSOP48 RX27\", \"TapeIn\" : 0,\r\n"
                             "\"TapeData\" : \"\", \"Lot\" : 4, "
                             "\"AdapterData\" : \"S34ML TSOP48 RX27\" }";
    const std::optional<HandlerTask> task = CHandlerTaskFile::Parse(text);
    ASSERT_TRUE(task.has_value());
    ExpectSame(*task, DefaultTask());
}

// Not JSON, no object at the top, members of other types, texts missing, nesting
// deeper than the reader takes.
TEST(HandlerTaskFileTest, BadTextsAreRefused)
{
    // The number rules are strict at the edges: -0.5 is refused although dropping its fraction
    // would leave 0, and 4294967296 is one more than 32 bits hold. The 5000 open brackets must end
    // in an empty result, not in an exception or an exhausted stack.
    const std::string bad[] = {
        "",
        "{\"Lot\":4,",
        "[1,2,3]",
        "\"S34ML\"",
        "42",
        Members(",\"Lot\":\"4\""),
        Members(",\"Lot\":-1"),
        Members(",\"XPos\":-0.5"),
        Members(",\"YPos\":4294967296"),
        Members(",\"Lot\":[4]"),
        Members(",\"XPos\":{}"),
        "{\"AdapterData\":5,\"TryData\":\"t\",\"TapeData\":\"r\"}",
        "{\"AdapterData\":\"a\",\"TryData\":null,\"TapeData\":\"r\"}",
        "{\"AdapterData\":\"a\",\"TryData\":\"t\",\"TapeData\":[\"r\"]}",
        "{\"TryData\":\"t\",\"TapeData\":\"r\"}",
        "{\"AdapterData\":\"a\",\"TapeData\":\"r\"}",
        "{\"AdapterData\":\"a\",\"TryData\":\"t\"}",
        std::string(5000, '['),
    };
    for (const std::string& text : bad)
    {
        EXPECT_FALSE(CHandlerTaskFile::Parse(text).has_value()) << text;
    }
}

} // namespace
