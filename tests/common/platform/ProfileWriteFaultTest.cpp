/*
 * Runs one settings write against each kind of write fault in kWriteFaults. The earlier file is
 * placed first, the fault holds only during the write, and the folder and the file are examined
 * after it is lifted.
 */
#include "common/platform/PrivateProfile.h"

#include "tests/support/system/WriteFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A settings write that fails leaves the earlier file exactly as it was, leaves no
// temporary file beside it, and says so by its result.
namespace
{

class ProfileWriteFault : public testing::TestWithParam<WriteFault>
{
protected:
    CWriteFaultFolder m_dir{"profile-fault"};
};

TEST_P(ProfileWriteFault, LeavesTheEarlierFileAsItWas)
{
    if (!CWriteFaultScope::Available(GetParam()))
    {
        GTEST_SKIP() << kNoFileSizeLimit;
    }
    const std::filesystem::path path = m_dir.Path("DemoCfg.ini");
    const std::string before = "[Config]\nServerPath=/keep\n";
    // The earlier content may lie elsewhere than at path, as one fault has a folder in its place,
    // so the bytes are checked where they were put.
    const std::filesystem::path kept =
        CWriteFaultFolder::PlaceEarlierFile(GetParam(), path, before);

    // Starts as true, so only a write that really returned false can pass the check below.
    bool written = true;
    {
        // The value of 8192 bytes is twice the 4096 given to the fault, so the new file cannot fit
        // under such a limit.
        const CWriteFaultScope fault(GetParam(), 4096);
        ASSERT_TRUE(fault.IsSet());
        written = WriteProfileString("Config", "ServerPath", std::string(8192, 'p'), path.string());
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(std::filesystem::is_directory(path), GetParam().folderInPlace);
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(kept), before);
    EXPECT_EQ(m_dir.EntryCount(), 1) << "no temporary file is left";
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "default", 260, path.string()),
              GetParam().folderInPlace ? "default" : "/keep");
}

INSTANTIATE_TEST_SUITE_P(, ProfileWriteFault, testing::ValuesIn(kWriteFaults), WriteFaultName);

} // namespace
