#pragma once

#include "common/platform/SharedLibrary.h"

#include <QString>
#include <QtGlobal>

// The MES library's file in a folder, as the platform names it (libBrenlow.so,
// Brenlow.dll).
inline QString MesLibraryIn(const QString& folder)
{
    return QString::fromStdString(MesLibraryPath(folder.toStdString()));
}

// The folder whose simulated MES library a test copies: `builtBeside`, or the one
// that ORVANTA_SIM_LIBRARY_DIR names (on Windows the library built with stdcall).
inline QString SimLibraryFolder(const QString& builtBeside)
{
    return qEnvironmentVariable("ORVANTA_SIM_LIBRARY_DIR", builtBeside);
}
