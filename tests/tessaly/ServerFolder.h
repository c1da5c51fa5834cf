#pragma once

#include "tests/support/doubles/MesLibraryFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// A server folder whose MES library is a text file, not a shared library.
inline std::string FolderWithTextLibrary(const QTemporaryDir& dir)
{
    QFile file(MesLibraryIn(dir.path()));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a shared library\n");
    return dir.path().toStdString();
}
