#include "common/platform/PrivateProfile.h"
#include "common/platform/Cp936Codec.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

class PrivateProfileTest : public testing::Test
{
protected:
    std::string Path(const std::string& name = "Cfg.ini") const
    {
        return m_dir.path().toStdString() + "/" + name;
    }

    void WriteRaw(const std::string& bytes) const
    {
        std::ofstream(Path(), std::ios::binary) << bytes;
    }

    std::string ReadRaw() const
    {
        std::ifstream file(Path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(ReadRaw());
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    bool HasLine(const std::string& line) const
    {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(PrivateProfileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "none", 260, Path()), "none");
    EXPECT_EQ(ReadProfileInt("Config", "LotNum", 1000, Path()), 1000);

    WriteRaw("[Config]\nFuncMode=5\n");
    EXPECT_EQ(ReadProfileString("Other", "FuncMode", "d", 260, Path()), "d");
    EXPECT_EQ(ReadProfileInt("Config", "LotNum", 1000, Path()), 1000);
}

TEST_F(PrivateProfileTest, NamesMatchWithoutRegardToCase)
{
    WriteRaw("[Config]\r\nServerPath = /opt/orvanta \r\n");
    EXPECT_EQ(ReadProfileString("config", "SERVERPATH", "", 260, Path()), "/opt/orvanta");

    ASSERT_TRUE(WriteProfileString("CONFIG", "serverpath", "/srv", Path()));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Config]", "ServerPath=/srv"}));
}

TEST_F(PrivateProfileTest, WriteCreatesTheFileWithKeyEqualsValueLines)
{
    ASSERT_TRUE(WriteProfileString("Config", "ServerPath", "/opt/orvanta", Path()));
    ASSERT_TRUE(WriteProfileString("Config", "FuncMode", "3", Path()));
    ASSERT_TRUE(WriteProfileString("Config", "Empty", "", Path()));
    EXPECT_EQ(ReadRaw(), "[Config]\nServerPath=/opt/orvanta\nFuncMode=3\nEmpty=\n");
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
    ASSERT_TRUE(WriteProfileString("Added", "One", "1", Path()));

    for (const char* line :
         {"; settings of the line", "[Config]", "; where the server lives", "ServerPath=/new",
          "LotNum=1000", "[Other]", "Key=Value", "[Added]", "One=1"})
        EXPECT_TRUE(HasLine(line)) << line << " missing from:\n" << ReadRaw();
    EXPECT_FALSE(HasLine("ServerPath=/old"));
    EXPECT_EQ(ReadProfileString("Other", "Key", "", 260, Path()), "Value");
}

TEST_F(PrivateProfileTest, ChineseValueIsStoredAsCodePage936)
{
    const std::string value = "D:\\服务器路径\\Orvanta";
    ASSERT_TRUE(WriteProfileString("Config", "ServerPath", value, Path()));
    EXPECT_EQ(ReadRaw(), "[Config]\nServerPath=" + Utf8ToCp936(value).text + "\n");
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "", 260, Path()), value);
}

TEST_F(PrivateProfileTest, ReadTakesAtMostBufferSizeMinusOneBytesAndNoHalfCharacter)
{
    struct Case
    {
        std::string stored; // UTF-8
        std::size_t bufferSize;
        std::string expected;
    };
    std::string zhong200;
    for (int i = 0; i < 200; ++i)
        zhong200 += "中";
    std::string zhong129;
    for (int i = 0; i < 129; ++i)
        zhong129 += "中";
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
    WriteRaw("[Config]\nServerPath=ab\xFF\xFF\n");
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "default", 260, Path()), "default");
}

TEST_F(PrivateProfileTest, WriteThatCannotBeStoredFailsAndKeepsTheFile)
{
    const std::string original = "[Config]\nServerPath=/keep\n";
    WriteRaw(original);
    EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "表情😀", Path()));
    EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "two\nlines", Path()));
    EXPECT_FALSE(WriteProfileString("Config", "", "x", Path()));
    EXPECT_EQ(ReadRaw(), original);

    EXPECT_FALSE(WriteProfileString("Config", "ServerPath", "/x", Path("missing/Cfg.ini")));
}

TEST_F(PrivateProfileTest, WritesFromSeveralThreadsAreAllKept)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 10; ++i)
                    WriteProfileString("T" + std::to_string(t), "K" + std::to_string(i),
                                       std::to_string(t * 100 + i), Path());
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
    {
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(ReadProfileInt("T" + std::to_string(t), "K" + std::to_string(i), -1, Path()),
                      t * 100 + i);
    }
}

} // namespace
