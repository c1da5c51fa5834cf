/*
 * Pins what is particular to Windows in library loading: the loader's own error codes, the text
 * made from them, the path of the library, and file names outside ASCII.
 */
#include "common/platform/SharedLibrary.h"
#include "common/platform/SystemError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

// GetLastError() codes, as the loader gives them.
constexpr int kModuleNotFound = 126;
constexpr int kBadExeFormat = 193;

TEST(SharedLibraryWindows, MissingFileFailsWithTheLoadersCode)
{
    int error = 0;
    EXPECT_EQ(LoadSharedLibrary("C:\\nonexistent\\folder\\Brenlow.dll", &error), nullptr);
    EXPECT_EQ(error, kModuleNotFound);
}

TEST(SharedLibraryWindows, FileThatIsNoLibraryFailsWithBadFormat)
{
    QTemporaryDir dir;
    const std::string path = MesLibraryPath(dir.path().toStdString());
    std::ofstream(path) << "this is text, not a library\n";
    int error = 0;
    std::string missing;
    // The third argument takes the name of a missing dependency and must stay empty when the file
    // itself is at fault.
    EXPECT_EQ(LoadSharedLibrary(path, &error, &missing), nullptr);
    EXPECT_EQ(error, kBadExeFormat);
    EXPECT_EQ(missing, "") << "a file that is no library lacks no dependency";
}

TEST(SharedLibraryWindows, TheLoadersSentenceNamesTheFileInsteadOfAnInsert)
{
    // The system's message for this code contains the insert %1, which stands for the file and has
    // to be filled in by the caller.
    const std::string text = SystemErrorText(kBadExeFormat, "C:\\Orvanta\\Brenlow.dll");
    EXPECT_EQ(text.find("%1"), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\Orvanta\\Brenlow.dll"), std::string::npos) << text;
}

TEST(SharedLibraryWindows, TheMesLibraryIsBrenlowDllJoinedByOneBackslash)
{
    EXPECT_EQ(MesLibraryPath("D:\\Orvanta\\服务器"), "D:\\Orvanta\\服务器\\Brenlow.dll");
    // Slashes already in the folder are left as they are; only the joint is a backslash.
    EXPECT_EQ(MesLibraryPath("C:/Orvanta"), "C:/Orvanta\\Brenlow.dll");
}

TEST(SharedLibraryWindows, APathWithChineseCharactersLoads)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("服务器.dll");
    // The test library is copied under a Chinese name, so a path passed through a narrow code page
    // without these characters would fail to load.
    ASSERT_TRUE(QFile::copy(TEST_MODULE_PATH, copy));
    int error = -1;
    ModuleHandle module = LoadSharedLibrary(copy.toStdString(), &error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_NE(ResolveFunction(module, "PlatformTestAnswer"), nullptr);
    // Windows does not delete a library that is still loaded, so it is released before the
    // temporary folder is removed.
    ReleaseSharedLibrary(module);
}
