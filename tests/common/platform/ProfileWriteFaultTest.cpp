#include "common/platform/PrivateProfile.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

// A settings write that fails leaves the earlier file exactly as it was, leaves no
// temporary file beside it, and says so by its result.
namespace
{

namespace fs = std::filesystem;

struct WriteFault
{
    const char* name;
    bool fullDisk;      // writes beyond a few kilobytes fail, as on a full disk
    bool folderInPlace; // the settings file has been replaced by a folder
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

class ProfileWriteFault : public testing::TestWithParam<WriteFault>
{
protected:
    ProfileWriteFault()
        : m_dir(fs::path(testing::TempDir()) / ("profile-fault-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~ProfileWriteFault() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_P(ProfileWriteFault, LeavesTheEarlierFileAsItWas)
{
    const fs::path path = m_dir / "DemoCfg.ini";
    const fs::path kept = GetParam().folderInPlace ? path / "inside" : path;
    if (GetParam().folderInPlace)
    {
        fs::create_directory(path);
    }
    const std::string before = "[Config]\nServerPath=/keep\n";
    std::ofstream(kept, std::ios::binary) << before;

    bool written = true;
    {
        std::unique_ptr<CFileSizeLimit> limit;
        if (GetParam().fullDisk)
        {
            limit = std::make_unique<CFileSizeLimit>(4096);
            ASSERT_TRUE(limit->IsSet());
        }
        written = WriteProfileString("Config", "ServerPath", std::string(8192, 'p'), path.string());
    }

    EXPECT_FALSE(written) << (fs::is_regular_file(path) ? fs::file_size(path) : 0);
    EXPECT_EQ(fs::is_directory(path), GetParam().folderInPlace);
    EXPECT_EQ(ReadBytes(kept), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "no temporary file is left";
    EXPECT_EQ(ReadProfileString("Config", "ServerPath", "default", 260, path.string()),
              GetParam().folderInPlace ? "default" : "/keep");
}

INSTANTIATE_TEST_SUITE_P(, ProfileWriteFault, testing::ValuesIn(kWriteFaults),
                         [](const testing::TestParamInfo<WriteFault>& info)
                         { return std::string(info.param.name); });

} // namespace
