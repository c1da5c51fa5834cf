/*
 * Fixes how settings files are read and written on every platform: lookup and defaults, the code
 * page 936 encoding, line ends, size limits, and what happens with files that are broken, too big
 * or no files at all. The tests mostly lay down raw bytes, go through the read and write
 * functions, and then compare the results or the raw bytes again. Reads answer with the caller's
 * default when nothing usable is stored; writes answer with false and leave what was there.
 * Failures that concern the operator are also counted as lines on standard error.
 */
#include "common/platform/PrivateProfile.h"
#include "common/platform/Cp936Codec.h"
#include "tests/common/platform/PrivateProfileFixture.h"
#include "tests/support/system/NamedPipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

TEST_F(PrivateProfileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "none", 260, Path()), "none");
    EXPECT_EQ(ReadProfileInt("Config", "LotNum", 1000, Path()), 1000);

    // With the file present, the two remaining misses are tried: a section that is not there, and
    // a key that is not there in a section that is.
    WriteRaw("[Config]\nFuncMode=5\n");
    EXPECT_EQ(ReadProfileString("Other", "FuncMode", "d", 260, Path()), "d");
    EXPECT_EQ(ReadProfileInt("Config", "LotNum", 1000, Path()), 1000);
}

TEST_F(PrivateProfileTest, NamesMatchWithoutRegardToCase)
{
    // The blanks around the equals sign and at the end of the line are not part of the value.
    WriteRaw("[Config]\r\nServerPath = /opt/orvanta \r\n");
    EXPECT_EQ(ReadProfileString("config", "SERVERPATH", "", 260, Path()), "/opt/orvanta");

    ASSERT_TRUE(WriteProfileString("CONFIG", "serverpath", "/srv", Path()));
    // The line keeps the spelling of the key already in the file, not that of the caller, but is
    // written anew without the blanks. A second key differing only in case must not appear.
    EXPECT_EQ(ReadRaw(), "[Config]\r\nServerPath=/srv\r\n");
}

TEST_F(PrivateProfileTest, WriteCreatesTheFileWithKeyEqualsValueLines)
{
    ASSERT_TRUE(WriteProfileString("Config", "ServerPath", "/opt/orvanta", Path(), LineEnd::Lf));
    ASSERT_TRUE(WriteProfileString("Config", "FuncMode", "3", Path(), LineEnd::Lf));
    ASSERT_TRUE(WriteProfileString("Config", "Empty", "", Path(), LineEnd::Lf));
    EXPECT_EQ(ReadRaw(), "[Config]\nServerPath=/opt/orvanta\nFuncMode=3\nEmpty=\n");
    // A key stored with an empty value counts as found, so the default is not used.
    EXPECT_EQ(ReadProfileString("Config", "Empty", "default", 260, Path()), "");
}

TEST_F(PrivateProfileTest, WriteKeepsOtherSectionsKeysAndComments)
{
    WriteRaw("; settings of the line\n"
             "\n"
             "[Config]\n"
             "; where the server lives\n"
             "ServerPath=/old\n"
             "LotNum=1000\n"
             "\n"
             "[Other]\n"
             "Key=Value\n");
    ASSERT_TRUE(WriteProfileString("Config", "ServerPath", "/new", Path()));
    // A section not yet in the file is added to it, and the sections already there stay.
    ASSERT_TRUE(WriteProfileString("Added", "One", "1", Path()));

    for (const char* line :
         {"; settings of the line", "[Config]", "; where the server lives", "ServerPath=/new",
          "LotNum=1000", "[Other]", "Key=Value", "[Added]", "One=1"})
    {
        EXPECT_TRUE(HasLine(line)) << line << " missing from:\n" << ReadRaw();
    }
    EXPECT_FALSE(HasLine("ServerPath=/old"));
    EXPECT_EQ(ReadProfileString("Other", "Key", "", 260, Path()), "Value");
}

TEST_F(PrivateProfileTest, ChineseValueIsStoredAsCodePage936)
{
    // The value is passed and returned as UTF-8; only the bytes in the file are in code page 936.
    const std::string value = "D:\\服务器路径\\Orvanta";
    ASSERT_TRUE(WriteProfileString("Config", "ServerPath", value, Path(), LineEnd::Lf));
    EXPECT_EQ(ReadRaw(), "[Config]\nServerPath=" + Utf8ToCp936(value).text + "\n");
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "", 260, Path()), value);
}

