#pragma once

#include <string>

// Corvane's settings: section Config of DemoCfg.ini beside the executable, one
// text key per field. A missing file or key reads as an empty text.
struct DemoConfig
{
    std::string ServerPath; // the server program of both servers
    std::string Svc1ProjPath;
    std::string Svc1SitesToConnect;
    std::string Svc2ProjPath;
    std::string Svc2SitesToConnect;

    // Reads every field from `strFilePath` (at most 259 characters each). Always 0.
    int ReadDemoConfig(const std::string& strFilePath);
    // Writes all five keys in field order in one change of the file; -1 when it
    // fails (nothing is written then); 0 when all were written.
    int WriteDemoConfig(const std::string& strFilePath) const;
};

// DemoCfg.ini where ProgramSettingsPath puts it: beside the program, or for an
// installed one in the user's configuration folder.
std::string DemoConfigPath();
