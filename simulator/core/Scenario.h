#pragma once

#include "simulator/core/FaultSwitch.h"
#include "simulator/core/Site.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
    // the top, gives the defaults and stores the reason in *error. The section
    // "ports" holds for `port` (when not 0) members that replace the common ones;
    // its "Faults" replace the common switches operation by operation.
    static CScenario FromText(std::string_view text, std::string* error, int port = 0);
    // Reads the file; a missing file gives the defaults silently, a file that does
    // not parse gives the defaults and one line on standard error.
    static CScenario FromFile(const std::string& path, int port = 0);
    // FromFile of kFileName in the folder.
    static CScenario FromFolder(const std::string& folder, int port = 0);
    // The path of kFileName in the folder.
    static std::string PathIn(const std::string& folder);

    // The sites a scan finds.
    const std::vector<CSite>& Sites() const { return m_sites; }
    // Sites without programmers for demo mode: "Demo01".."Demo04", model "Demo".
    static std::vector<CSite> DemoSites();

    int CycleTimeMs() const { return m_nCycleTimeMs; }
    double FailRate() const { return m_dFailRate; }
    std::uint64_t Seed() const { return m_nSeed; }

    // The first switch for an operation (a VX_ function, a command, a method or
    // an event name) that applies to its call number `call` (from 1) on the site
    // `alias`, or nullptr when the scenario sets none.
    const CFaultSwitch* Fault(std::string_view operation, int call = 1,
                              std::string_view alias = {}) const;

    // The journal file ("journal"); empty when none.
    const std::string& Journal() const { return m_strJournal; }
    // How many library threads deliver callbacks at once ("callback_threads").
    int CallbackThreads() const { return m_nCallbackThreads; }

private:
    std::vector<CSite> m_sites;
    int m_nCycleTimeMs = kDefaultCycleTimeMs;
    double m_dFailRate = kDefaultFailRate;
    std::uint64_t m_nSeed = kDefaultSeed;
    std::map<std::string, std::vector<CFaultSwitch>, std::less<>> m_faults;
    std::string m_strJournal;
    int m_nCallbackThreads = 1;
};

// The sites Site01..SiteNN as generated when the scenario lists none.
std::vector<CSite> GeneratedSites(int count);
