#pragma once

#include <cstdint>
#include <string>

// The values Tessaly keeps between runs in "TessalyCfg.ini" beside the program.
struct AppSettings
{
    std::string strServerPath;
    int32_t nFuncMode = 3;
    int32_t nLotNum = 1000;
    int32_t bLoadDirect = 0;
    // "LibraryConvention": "cdecl" or "stdcall" forces the convention by which the MES
    // library's callback returns; empty (the default): the one the library shows.
    // Only read: the program never writes it.
    std::string strLibraryConvention;

    // Reads every key, a missing file or key giving its default. Always 0.
    int ReadSettings(const std::string& filePath);
    // Writes the four keys other than "LibraryConvention" in order in one change of the file; -1
    // when it fails (nothing is written then), else 0.
    int WriteSettings(const std::string& filePath) const;
};

// "TessalyCfg.ini" where ProgramSettingsPath puts it: beside the program, or for an
// installed one in the user's configuration folder.
std::string SettingsFilePath();
