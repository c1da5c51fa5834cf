#include "tessaly/taskfile/HandlerTaskFile.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

// A handler task file that cannot be written leaves the earlier file exactly as it
// was and no temporary file beside it, and the write says so.
namespace
{

namespace fs = std::filesystem;

struct WriteFault
{
    const char* name;
    bool fullDisk;      // writes beyond a few hundred bytes fail, as on a full disk
    bool folderInPlace; // the file has been replaced by a folder
};

const WriteFault kWriteFaults[] = {
    {"FullDisk", true, false},
    {"FolderInThePlaceOfTheFile", false, true},
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class HandlerTaskFileFault : public testing::TestWithParam<WriteFault>
{
protected:
    HandlerTaskFileFault()
        : m_dir(fs::path(testing::TempDir()) / ("handler-fault-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~HandlerTaskFileFault() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_P(HandlerTaskFileFault, LeavesTheEarlierFileAsItWas)
{
    const fs::path path = m_dir / "task.json";
    const fs::path kept = GetParam().folderInPlace ? path / "inside" : path;
    if (GetParam().folderInPlace)
    {
        fs::create_directory(path);
    }
    const std::string before = "{\"Lot\": 1}";
    std::ofstream(kept, std::ios::binary) << before;
    const HandlerTask task{4, 0, std::string(2000, 'a'), "tray", "", 1, 1};

    bool written = true;
    {
        std::unique_ptr<CFileSizeLimit> limit;
        if (GetParam().fullDisk)
        {
            limit = std::make_unique<CFileSizeLimit>(512);
            ASSERT_TRUE(limit->IsSet());
        }
        written = CHandlerTaskFile::Write(path.string(), task);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(fs::is_directory(path), GetParam().folderInPlace);
    EXPECT_EQ(ReadBytes(kept), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(, HandlerTaskFileFault, testing::ValuesIn(kWriteFaults),
                         [](const testing::TestParamInfo<WriteFault>& info)
                         { return std::string(info.param.name); });

} // namespace
