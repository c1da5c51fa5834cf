#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The values of one task file (".vzt"). Texts are code page 936 bytes, kept as
// they are; converting them is the caller's business.
struct TaskFileRecord
{
    struct Row
    {
        std::string strField;
        std::string strNameValue;
    };

    std::string strServerPath;
    std::string strChipName;
    std::string strAdapterName;
    std::string strDataFile;
    std::int32_t nTaskCount = 0;
    std::int32_t nFuncMode = 0;
    std::int32_t nParamCount = 0;
    std::vector<Row> params;
    std::string strProjectFile;
    std::string strPartitionTable;
    std::int32_t bLoadDirect = 0;
    std::int32_t bCreateWithJson = 0;
    std::string strJsonFile;
};

// The largest file that ReadTaskFile takes in; a task file holds a few paths and
// property rows, so anything larger is not one.
inline constexpr std::uint64_t kMaxTaskFileSize = 1024 * 1024;

// Builds the file in memory and puts it in place with ReplaceFileContent, so a
// failed save leaves an earlier file whole wherever a temporary file can be made
// beside it (elsewhere the file is written in place). 0 written; -1 no memory while
// building; -2 nParamCount does not match the rows (nothing written), or the file
// could not be created, written or put in place.
int WriteTaskFile(const std::string& path, const TaskFileRecord& task);

// Called once, with `user`, when the file does not start with "VXTK".
using WrongMagicProc = void (*)(void* user);

// Reads the file over `task` (the caller resets it first); the fields after the
// project file may be missing. 0 read; -1 the data ended inside a field that must
// be present, or no memory; -2 the path names no regular file that can be opened
// and read; -3 the file is larger than kMaxTaskFileSize or there is no memory for
// its content; -4 wrong magic (the fields were read all the same, `onWrongMagic`
// was called first).
int ReadTaskFile(const std::string& path, TaskFileRecord& task, WrongMagicProc onWrongMagic,
                 void* user);
