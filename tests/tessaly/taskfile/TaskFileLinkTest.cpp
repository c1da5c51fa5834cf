#include "tessaly/taskfile/TaskFile.h"

#include "tests/tessaly/taskfile/TaskFileTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

using TaskFileLinkTest = CScratchFolderTest;

// A task file reached through a link: the save replaces the link's target, keeps the
// link and the target's rights.
TEST_F(TaskFileLinkTest, SavingThroughALinkReplacesItsTargetAndKeepsTheRights)
{
    TaskFileRecord task;
    task.strServerPath = "/srv/orvanta";
    task.strDataFile = "/data/a.bin";
    task.nTaskCount = 4;
    const fs::path plain = m_dir / "plain.vzt";
    ASSERT_EQ(WriteTaskFile(plain.string(), task), 0);

    const fs::path target = m_dir / "target.vzt";
    WriteBytes(target, "earlier");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = m_dir / "link.vzt";
    fs::create_symlink(target, link);

    ASSERT_EQ(WriteTaskFile(link.string(), task), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), ReadBytes(plain));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
