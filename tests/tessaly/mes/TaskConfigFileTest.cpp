/*
 * Saves and loads task files in a scratch folder and checks the stored bytes, the result codes and
 * what a failed call leaves behind. ChineseTask supplies the task that is written and later
 * compared with the one read. Both functions give 0 on success; loading gives -1 for damaged or
 * empty data, -2 for a file that is not there and -4 for a wrong magic, and saving gives -2 when
 * it refuses a task.
 */
#include "tessaly/mes/TaskConfigFile.h"

#include "common/toolkit/NativePath.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/widgets/MessageBoxes.h"

#include "tests/tessaly/taskfile/TaskFileTesting.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

using TaskConfigFileTest = CScratchFolderTest;

// Paths in the system's form, as a task file read gives them.
TaskConfig ChineseTask()
{
    TaskConfig task;
    task.strServerPath = NativePath("/srv/服务器");
    task.strChipName = "芯片";
    task.strAdapterName = "适配板";
    task.strDataFile = NativePath("/data/数据.bin");
    task.nTaskCount = 8;
    task.nFuncMode = 2;
    // The rows are not sorted by name, so the comparison after loading also shows that their order
    // is kept.
    task.params = {{"电压", "电压=3.3"}, {"B", "B=1"}, {"A", "A=2"}};
    // Must equal the number of rows, or saving refuses the task.
    task.nParamCount = 3;
    task.strProjectFile = NativePath("/data/工程.vzp");
    task.strPartitionTable = NativePath("/data/p.mbn");
    task.bLoadDirect = 1;
    task.bCreateWithJson = 0;
    task.strJsonFile = NativePath("/data/描述.json");
    return task;
}

TEST_F(TaskConfigFileTest, TextsAreStoredInCodePage936AndComeBackUnchanged)
{
    CScriptedPrompts prompts;
    const fs::path path = m_dir / "task.vzt";
    ASSERT_EQ(SaveTaskConfig(path.string(), ChineseTask()), 0);
    // "芯片" and "适配板" in code page 936, right after the server folder.
    EXPECT_NE(
        ReadBytes(path).find(std::string("\0\xD0\xBE\xC6\xAC\0\xCA\xCA\xC5\xE4\xB0\xE5\0", 13)),
        std::string::npos);

    TaskConfig read;
    EXPECT_EQ(LoadTaskConfig(path.string(), read, nullptr), 0);
    ExpectSameTask(read, ChineseTask());
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(TaskConfigFileTest, AWrongMagicShowsItsBoxAndGivesMinus4)
{
    CScriptedPrompts prompts;
    QWidget owner;
    const fs::path path = m_dir / "task.vzt";
    ASSERT_EQ(SaveTaskConfig(path.string(), ChineseTask()), 0);
    std::string bytes = ReadBytes(path);
    // Index 3 is the last of the four magic bytes VXTK; the rest of the file stays intact.
    bytes[3] = 'X';
    WriteBytes(path, bytes);

    TaskConfig read;
    EXPECT_EQ(LoadTaskConfig(path.string(), read, &owner), -4);
    ExpectMessageBoxes(prompts, {"打开的不是Quendry的Task配置"}, &owner);
    // The task is filled completely in spite of the -4, so a caller has to go by the result and
    // not by the content.
    ExpectSameTask(read, ChineseTask());
}

// A character that code page 936 has no form for would come back changed.
TEST_F(TaskConfigFileTest, ATextWithoutACodePage936FormIsNotSaved)
{
    const fs::path path = m_dir / "task.vzt";
    WriteBytes(path, "earlier");
    // The first text is a valid emoji that the code page lacks, the second is not valid UTF-8 at
    // all. Both must be refused before the existing file is touched.
    for (const char* text : {"\xF0\x9F\x98\x80", "\xC3\x28"})
    {
        TaskConfig task = ChineseTask();
        task.params[1].strNameValue = text;
        EXPECT_EQ(SaveTaskConfig(path.string(), task), -2);
        EXPECT_EQ(ReadBytes(path), "earlier");
    }
}

TEST_F(TaskConfigFileTest, BytesThatAreNotCodePage936AreDamagedData)
{
    CScriptedPrompts prompts;
    const fs::path path = m_dir / "task.vzt";
    // After the magic and /srv, 4 + 4 + 1 bytes, the chip name is a lone 0xD0. That is the first
    // half of a two-byte character, and the terminator follows where the second half belongs.
    const std::string bytes = std::string("VXTK/srv\0\xD0\0", 11) + "ad" + '\0' + "d" + '\0' +
                              std::string(12, '\0') + "p" + '\0';
    WriteBytes(path, bytes);
    TaskConfig read;
    EXPECT_EQ(LoadTaskConfig(path.string(), read, nullptr), -1);
    EXPECT_EQ(read.strServerPath, NativePath("/srv")) << "the texts before the bad one are kept";
    EXPECT_EQ(prompts.Count(), 0u);
}

TEST_F(TaskConfigFileTest, FileResultsReachTheCaller)
{
    CScriptedPrompts prompts;
    // Starts out filled, so the comparison shows that a file that cannot be opened leaves the task
    // as it was.
    TaskConfig read = ChineseTask();
    EXPECT_EQ(LoadTaskConfig((m_dir / "missing.vzt").string(), read, nullptr), -2);
    ExpectSameTask(read, ChineseTask());
    WriteBytes(m_dir / "empty.vzt", "");
    EXPECT_EQ(LoadTaskConfig((m_dir / "empty.vzt").string(), read, nullptr), -1);
    TaskConfig mismatched = ChineseTask();
    // Three rows against a count of 2: the save is refused and must not leave a new file behind.
    mismatched.nParamCount = 2;
    EXPECT_EQ(SaveTaskConfig((m_dir / "new.vzt").string(), mismatched), -2);
    EXPECT_FALSE(fs::exists(m_dir / "new.vzt"));
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