// A new file's lines end as asked; an existing file keeps its own line ends and
// the code page 936 bytes of the lines not written, whatever was asked.
TEST_F(PrivateProfileTest, WriteKeepsTheLineEndsOfTheFile)
{
    // These bytes are not valid UTF-8, so a writer that decoded the whole file as UTF-8 would
    // damage the lines it was only meant to carry over.
    const std::string chinese = Utf8ToCp936("服务器").text;
    struct Case
    {
        const char* name;
        std::string before; // empty: no file
        LineEnd asked;
        std::string after;
    };
    // Where the file has a line end, the rows ask for the opposite one, so following the request
    // instead of the file would show. "[Config]" alone has none to follow, so there the request
    // decides.
    const Case cases[] = {
        {"new, LF", "", LineEnd::Lf, "[Config]\nLotNum=5\n"},
        {"new, CRLF", "", LineEnd::CrLf, "[Config]\r\nLotNum=5\r\n"},
        {"LF stays LF", "[Config]\nName=" + chinese + "\nLotNum=1\n", LineEnd::CrLf,
         "[Config]\nName=" + chinese + "\nLotNum=5\n"},
        {"CRLF stays CRLF", "[Config]\r\nLotNum=1\r\nName=" + chinese + "\r\n", LineEnd::Lf,
         "[Config]\r\nLotNum=5\r\nName=" + chinese + "\r\n"},
        {"no line end yet", "[Config]", LineEnd::CrLf, "[Config]\r\nLotNum=5\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the row before must go, or the rows that start without a file would find
        // one.
        std::remove(Path().c_str());
        if (!c.before.empty())
        {
            WriteRaw(c.before);
        }
        ASSERT_TRUE(WriteProfileStrings("Config", {{"LotNum", "5"}}, Path(), c.asked));
        EXPECT_EQ(ReadRaw(), c.after);
        EXPECT_EQ(ReadProfileInt("Config", "LotNum", 0, Path()), 5);
    }
}

TEST_F(PrivateProfileTest, ReadTakesAtMostBufferSizeMinusOneBytesAndNoHalfCharacter)
{
    // The buffer size counts bytes in code page 936 and includes one for a closing zero, so 260
    // leaves 259 for text.
    struct Case
    {
        std::string stored; // UTF-8
        std::size_t bufferSize;
        std::string expected;
    };
    // This character takes two bytes in code page 936 but three in UTF-8. 200 of them are 400
    // stored bytes, of which 129 characters (258 bytes) fit, although the UTF-8 result is 387
    // bytes long.
    std::string zhong200;
    for (int i = 0; i < 200; ++i)
    {
        zhong200 += "中";
    }
    std::string zhong129;
    for (int i = 0; i < 129; ++i)
    {
        zhong129 += "中";
    }
    const Case cases[] = {
        {std::string(300, 'x'), 260, std::string(259, 'x')},
        {std::string(259, 'x'), 260, std::string(259, 'x')},
        {zhong200, 260, zhong129},             // 258 bytes: the 259th would split a character
        {"a" + zhong200, 260, "a" + zhong129}, // 259 bytes exactly
        {"abc", 1, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteProfileString("Config", "Value", c.stored, Path()));
        // Buffers of 1 and 0 bytes have no room for text and give an empty string. The default is
        // not used, since the key exists.
        EXPECT_EQ(ReadProfileString("Config", "Value", "default", c.bufferSize, Path()), c.expected)
            << "buffer " << c.bufferSize;
    }
}

TEST_F(PrivateProfileTest, ReadIntTakesTheLeadingDecimalNumber)
{
    struct Case
    {
        const char* line;
        int expected;
    };
    // Reading stops at the first character that is no digit, so "3abc" gives 3. A value without
    // leading digits gives 0 and not the default, which is kept for a missing key. Numbers beyond
    // the range of int stop at its ends instead of wrapping.
    const Case cases[] = {
        {"N=12", 12},
        {"N= -7", -7},
        {"N=+8", 8},
        {"N=3abc", 3},
        {"N=abc", 0},
        {"N=", 0},
        {"N=99999999999", INT_MAX},
        {"N=-99999999999", INT_MIN},
        {"Other=5", 77}, // N missing
    };
    for (const Case& c : cases)
    {
        WriteRaw(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(ReadProfileInt("S", "N", 77, Path()), c.expected) << c.line;
    }
}

TEST_F(PrivateProfileTest, StoredValueThatIsNotCodePage936ReadsAsTheDefault)
{
    // 0xFF does not begin a character in code page 936. The whole value is given up, and the
    // readable "ab" before it is not returned.
    WriteRaw("[Config]\nServerPath=ab\xFF\xFF\n");
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "default", 260, Path()), "default");
}

