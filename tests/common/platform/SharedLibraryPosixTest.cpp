/*
 * Pins the POSIX side of library loading: the error code for a missing file, and the name and
 * place of the library.
 */
#include "common/platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(SharedLibraryPosix, MissingFileFailsWithNoSuchFile)
{
    int error = 0;
    EXPECT_EQ(LoadSharedLibrary("/nonexistent/folder/libBrenlow.so", &error), nullptr);
    EXPECT_EQ(error, ENOENT);
    // The error pointer is optional.
    EXPECT_EQ(LoadSharedLibrary("/nonexistent/folder/libBrenlow.so", nullptr), nullptr);
}

TEST(SharedLibraryPosix, TheMesLibraryIsLibBrenlowInTheServerFolder)
{
    EXPECT_EQ(MesLibraryPath("/opt/orvanta/server"), "/opt/orvanta/server/libBrenlow.so");
}
