#include "corvane/app/DemoConfig.h"

#include "common/platform/PrivateProfile.h"
#include "common/platform/SettingsLocation.h"

namespace
{

constexpr const char* kSection = "Config";
constexpr std::size_t kValueBuffer = 260;

} // namespace

int DemoConfig::ReadDemoConfig(const std::string& strFilePath)
{
    const std::pair<const char*, std::string*> fields[] = {
        {"ServerPath", &ServerPath},
        {"Svc1ProjPath", &Svc1ProjPath},
        {"Svc1SitesToConnect", &Svc1SitesToConnect},
        {"Svc2ProjPath", &Svc2ProjPath},
        {"Svc2SitesToConnect", &Svc2SitesToConnect},
    };
    for (const auto& [key, value] : fields)
    {
        *value = ReadProfileString(kSection, key, "", kValueBuffer, strFilePath);
    }
    return 0;
}

std::string DemoConfigPath()
{
    return ProgramSettingsPath("corvane", "DemoCfg.ini", "lib/orvanta/orvanta-sim");
}
