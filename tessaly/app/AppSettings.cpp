/*
 * Moves the program's settings between the struct's fields and the "Config" section of a profile
 * file. The main dialog reads them once at its start and writes them before some commands and on
 * closing.
 */
#include "tessaly/app/AppSettings.h"

#include "common/platform/PrivateProfile.h"
#include "common/toolkit/NativePath.h"
#include "common/toolkit/SettingsLocation.h"

namespace
{
constexpr const char* kSection = "Config";
// The server path is read through a buffer of this many bytes, zero byte included.
constexpr std::size_t kServerPathBuffer = 260;
} // namespace

int AppSettings::ReadSettings(const std::string& filePath)
{
    const CProfileReader file(filePath);
    // The buffer size leaves room for 259 bytes of path and the closing zero byte.
    strServerPath = NativePath(file.ReadString(kSection, "ServerPath", "", kServerPathBuffer));
    bLoadDirect = file.ReadInt(kSection, "VzpLoadDirect", 0);
    // The defaults 3 and 1000 repeat the field initialisers in the header, so a missing file gives
    // the same values as a fresh struct; change them together.
    nFuncMode = file.ReadInt(kSection, "FuncMode", 3);
    nLotNum = file.ReadInt(kSection, "LotNum", 1000);
    strLibraryConvention = file.ReadString(kSection, "LibraryConvention", "", kServerPathBuffer);
    return 0;
}

int AppSettings::WriteSettings(const std::string& filePath) const
{
    // One change of the file, so that another instance's save never mixes in.
    const bool written = WriteProfileStrings(kSection,
                                             {
                                                 {"ServerPath", strServerPath},
                                                 {"FuncMode", std::to_string(nFuncMode)},
                                                 {"VzpLoadDirect", std::to_string(bLoadDirect)},
                                                 {"LotNum", std::to_string(nLotNum)},
                                             },
                                             filePath);
    // Callers get the usual 0 or -1 in place of the bool.
    return written ? 0 : -1;
}

std::string SettingsFilePath()
{
    return ProgramSettingsPath("tessaly", "TessalyCfg.ini", "lib/orvanta");
}
