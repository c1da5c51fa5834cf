/*
 * Compares the program's folder and file path with the ones the build gives this test.
 */
#include "common/platform/ProgramFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

// The system's own separator: '/' on Linux, '\' on Windows.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

TEST(ProgramFolder, IsTheFolderOfTheRunningTest)
{
    const std::string folder = ProgramFolder();
    // Canonical paths are compared because the build folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(QString::fromStdString(folder)).canonicalFilePath(),
              QFileInfo(TEST_BINARY_DIR).canonicalFilePath());
    EXPECT_EQ(ProgramFilePath(), folder + kSeparator + TEST_PROGRAM_FILE);
    EXPECT_NE(folder.back(), kSeparator);
}
