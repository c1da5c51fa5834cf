#include "common/toolkit/SettingsLocation.h"

#include "common/platform/FileCalls.h"
#include "common/platform/PrivateProfile.h"
#include "common/platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

SettingsPlace LocateSettings(const std::string& programFolder, const std::string& program,
                             const std::string& fileName, const std::string& installedServer,
                             const std::string& configHome)
{
    const QDir folder(QString::fromStdString(programFolder));
    const QString server =
        QDir::cleanPath(folder.filePath("../" + QString::fromStdString(installedServer)));
    const bool installed =
        !programFolder.empty() && folder.dirName() == "bin" && QFileInfo::exists(server);
    const bool writable = !programFolder.empty() && filecalls::FolderTakesNewFiles(programFolder);
    if (!installed && writable)
    {
        return {programFolder + "/" + fileName, {}};
    }
    SettingsPlace place;
    place.strPath = QDir(QString::fromStdString(configHome))
                        .filePath(QString::fromStdString(program + "/" + fileName))
                        .toStdString();
    if (installed)
    {
        place.strInstalledServer = server.toStdString();
    }
    return place;
}

namespace
{

QString UserConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace

std::string ProgramSettingsPath(const std::string& program, const std::string& fileName,
                                const std::string& installedServer)
{
    const std::string configHome = UserConfigHome().toStdString();
    const SettingsPlace place =
        LocateSettings(ProgramFolder(), program, fileName, installedServer, configHome);
    const QFileInfo file(QString::fromStdString(place.strPath));
    // The configuration folder may not have this program's folder yet.
    if (!QDir().mkpath(file.absolutePath()))
    {
        std::fprintf(stderr,
                     "The folder \"%s\" for the settings cannot be created, so settings are "
                     "not kept.\n",
                     file.absolutePath().toLocal8Bit().constData());
        return place.strPath;
    }
    if (!place.strInstalledServer.empty() && !file.exists())
    {
        // A file that cannot be written only leaves the operator to choose the server.
        WriteProfileString("Config", "ServerPath", place.strInstalledServer, place.strPath);
    }
    return place.strPath;
}

std::string SettingsPlaceLine(const std::string& settingsPath, const std::string& program)
{
    const QFileInfo file(QString::fromStdString(settingsPath));
    const QString userFolder = QDir(UserConfigHome()).filePath(QString::fromStdString(program));
    if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(userFolder))
    {
        return {};
    }
    return "设置保存在 " + QDir::toNativeSeparators(file.absoluteFilePath()).toStdString();
}
