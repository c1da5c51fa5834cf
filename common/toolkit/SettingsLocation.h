#pragma once

#include <string>

// Where a program keeps its settings file. Beside the program, while it runs from a
// folder it may write into, such as a build folder. An installed program (in a
// folder "bin" whose prefix holds the installed server) and a program in a folder
// it cannot write use "<program>/<file>" in the user's configuration folder
// instead, since an installed program must not write into its prefix.

struct SettingsPlace
{
    std::string strPath;
    // The installed server when the program runs from a prefix; empty otherwise.
    std::string strInstalledServer;
};

// The place for a program in `programFolder`; `installedServer` is the server's
// path below an installed prefix, `configHome` the user's configuration folder.
SettingsPlace LocateSettings(const std::string& programFolder, const std::string& program,
                             const std::string& fileName, const std::string& installedServer,
                             const std::string& configHome);

// The settings file of the running program. An installed program's first start
// writes the file with "ServerPath" in section "Config" naming the installed
// server, so that it starts against it with no further setup.
std::string ProgramSettingsPath(const std::string& program, const std::string& fileName,
                                const std::string& installedServer);

// The log line that says where the settings are kept when they are not beside the
// program: "设置保存在 " and the path, for the file `program` keeps in the user's
// configuration folder (its own folder would not take it, or it is installed); empty
// for a file anywhere else.
std::string SettingsPlaceLine(const std::string& settingsPath, const std::string& program);
