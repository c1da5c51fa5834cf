#include "tessaly/taskfile/HandlerTaskFile.h"

#include "tests/support/system/WriteFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A handler task file that cannot be written leaves the earlier file exactly as it
// was and no temporary file beside it, and the write says so.
namespace
{

class HandlerTaskFileFault : public testing::TestWithParam<WriteFault>
{
protected:
    CWriteFaultFolder m_dir{"handler-fault"};
};

TEST_P(HandlerTaskFileFault, LeavesTheEarlierFileAsItWas)
{
    const std::filesystem::path path = m_dir.Path("task.json");
    const std::string before = "{\"Lot\": 1}";
    const std::filesystem::path kept =
        CWriteFaultFolder::PlaceEarlierFile(GetParam(), path, before);
    const HandlerTask task{4, 0, std::string(2000, 'a'), "tray", "", 1, 1};

    if (!CWriteFaultScope::Available(GetParam()))
    {
        GTEST_SKIP() << kNoFileSizeLimit;
    }
    bool written = true;
    {
        const CWriteFaultScope fault(GetParam(), 512);
        ASSERT_TRUE(fault.IsSet());
        written = CHandlerTaskFile::Write(path.string(), task);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(std::filesystem::is_directory(path), GetParam().folderInPlace);
    EXPECT_EQ(CWriteFaultFolder::ReadBytes(kept), before);
    EXPECT_EQ(m_dir.EntryCount(), 1) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(, HandlerTaskFileFault, testing::ValuesIn(kWriteFaults), WriteFaultName);

} // namespace
