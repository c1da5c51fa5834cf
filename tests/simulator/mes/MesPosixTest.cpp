// The library's cases that need POSIX: its release unmaps it (on Windows it stays
// loaded once its threads run), and the paths it refuses (a device, a FIFO).
#include "tests/simulator/mes/MesSwitchesFixture.h"

#include <dlfcn.h>
#include <sys/stat.h>

TEST_F(MesSwitchesTest, ReleasedLibraryUnloadsAndStartsAfreshWhenLoadedAgain)
{
    Load("");
    ASSERT_EQ(Call("VX_StartService"), 1);
    ASSERT_EQ(Call("VX_CheckService"), 1);
    ReleaseSharedLibrary(m_module);
    m_module = nullptr;
    // RTLD_NOLOAD loads nothing and gives a handle only for a library that is already mapped, so
    // null proves the unloading.
    EXPECT_EQ(dlopen(Path(kLibraryFile).c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library is still mapped after its release";
    m_module = LoadSharedLibrary(Path(kLibraryFile), nullptr);
    ASSERT_NE(m_module, nullptr);
    // The running state lives in the library, so a fresh mapping must report a stopped service.
    EXPECT_EQ(Call("VX_CheckService"), 0);
}

struct SPathCase
{
    const char* m_pszName;
    // Makes the path in the folder; empty when it is given whole.
    std::function<std::string(const std::string& folder)> m_make;
};

// Opening a FIFO normally blocks until its other end is opened, which nobody does here. A library
// that opened it that way would hang until WaitResult gives up after 10 seconds.
std::string Fifo(const std::string& folder)
{
    const std::string path = folder + "/pipe.vzp";
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

// The device opens like a file but has no end, so reading it whole would never finish.
const SPathCase kPathCases[] = {
    {"DevZero", [](const std::string&) { return std::string("/dev/zero"); }},
    {"Fifo", Fifo},
    {"Folder", [](const std::string& folder) { return folder; }},
};

class UnsafePath : public MesSwitchesTest, public testing::WithParamInterface<SPathCase>
{
};

TEST_P(UnsafePath, LoadEndsWithAnErrorAtOnce)
{
    Load(kFast);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // The path is not judged by the call, which accepts it; the refusal comes as the result.
    ASSERT_EQ(LoadProject(GetParam().m_make(m_dir.path().toStdString())), 1);
    EXPECT_EQ(WaitResult().rfind("ERROR: ", 0), 0u);
}

TEST_P(UnsafePath, CreateRefusesItAsDataFile)
{
    Load(kFast);
    ASSERT_EQ(Call("VX_StartService"), 1);
    ASSERT_EQ(
        Create(Path("p.vzp"), "{S34ML}{TSOP48}", GetParam().m_make(m_dir.path().toStdString())), 1);
    EXPECT_EQ(WaitResult().rfind("ERROR: ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnsafePath, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(MesSwitchesTest, CreateDoesNotWriteIntoAFifo)
{
    Load(kFast);
    ASSERT_EQ(Call("VX_StartService"), 1);
    // The FIFO stands where the project would be written, and opening it for writing would wait
    // for a reader.
    const std::string project = Fifo(m_dir.path().toStdString());
    ASSERT_EQ(Create(project, "{S34ML}{TSOP48}", WriteFile("d.bin", "abc")), 1);
    EXPECT_EQ(WaitResult().rfind("ERROR: ", 0), 0u);
}
