#include "common/toolkit/SettingsLocation.h"
#include "common/platform/PrivateProfile.h"
#include "tests/support/system/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{

struct LocationCase
{
    const char* name;
    const char* programFolder; // below the temporary folder
    const char* serverFile;    // made below the temporary folder; empty: none
    bool writable;
    const char* expected;       // below the temporary folder
    const char* expectedServer; // below the temporary folder; empty: none
};

class SettingsLocationTest : public testing::TestWithParam<LocationCase>
{
};

TEST_P(SettingsLocationTest, PicksTheFolderOfTheSettings)
{
    const LocationCase& c = GetParam();
    if (!c.writable && geteuid() == 0)
    {
        GTEST_SKIP() << "Every folder is writable for the superuser.";
    }
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(c.programFolder));
    if (*c.serverFile != '\0')
    {
        // Opening a file for writing does not make its parent folders, so usr/lib/orvanta has to
        // exist first.
        ASSERT_TRUE(dir.mkpath(QFileInfo(dir.filePath(c.serverFile)).path()));
        QFile server(dir.filePath(c.serverFile));
        ASSERT_TRUE(server.open(QIODevice::WriteOnly));
    }
    const std::string folder = dir.filePath(c.programFolder).toStdString();
    if (!c.writable)
    {
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    }

    const SettingsPlace place = LocateSettings(folder, "tessaly", "TessalyCfg.ini", "lib/orvanta",
                                               dir.filePath("config").toStdString());
    // Entries of a folder without write permission cannot be deleted, so the permission comes back
    // before QTemporaryDir removes the tree.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(place.strPath, dir.filePath(c.expected).toStdString());
    // An empty entry has to be compared with an empty text; joined to the temporary folder it
    // would become a path.
    EXPECT_EQ(place.strInstalledServer, *c.expectedServer == '\0'
                                            ? std::string()
                                            : dir.filePath(c.expectedServer).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocationTest,
    testing::Values(
        // A build folder: bin without the installed server beside it.
        LocationCase{"BuildFolder", "build/bin", "", true, "build/bin/TessalyCfg.ini", ""},
        LocationCase{"InstalledPrefix", "usr/bin", "usr/lib/orvanta/libBrenlow.so", true,
                     "config/tessaly/TessalyCfg.ini", "usr/lib/orvanta"},
        // The server folder beside a folder that is not "bin" makes no prefix.
        LocationCase{"NotABinFolder", "usr/tools", "usr/lib/orvanta/libBrenlow.so", true,
                     "usr/tools/TessalyCfg.ini", ""},
        LocationCase{"ReadOnlyFolder", "opt/tessaly", "", false, "config/tessaly/TessalyCfg.ini",
                     ""}),
    [](const testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

// A user who may not write beside the program keeps the settings in the
// configuration folder, which is made for them on first use.
TEST(ProgramSettingsPathTest, TheConfigurationFolderIsMadeWhenTheProgramFolderIsReadOnly)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "Running as a user who may not write beside the test needs root.";
    }
    QTemporaryDir root;
    ASSERT_EQ(chmod(root.path().toLocal8Bit().constData(), 0777), 0);
    const std::string configHome = root.filePath("config").toStdString();
    const std::string expected = configHome + "/tessaly/TessalyCfg.ini";

    const int result = RunAsOtherUser(
        [&]
        {
            setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            const std::string path =
                ProgramSettingsPath("tessaly", "TessalyCfg.ini", "lib/orvanta");
            if (path != expected)
            {
                return 5;
            }
            return WriteProfileString("Config", "LotNum", "7", path) ? 0 : 1;
        });

    EXPECT_EQ(result, 0) << "5: another place than " << expected;
    EXPECT_EQ(ReadProfileInt("Config", "LotNum", 0, expected), 7);
}

// The log says where the settings went only for a file in the user's configuration
// folder, where the program's own folder did not take them.
TEST(SettingsPlaceLineTest, NamesOnlyTheFileInTheUsersFolder)
{
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const auto inConfig = [&](const char* path)
    { return QDir(configHome).filePath(path).toStdString(); };
    const auto line = [](const std::string& path) {
        return "设置保存在 " + QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
    };
    struct Case
    {
        std::string path;
        const char* program;
        std::string expected;
    };
    const Case cases[] = {
        {inConfig("tessaly/TessalyCfg.ini"), "tessaly", line(inConfig("tessaly/TessalyCfg.ini"))},
        {inConfig("corvane/DemoCfg.ini"), "corvane", line(inConfig("corvane/DemoCfg.ini"))},
        {inConfig("tessaly/TessalyCfg.ini"), "corvane", ""},
        {inConfig("TessalyCfg.ini"), "tessaly", ""},
        {QDir::temp().filePath("bin/TessalyCfg.ini").toStdString(), "tessaly", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SettingsPlaceLine(c.path, c.program), c.expected) << c.path;
    }
}

} // namespace
