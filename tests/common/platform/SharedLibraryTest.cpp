/*
 * Covers library loading as it must work on every platform, from failures with an error code to
 * calling an export of a real test library. The codes differ between systems, so failures are only
 * required to be nonzero.
 */
#include "common/platform/SharedLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

TEST(SharedLibrary, MissingFileFailsWithACode)
{
    QTemporaryDir dir;
    int error = 0;
    EXPECT_EQ(LoadSharedLibrary(MesLibraryPath(dir.path().toStdString() + "/missing"), &error),
              nullptr);
    EXPECT_NE(error, 0);
    EXPECT_EQ(LoadSharedLibrary(MesLibraryPath(dir.path().toStdString()), nullptr), nullptr);
}

TEST(SharedLibrary, FileThatIsNoLibraryFailsWithACode)
{
    QTemporaryDir dir;
    const std::string path = MesLibraryPath(dir.path().toStdString());
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the loader opens it.
    std::ofstream(path) << "this is text, not a library\n";
    int error = 0;
    EXPECT_EQ(LoadSharedLibrary(path, &error), nullptr);
    EXPECT_NE(error, 0);
}

TEST(SharedLibrary, ResolvesExportsOfARealLibrary)
{
    int error = -1;
    ModuleHandle module = LoadSharedLibrary(TEST_MODULE_PATH, &error);
    ASSERT_NE(module, nullptr);
    using Answer = int (*)();
    // The cast must match the export's real signature, int without parameters, since nothing
    // checks it at run time.
    auto answer = reinterpret_cast<Answer>(ResolveFunction(module, "PlatformTestAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(ResolveFunction(module, "VX_NoSuchFunction"), nullptr);
    ReleaseSharedLibrary(module);
}

TEST(SharedLibrary, NullModuleIsHarmless)
{
    EXPECT_EQ(ResolveFunction(nullptr, "PlatformTestAnswer"), nullptr);
    ReleaseSharedLibrary(nullptr);
}