TEST_F(PrivateProfileTest, WriteThatCannotBeStoredFailsAndKeepsTheFile)
{
    const std::string original = "[Config]\nServerPath=/keep\n";
    WriteRaw(original);
    // The emoji has no code in code page 936, a line break inside a value would start a new line
    // in the file, and an empty key could not be found again. Each must be refused before the file
    // is touched.
    EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "表情😀", Path()));
    EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "two\nlines", Path()));
    EXPECT_FALSE(WriteProfileString("Config", "", "x", Path()));
    EXPECT_EQ(ReadRaw(), original);

    // The folder in this path does not exist, and a write does not make it.
    EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "/x", Path("missing/Cfg.ini")));
}

TEST_F(PrivateProfileTest, WritesFromSeveralThreadsAreAllKept)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // Each thread has its own section but shares the file. A write has to carry over the other
        // threads' lines, so two writes that both start from the same old content would lose one
        // of the keys.
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 10; ++i)
                {
                    // The results are not checked here, as a failed or lost write shows below as
                    // -1. The values tell the writers apart: thread 3 stores 307 under K7.
                    WriteProfileString(Numbered("T", t), Numbered("K", i),
                                       std::to_string(t * 100 + i), Path());
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int t = 0; t < 4; ++t)
    {
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ(ReadProfileInt(Numbered("T", t), Numbered("K", i), -1, Path()), t * 100 + i);
        }
    }
}

TEST_F(PrivateProfileTest, ReaderReadsTheFileOnceForAllItsKeys)
{
    WriteRaw("[Config]\nServerPath=/opt/orvanta\nFuncMode=3\n");
    // The reader takes the content in its constructor, so a caller that needs newer values must
    // make a new reader.
    const CProfileReader reader(Path());
    // What a reader answers was read when it was made.
    WriteRaw("[Config]\nServerPath=/elsewhere\n");
    EXPECT_EQ(reader.ReadString("config", "serverpath", "", 260), "/opt/orvanta");
    EXPECT_EQ(reader.ReadInt("Config", "FuncMode", 0), 3);
    EXPECT_EQ(reader.ReadInt("Config", "LotNum", 1000), 1000);
    // A buffer of 4 leaves 3 bytes, so the size rule is the same as for ReadProfileString().
    EXPECT_EQ(reader.ReadString("Config", "ServerPath", "", 4), "/op");

    // A reader of a missing file can still be used and answers with the defaults.
    const CProfileReader missing(Path("none.ini"));
    EXPECT_EQ(missing.ReadString("Config", "ServerPath", "default", 260), "default");
    EXPECT_EQ(missing.ReadInt("Config", "FuncMode", -1), -1);
}

TEST_F(PrivateProfileTest, FileOverTheLimitIsRefusedWithOneLineAndKept)
{
    struct Case
    {
        std::size_t size;
        bool read;
    };
    // The limit itself is still allowed, and one byte more is not. The last row is far beyond it,
    // where reading everything first would be costly.
    const Case cases[] = {
        {kMaxProfileBytes, true}, {kMaxProfileBytes + 1, false}, {100 * kMaxProfileBytes, false}};
    for (const Case& c : cases)
    {
        const std::string head = "[Config]\nFuncMode=3\n;";
        // The semicolon ending the head turns the filler into one long comment. The head and the
        // last line break are taken off the size, so the file has exactly c.size bytes.
        const std::string bytes = head + std::string(c.size - head.size() - 1, 'x') + "\n";
        ASSERT_EQ(bytes.size(), c.size);
        WriteRaw(bytes);

        // The capture spans the reader and the write, so a refused file may cause one line for
        // both together, not one for each.
        testing::internal::CaptureStderr();
        {
            const CProfileReader reader(Path());
            EXPECT_EQ(reader.ReadInt("Config", "FuncMode", 0), c.read ? 3 : 0) << c.size;
            EXPECT_EQ(reader.ReadInt("Config", "LotNum", 1000), 1000) << c.size;
        }
        // "4" is as long as "3", so the file at the limit does not grow past it through this
        // write.
        const bool written = WriteProfileString("Config", "FuncMode", "4", Path());
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(written, c.read) << c.size;
        if (c.read)
        {
            EXPECT_EQ(said, "") << c.size;
            continue;
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(Path()), std::string::npos) << said;
        EXPECT_EQ(ReadRaw(), bytes) << "a refused file is not replaced";
    }
}

