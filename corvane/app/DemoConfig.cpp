#include "corvane/app/DemoConfig.h"

#include "common/platform/PrivateProfile.h"
#include "common/platform/SettingsLocation.h"

namespace
{

constexpr const char* kSection = "Config";
constexpr std::size_t kValueBuffer = 260;

// The keys in record order, each with its field.
constexpr std::pair<const char*, std::string DemoConfig::*> kFields[] = {
    {"ServerPath", &DemoConfig::ServerPath},
    {"Svc1ProjPath", &DemoConfig::Svc1ProjPath},
    {"Svc1SitesToConnect", &DemoConfig::Svc1SitesToConnect},
    {"Svc2ProjPath", &DemoConfig::Svc2ProjPath},
    {"Svc2SitesToConnect", &DemoConfig::Svc2SitesToConnect},
};

} // namespace

int DemoConfig::ReadDemoConfig(const std::string& strFilePath)
{
    const CProfileReader file(strFilePath);
    for (const auto& [key, field] : kFields)
    {
        this->*field = file.ReadString(kSection, key, "", kValueBuffer);
    }
    return 0;
}

int DemoConfig::WriteDemoConfig(const std::string& strFilePath) const
{
    // One change of the file, so that another instance's save never mixes in.
    std::vector<ProfileEntry> entries;
    for (const auto& [key, field] : kFields)
    {
        entries.emplace_back(key, this->*field);
    }
    return WriteProfileStrings(kSection, entries, strFilePath) ? 0 : -1;
}

std::string DemoConfigPath()
{
    return ProgramSettingsPath("corvane", "DemoCfg.ini", "lib/orvanta/orvanta-sim");
}
