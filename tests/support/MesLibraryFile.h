#pragma once

#include "common/platform/SharedLibrary.h"

#include <QString>

// The MES library's file in a folder, as the platform names it (libBrenlow.so,
// Brenlow.dll).
inline QString MesLibraryIn(const QString& folder)
{
    return QString::fromStdString(MesLibraryPath(folder.toStdString()));
}
