/*
 * Checks that the reported program folder and file path are those of the running test executable,
 * with no slash ending the folder.
 */
#include "common/platform/ProgramFolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(ProgramFolder, IsTheFolderOfTheRunningTest)
{
    const std::string folder = ProgramFolder();
    EXPECT_EQ(QFileInfo(QString::fromStdString(folder)).canonicalFilePath(),
              QFileInfo(TEST_BINARY_DIR).canonicalFilePath());
    EXPECT_EQ(ProgramFilePath(), folder + "/test_program_folder");
    EXPECT_NE(folder.back(), '/');
}
