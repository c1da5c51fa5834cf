/*
 * Shared help for the task file tests: a fixture that gives each test a scratch folder, whole-file
 * reading and writing in binary, and a comparison of two tasks. The comparison is a template, so
 * it takes two objects of one type as long as that type has the named fields.
 */
#pragma once

#include "tests/support/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A folder of its own for each test, removed afterwards with whatever it holds.
class CScratchFolderTest : public testing::Test
{
protected:
    void SetUp() override { m_dir = MakeScratchFolder("taskfile"); }
    void TearDown() override
    {
        // The error_code overloads do not throw, so a folder that is already gone cannot fail the
        // teardown.
        std::error_code error;
        // A test may have taken rights away from the folder itself. Adding them back comes first,
        // since without write permission its entries could not be removed.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_dir, error);
    }

    std::filesystem::path m_dir;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every field of two tasks (a TaskConfig or a task file record), rows in order.
template <typename Task> void ExpectSameTask(const Task& actual, const Task& expected)
{
    EXPECT_EQ(actual.strServerPath, expected.strServerPath);
    EXPECT_EQ(actual.strChipName, expected.strChipName);
    EXPECT_EQ(actual.strAdapterName, expected.strAdapterName);
    EXPECT_EQ(actual.strDataFile, expected.strDataFile);
    EXPECT_EQ(actual.nTaskCount, expected.nTaskCount);
    EXPECT_EQ(actual.nFuncMode, expected.nFuncMode);
    EXPECT_EQ(actual.nParamCount, expected.nParamCount);
    // This has to stop the comparison, because the loop indexes both lists by the length of the
    // first. ASSERT leaves only this function, and the caller carries on.
    ASSERT_EQ(actual.params.size(), expected.params.size());
    for (std::size_t i = 0; i < actual.params.size(); ++i)
    {
        EXPECT_EQ(actual.params[i].strField, expected.params[i].strField) << i;
        EXPECT_EQ(actual.params[i].strNameValue, expected.params[i].strNameValue) << i;
    }
    EXPECT_EQ(actual.strProjectFile, expected.strProjectFile);
    EXPECT_EQ(actual.strPartitionTable, expected.strPartitionTable);
    EXPECT_EQ(actual.bLoadDirect, expected.bLoadDirect);
    EXPECT_EQ(actual.bCreateWithJson, expected.bCreateWithJson);
    EXPECT_EQ(actual.strJsonFile, expected.strJsonFile);
}
