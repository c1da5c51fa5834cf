#pragma once

#include "simulator/core/FaultSwitch.h"
#include "simulator/core/Site.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim
{

// The settings of one simulated server, read from "orvanta-sim.json". Every
// setting has a default, so a folder without the file gives a working server.
class CScenario
{
public:
    static constexpr const char* kFileName = "orvanta-sim.json";
    static constexpr int kDefaultSiteCount = 2;
    static constexpr int kDefaultCycleTimeMs = 200;
    static constexpr double kDefaultFailRate = 0.05;
    static constexpr std::uint64_t kDefaultSeed = 1;

    CScenario();

    // Reads a scenario text; on a text that does not parse, or has no object at
    // the top, gives the defaults and stores the reason in *error.
    static CScenario FromText(std::string_view text, std::string* error);
    // Reads the file; a missing file gives the defaults silently, a file that does
    // not parse gives the defaults and one line on standard error.
    static CScenario FromFile(const std::string& path);
    // FromFile of kFileName in the folder.
    static CScenario FromFolder(const std::string& folder);

    // The sites a scan finds.
    const std::vector<CSite>& Sites() const { return m_sites; }
    // Sites without programmers for demo mode: "Demo01".."Demo04", model "Demo".
    static std::vector<CSite> DemoSites();

    int CycleTimeMs() const { return m_nCycleTimeMs; }
    double FailRate() const { return m_dFailRate; }
    std::uint64_t Seed() const { return m_nSeed; }

    // The switch for an operation (a VX_ function, a command or a method name),
    // or nullptr when the scenario sets none.
    const CFaultSwitch* Fault(std::string_view operation) const;

private:
    std::vector<CSite> m_sites;
    int m_nCycleTimeMs = kDefaultCycleTimeMs;
    double m_dFailRate = kDefaultFailRate;
    std::uint64_t m_nSeed = kDefaultSeed;
    std::map<std::string, CFaultSwitch, std::less<>> m_faults;
};

// The sites Site01..SiteNN as generated when the scenario lists none.
std::vector<CSite> GeneratedSites(int count);

} // namespace sim
