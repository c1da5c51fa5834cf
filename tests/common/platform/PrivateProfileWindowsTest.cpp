#include "common/platform/PrivateProfile.h"
#include "tests/common/platform/PrivateProfileFixture.h"

#include <gtest/gtest.h>

namespace
{

// A new settings file has the lines of the system's own text files.
TEST_F(PrivateProfileTest, NewFileHasWindowsLineEnds)
{
    ASSERT_TRUE(
        WriteProfileStrings("Config", {{"ServerPath", "C:\\Orvanta"}, {"LotNum", "5"}}, Path()));
    EXPECT_EQ(ReadRaw(), "[Config]\r\nServerPath=C:\\Orvanta\r\nLotNum=5\r\n");
}

} // namespace
