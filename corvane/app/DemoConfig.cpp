#include "corvane/app/DemoConfig.h"

#include "common/platform/PrivateProfile.h"
#include "common/toolkit/NativePath.h"
#include "common/toolkit/SettingsLocation.h"

namespace
{

constexpr const char* kSection = "Config";
// The size includes the terminator, so 259 characters of a value fit.
constexpr std::size_t kValueBuffer = 260;

struct ConfigField
{
    const char* key;
    std::string DemoConfig::*field;
    bool bPath; // read in the system's form
};

// The keys in record order, each with its field.
constexpr ConfigField kFields[] = {
    {"ServerPath", &DemoConfig::ServerPath, true},
    {"Svc1ProjPath", &DemoConfig::Svc1ProjPath, true},
    {"Svc1SitesToConnect", &DemoConfig::Svc1SitesToConnect, false},
    {"Svc2ProjPath", &DemoConfig::Svc2ProjPath, true},
    {"Svc2SitesToConnect", &DemoConfig::Svc2SitesToConnect, false},
};

} // namespace

int DemoConfig::ReadDemoConfig(const std::string& strFilePath)
{
    const CProfileReader file(strFilePath);
    for (const auto& [key, field, bPath] : kFields)
    {
        const std::string value = file.ReadString(kSection, key, "", kValueBuffer);
        this->*field = bPath ? NativePath(value) : value;
    }
    return 0;
}

int DemoConfig::WriteDemoConfig(const std::string& strFilePath) const
{
    // One change of the file, so that another instance's save never mixes in.
    std::vector<ProfileEntry> entries;
    for (const ConfigField& entry : kFields)
    {
        entries.emplace_back(entry.key, this->*entry.field);
    }
    return WriteProfileStrings(kSection, entries, strFilePath) ? 0 : -1;
}

std::string DemoConfigPath()
{
    return ProgramSettingsPath("corvane", "DemoCfg.ini", "lib/orvanta/orvanta-sim");
}