TEST_F(PrivateProfileTest, MalformedFileGivesWhatCanBeReadAndDefaults)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int funcMode; // read back, 7 being the default
    };
    // Rows with a zero byte give their length, since a string made from a bare pointer would end
    // at that byte. In the row of 23 bytes the number ends at the zero byte, so 5 is read and the
    // 9 is ignored.
    const Case cases[] = {
        {"empty", "", 7},
        {"binary", std::string("\x00\xFF\xFE[\x01=\x02\n\x7F", 9), 7},
        {"no section", "FuncMode=3\n", 7},
        {"unclosed section", "[Config\nFuncMode=3\n", 7},
        {"lines without equals", "[Config]\nFuncMode\n===\n", 7},
        {"zero byte in a value", std::string("[Config]\nFuncMode=5\0 9\n", 23), 5},
        {"byte order mark", "\xEF\xBB\xBF[Config]\nFuncMode=3\n", 3},
        {"no final line break", "[Config]\nFuncMode=3", 3},
        {"many sections",
         []
         {
             std::string many;
             for (int i = 0; i < 20000; ++i)
             {
                 many += Numbered("[S", i) + "]\nK=V\n";
             }
             return many + "[Config]\nFuncMode=3\n";
         }(),
         3},
    };
    for (const Case& c : cases)
    {
        WriteRaw(c.bytes);
        EXPECT_EQ(ReadProfileInt("Config", "FuncMode", 7, Path()), c.funcMode) << c.name;
        EXPECT_EQ(ReadProfileString("Config", "ServerPath", "d", 260, Path()), "d") << c.name;
        // A malformed file must still take a write, and the value must be found afterwards, also
        // where no usable [Config] section was there before.
        EXPECT_TRUE(WriteProfileString("Config", "ServerPath", "/srv", Path())) << c.name;
        EXPECT_EQ(ReadProfileString("Config", "ServerPath", "", 260, Path()), "/srv") << c.name;
    }
}

TEST_F(PrivateProfileTest, FolderOrPipeInThePlaceOfTheFileGivesDefaults)
{
    // These paths exist but hold no regular file. Opening a pipe that nobody writes to can block
    // for good, so the pipe row also shows that neither call hangs.
    struct Case
    {
        const char* name;
        bool (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); }},
        {"named pipe", &MakeNamedPipe},
    };
    for (const Case& c : cases)
    {
        const std::string path = Path(std::string(c.name) + ".ini");
        if (!c.make(path))
        {
            // Only a system without named pipes has no such case.
            EXPECT_FALSE(MakeNamedPipe(Path("probe.ini"))) << c.name;
            continue;
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadProfileString("Config", "ServerPath", "default", 260, path), "default")
            << c.name;
        EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "/srv", path)) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        // The read and the write before it leave one line between them, not one each.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(std::filesystem::exists(path)) << c.name;
        // A write that puts a new file in the place of the old one must not do so here, or the
        // folder or pipe would be lost.
        EXPECT_FALSE(std::filesystem::is_regular_file(path)) << c.name << " was replaced";
    }
}

// The operator is not told of a failed settings write, so it leaves one line on
// standard error naming the file.
TEST_F(PrivateProfileTest, AFailedWriteLeavesOneLineOnStandardError)
{
    // The folder is missing, so the write cannot succeed on any platform.
    const std::string path = Path("missing/Cfg.ini");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteProfileStrings("Config", {{"ServerPath", "/x"}, {"LotNum", "1"}}, path));
    const std::string said = testing::internal::GetCapturedStderr();
    // Two keys go into one write, and the failure is told once for the write, not once for each
    // key.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find("not written"), std::string::npos) << said;
}

} // namespace
