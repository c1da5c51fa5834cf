/*
 * Pins down the binary task file: its exact bytes, the result codes of ReadTaskFile and
 * WriteTaskFile, and what a record holds after a damaged or shortened file. SampleTask gives a
 * record and SampleParts builds the same record's bytes independently, so a mistake shared by
 * writer and reader cannot cancel itself out. Damaged files are made by cutting or recombining
 * those parts, then read through the Read helper, which also counts the wrong-magic callbacks.
 * Further tests cover failed saves, which must keep earlier contents, and the block growth and
 * compaction of CByteBuffer.
 */
#include "tessaly/taskfile/TaskFile.h"
#include "tessaly/taskfile/ByteBuffer.h"

#include "common/platform/Utf8Path.h"

#include "tests/support/system/FileSizeLimit.h"
#include "tests/support/system/SparseFile.h"
#include "tests/tessaly/taskfile/TaskFileTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

// A folder of its own for each test, removed afterwards.
using TaskFileTest = CScratchFolderTest;

// Lowest byte first, whatever the byte order of the machine: 0x0107 gives 07 01 00 00. Negative
// numbers are passed as their unsigned bit pattern, so -3 gives FD FF FF FF.
std::string Int(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
    {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The zero is added as a char, since appending the literal "\0" would add nothing. An empty text
// still takes one byte.
std::string Text(const std::string& text)
{
    return text + '\0';
}

// Chinese texts in code page 936: "芯片" and "适配板".
TaskFileRecord SampleTask()
{
    TaskFileRecord task;
    task.strServerPath = "/srv/orvanta";
    task.strChipName = "\xD0\xBE\xC6\xAC";
    task.strAdapterName = "\xCA\xCA\xC5\xE4\xB0\xE5";
    task.strDataFile = "/data/a.bin";
    task.nTaskCount = 4;
    task.nFuncMode = 3;
    task.params = {{"Vcc", "Vcc=3.3"}, {"Mode", "Mode=Fast"}};
    task.nParamCount = 2;
    task.strProjectFile = "/data/a.vzp";
    task.strPartitionTable = "/data/p.mbn";
    task.bLoadDirect = 1;
    task.bCreateWithJson = 1;
    task.strJsonFile = "/data/p.json";
    return task;
}

// The sample's bytes, field by field; cuts into them are offsets of these parts.
struct SampleParts
{
    // Four bytes without a closing zero, unlike the texts that follow it.
    std::string magic = "VXTK";
    std::string head = Text("/srv/orvanta") + Text("\xD0\xBE\xC6\xAC") +
                       Text("\xCA\xCA\xC5\xE4\xB0\xE5") + Text("/data/a.bin");
    // Task count, function mode and property count, 12 bytes together. The last must equal the
    // number of text pairs in rows.
    std::string numbers = Int(4) + Int(3) + Int(2);
    std::string rows = Text("Vcc") + Text("Vcc=3.3") + Text("Mode") + Text("Mode=Fast");
    std::string project = Text("/data/a.vzp");
    std::string partition = Text("/data/p.mbn");
    std::string loadDirect = Int(1);
    std::string json = Int(1) + Text("/data/p.json");

    // The order of this sum is the field order in the file; the offsets computed from the parts
    // rely on it.
    std::string All() const
    {
        return magic + head + numbers + rows + project + partition + loadDirect + json;
    }
};

// The user pointer has to point at an int, which is raised by one for each call.
void CountCall(void* user)
{
    ++*static_cast<int*>(user);
}

// Gives the task file's result code and adds the wrong-magic calls to the caller's counter. The
// counter is not reset here, so callers start it at 0.
int Read(const fs::path& path, TaskFileRecord& task, int* wrongMagicCalls = nullptr)
{
    // CountCall writes through its pointer without a null check, so callers that pass no counter
    // get this one, whose value is not read.
    static int s_ignored = 0;
    return ReadTaskFile(Utf8FromPath(path), task, &CountCall,
                        wrongMagicCalls != nullptr ? wrongMagicCalls : &s_ignored);
}

TEST_F(TaskFileTest, WritesTheFieldsByteForByteAndReadsThemBack)
{
    const fs::path path = m_dir / "task.vzt";
    ASSERT_EQ(WriteTaskFile(path.string(), SampleTask()), 0);
    // Compared with bytes built by hand before the file is read back, because a round trip alone
    // would also pass with two fields swapped on both sides.
    EXPECT_EQ(ReadBytes(path), SampleParts().All());

    TaskFileRecord read;
    int wrongMagic = 0;
    EXPECT_EQ(Read(path, read, &wrongMagic), 0);
    EXPECT_EQ(wrongMagic, 0);
    ExpectSameTask(read, SampleTask());
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary file is left beside the task file";
}

TEST_F(TaskFileTest, APropertyCountThatDoesNotMatchTheRowsWritesNothing)
{
    const fs::path path = m_dir / "task.vzt";
    // The sample has two rows, so these counts are one too few, one too many and negative. The
    // refusal must come before a file is created.
    for (const std::int32_t count : {1, 3, -1})
    {
        TaskFileRecord task = SampleTask();
        task.nParamCount = count;
        EXPECT_EQ(WriteTaskFile(path.string(), task), -2) << count;
        EXPECT_FALSE(fs::exists(path)) << count;
    }
}

// Where the data ends decides: inside a field that must be present gives -1, the
// trailing fields may be missing or cut, and a text without its zero byte takes
// the rest of the data.
struct CutCase
{
    const char* name;
    // Number of bytes kept from the start of the sample, not the number cut off.
    std::size_t length;
    int expected;
    int wrongMagicCalls;
};

TEST_F(TaskFileTest, DataEndingInsideAFieldGivesTheFieldsResult)
{
    const SampleParts p;
    // These are offsets from the start of the file and include the magic, so head is 4 + 37 = 41.
    // The others follow as rows 53, project 80, partition 92, loadDirect 104 and json 108, in a
    // file of 125 bytes.
    const std::size_t head = p.magic.size() + p.head.size();
    const std::size_t rows = head + p.numbers.size();
    const std::size_t project = rows + p.rows.size();
    const std::size_t partition = project + p.project.size();
    const std::size_t loadDirect = partition + p.partition.size();
    const std::size_t json = loadDirect + p.loadDirect.size();
    // Two magic bytes trigger the callback, yet the result is -1: missing fields outrank the wrong
    // magic. A file of 7 bytes yields "/sr" as server folder and fails at the next field. The
    // project file is the last required field, and one cut after 3 bytes is enough for 0.
    const CutCase cases[] = {
        {"empty file", 0, -1, 0},
        {"inside the magic", 2, -1, 1},
        {"after the magic", 4, -1, 0},
        {"inside the server folder", 7, -1, 0},
        {"inside the chip name", 4 + 13 + 2, -1, 0},
        {"before the task count", head, -1, 0},
        {"inside the task count", head + 2, -1, 0},
        {"inside the function mode", head + 5, -1, 0},
        {"inside the property count", head + 10, -1, 0},
        {"after the property count", rows, -1, 0},
        {"inside the first row", rows + 2, -1, 0},
        {"between the two texts of a row", rows + 4, -1, 0},
        {"inside the last row", project - 3, -1, 0},
        {"before the project file", project, -1, 0},
        {"inside the project file", project + 3, 0, 0},
        {"after the project file", partition, 0, 0},
        {"inside the partition table", partition + 3, 0, 0},
        {"after the partition table", loadDirect, 0, 0},
        {"inside load directly", loadDirect + 1, 0, 0},
        {"after load directly", json, 0, 0},
        {"inside the JSON flag", json + 2, 0, 0},
        {"after the JSON flag", json + 4, 0, 0},
    };
    const std::string all = p.All();
    const fs::path path = m_dir / "cut.vzt";
    for (const CutCase& c : cases)
    {
        WriteBytes(path, all.substr(0, c.length));
        TaskFileRecord task;
        int wrongMagic = 0;
        EXPECT_EQ(Read(path, task, &wrongMagic), c.expected) << c.name;
        EXPECT_EQ(wrongMagic, c.wrongMagicCalls) << c.name;
    }
}

// The field numbers in the case names count the magic as 1 and the rows together as 9, which makes
// the project file 10, the partition table 11 and the load flag 12.
TEST_F(TaskFileTest, MissingTrailingFieldsKeepTheResetValues)
{
    const SampleParts p;
    const std::string upToProject = p.magic + p.head + p.numbers + p.rows + p.project;
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string partition;
        std::int32_t loadDirect;
    };
    const Case cases[] = {
        {"ends after field 10", upToProject, "", 0},
        {"ends after field 11", upToProject + p.partition, "/data/p.mbn", 0},
        {"ends after field 12", upToProject + p.partition + p.loadDirect, "/data/p.mbn", 1},
    };
    const fs::path path = m_dir / "short.vzt";
    for (const Case& c : cases)
    {
        WriteBytes(path, c.bytes);
        // Starts from the full sample and resets just the trailing fields, so the comparison also
        // proves that the earlier fields were read.
        TaskFileRecord expected = SampleTask();
        expected.strPartitionTable = c.partition;
        expected.bLoadDirect = c.loadDirect;
        expected.bCreateWithJson = 0;
        expected.strJsonFile.clear();
        TaskFileRecord task;
        EXPECT_EQ(Read(path, task), 0) << c.name;
        ExpectSameTask(task, expected);
    }
}

TEST_F(TaskFileTest, CutTextsAndNumbersKeepWhatWasThere)
{
    const SampleParts p;
    const std::string upToPartition = p.magic + p.head + p.numbers + p.rows + p.project;
    const fs::path path = m_dir / "cut.vzt";

    WriteBytes(path, upToPartition + "/data/p");
    TaskFileRecord task;
    EXPECT_EQ(Read(path, task), 0);
    EXPECT_EQ(task.strPartitionTable, "/data/p");

    // The explicit length 2 gives exactly these two bytes. As low-order bytes they make 7 + 1 *
    // 256 = 263, which is 0x0107.
    WriteBytes(path, upToPartition + p.partition + std::string("\x07\x01", 2));
    // Clears the record, so nothing from the read before can pass for a result of this one.
    task = {};
    EXPECT_EQ(Read(path, task), 0);
    EXPECT_EQ(task.bLoadDirect, 0x0107) << "the bytes present are the low-order bytes";
}

TEST_F(TaskFileTest, AWrongMagicIsReportedOnceAndTheFieldsAreReadAllTheSame)
{
    const SampleParts p;
    const fs::path path = m_dir / "other.vzt";
    // The replacement is as long as the real magic, so the fields behind it stay at their offsets
    // and can be compared with the whole sample.
    WriteBytes(path, "VXTQ" + p.All().substr(4));
    TaskFileRecord task;
    int wrongMagic = 0;
    EXPECT_EQ(Read(path, task, &wrongMagic), -4);
    EXPECT_EQ(wrongMagic, 1);
    ExpectSameTask(task, SampleTask());
}

TEST_F(TaskFileTest, PropertyCountsFromTheFileDoNotDriveTheWork)
{
    const SampleParts p;
    const std::string head = p.magic + p.head + Int(4) + Int(3);
    const fs::path path = m_dir / "count.vzt";

    // No rows for a negative count: the texts that follow are the project file on.
    WriteBytes(path, head + Int(static_cast<std::uint32_t>(-3)) + p.project + p.partition);
    TaskFileRecord task;
    EXPECT_EQ(Read(path, task), 0);
    EXPECT_TRUE(task.params.empty());
    // The count is kept as the file gave it, although no rows go with it.
    EXPECT_EQ(task.nParamCount, -3);
    EXPECT_EQ(task.strProjectFile, "/data/a.vzp");

    // Both counts promise more than the two rows present. With 3, the project file's text is taken
    // as the third row's name and the data ends before its value, hence -1. With 2147483647,
    // reserving space for the stated count would ask for a huge block, so rows must be added as
    // they are found.
    for (const std::uint32_t count : {0x7FFFFFFFu, 3u})
    {
        WriteBytes(path, head + Int(count) + p.rows + p.project);
        task = {};
        EXPECT_EQ(Read(path, task), -1) << count;
        // At most 3, which leaves open whether the unfinished third row is kept.
        EXPECT_LE(task.params.size(), 3u) << count;
    }
}

TEST_F(TaskFileTest, FilesThatCannotBeReadGiveTheirCodes)
{
    TaskFileRecord task;
    EXPECT_EQ(Read(m_dir / "missing.vzt", task), -2);
    EXPECT_EQ(Read(m_dir, task), -2) << "a folder";

    const fs::path huge = m_dir / "huge.vzt";
    {
        std::ofstream file(huge, std::ios::binary);
        file << "VXTK";
    }
    // The file claims 1 TiB while storing little, so a reader that loaded it before checking the
    // size would run out of memory.
    ASSERT_TRUE(ResizeSparse(huge, 1ull << 40));
    EXPECT_EQ(Read(huge, task), -3);
}

// The programs' paths are UTF-8, also where the system's narrow code page is another.
TEST_F(TaskFileTest, AFileInAFolderWithAChineseNameIsWrittenAndRead)
{
    const fs::path folder = m_dir / PathFromUtf8("任务");
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path path = folder / PathFromUtf8("芯片.vzt");
    // Converted with Utf8FromPath and not string(), which on Windows would give the narrow code
    // page instead of UTF-8.
    ASSERT_EQ(WriteTaskFile(Utf8FromPath(path), SampleTask()), 0);
    EXPECT_EQ(ReadBytes(path), SampleParts().All());

    TaskFileRecord read;
    EXPECT_EQ(Read(path, read), 0);
    ExpectSameTask(read, SampleTask());
}

TEST_F(TaskFileTest, AFileOf5000BytesIsReadAcrossTheCompactionPoint)
{
    TaskFileRecord big = SampleTask();
    // This text grows from 11 to 4100 characters, which takes the file from 125 to 4214 bytes. The
    // extra row adds 5 + 781 = 786 and brings it to 5000. The data file field ends at offset 4130,
    // so reading passes 4096 with 870 bytes still to come.
    big.strDataFile = "/data/" + std::string(4090, 'd') + ".bin";
    big.params.push_back({"Tail", "Tail=" + std::string(775, 't')});
    big.nParamCount = 3;
    const fs::path path = m_dir / "big.vzt";
    ASSERT_EQ(WriteTaskFile(path.string(), big), 0);
    ASSERT_EQ(fs::file_size(path), 5000u);

    TaskFileRecord read;
    EXPECT_EQ(Read(path, read), 0);
    ExpectSameTask(read, big);
}

TEST(ByteBufferTest, GrowsInBlocksAndCompactsOnceMoreThanOneBlockWasRead)
{
    CByteBuffer buffer;
    EXPECT_EQ(buffer.Capacity(), 0u);
    // Four bytes already claim a whole block of 4096.
    buffer.AppendInt(7);
    EXPECT_EQ(buffer.Capacity(), 4096u);
    buffer.AppendString(std::string(4092, 'a'));
    EXPECT_EQ(buffer.Capacity(), 8192u) << "4096 bytes and a zero byte need two blocks";
    buffer.AppendString(std::string(904, 'b'));
    // 4 for the number, 4093 for the first text and 905 for the second, zero bytes included.
    EXPECT_EQ(buffer.Length(), 5002u);

    std::int32_t value = 0;
    std::string text;
    ASSERT_TRUE(buffer.ReadInt(value));
    EXPECT_EQ(value, 7);
    // Together with the 4 bytes of the number this stops exactly at 4096, where nothing is moved
    // yet: the limit has to be passed, not just reached.
    buffer.Consume(4092);
    EXPECT_EQ(buffer.ReadPos(), 4096u);
    EXPECT_EQ(buffer.Capacity(), 8192u);

    // Skips the first text's zero byte. At 4097 the remaining 5002 - 4097 = 905 bytes move to the
    // front and fit one block again, and the next read starts at the second text.
    buffer.Consume(1);
    EXPECT_EQ(buffer.ReadPos(), 0u) << "a read position above 4096 moves the rest";
    EXPECT_EQ(buffer.Capacity(), 4096u);
    EXPECT_EQ(buffer.Length(), 905u);
    ASSERT_TRUE(buffer.ReadString(text));
    EXPECT_EQ(text, std::string(904, 'b'));
    // With the data used up, a text read must fail and not hand back an empty text as if one had
    // been stored.
    EXPECT_FALSE(buffer.ReadString(text));
    EXPECT_FALSE(buffer.ReadInt(value));
}

// A save that fails leaves the earlier file as it was and no temporary file.
TEST_F(TaskFileTest, AFailedSaveLeavesTheEarlierFileWhole)
{
    if (!CFileSizeLimit::Available())
    {
        GTEST_SKIP() << kNoFileSizeLimit;
    }
    const fs::path path = m_dir / "task.vzt";
    ASSERT_EQ(WriteTaskFile(path.string(), SampleTask()), 0);
    const std::string before = ReadBytes(path);

    TaskFileRecord big = SampleTask();
    // Far above the 4096 bytes allowed below, so the write must fail partway, while the sample's
    // 125 bytes were saved before the limit was set.
    big.strDataFile = std::string(20000, 'x');

    int result = 0;
    {
        // Just the save runs in the limit's scope; the result is declared outside so that the
        // checks can follow it.
        const CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        result = WriteTaskFile(path.string(), big);
    }

    EXPECT_EQ(result, -2);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(TaskFileTest, APathThatIsAFolderIsNotReplaced)
{
    const fs::path folder = m_dir / "task.vzt";
    fs::create_directory(folder);
    // With a file inside, the test would notice a save that removed the folder and put a new one
    // in its place.
    WriteBytes(folder / "inside", "kept");
    EXPECT_EQ(WriteTaskFile(folder.string(), SampleTask()), -2);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder / "inside"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// A folder that takes no new files gets the task written in place, where the
// file itself may be written; a read-only file there keeps its earlier bytes.
TEST_F(TaskFileTest, AReadOnlyFolderTakesTheTaskInPlaceOrKeepsAReadOnlyFile)
{
    struct Case
    {
        // Also names the case's own folder, so the two cases do not meet.
        const char* name;
        fs::perms file;
        int result;
    };
    const Case cases[] = {
        {"writable file", fs::perms::owner_read | fs::perms::owner_write, 0},
        {"read-only file", fs::perms::owner_read, -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / c.name;
        fs::create_directory(folder);
        const fs::path path = folder / "task.vzt";
        WriteBytes(path, "earlier");
        fs::permissions(path, c.file);
        // Comes after the file was written, as no file can be created here from now on. Read and
        // execute still let the owner list the folder and reach the file by name.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // Opening the stream creates the file if that is possible. Some users, such as root, are
        // not held back by these rights, and the cases would then prove nothing.
        if (std::ofstream(folder / "probe"))
        {
            GTEST_SKIP() << "This user writes into read-only folders and files.";
        }
        EXPECT_EQ(WriteTaskFile(path.string(), SampleTask()), c.result);
        EXPECT_EQ(ReadBytes(path), c.result == 0 ? SampleParts().All() : "earlier");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "no temporary file left";
        // Gives the rights back so that the folder's contents can be removed after the test.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

} // namespace
