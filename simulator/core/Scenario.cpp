#include "simulator/core/Scenario.h"

#include "simulator/core/JsonText.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace sim
{
namespace
{

constexpr int kMaxSites = 64;

std::string TwoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

CSite MakeSite(int number, const std::string& aliasPrefix, const std::string& model)
{
    CSite site;
    site.m_strAlias = aliasPrefix + TwoDigits(number);
    site.m_strModel = model;
    site.m_strDetail = "Simulated programmer " + TwoDigits(number);
    site.m_strSerialNumber = "ORVSIM" + TwoDigits(number) + "0001";
    for (int k = 0; k < CSite::kMaxSockets; ++k)
    {
        CSocket socket;
        socket.m_strAdapterSerial = "ADP" + TwoDigits(number) + "-" + TwoDigits(k + 1);
        site.m_sockets.push_back(socket);
    }
    return site;
}

std::string Text(const Json::Value& object, const char* key, const std::string& fallback)
{
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : fallback;
}

bool Flag(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isBool() && value.asBool();
}

// A number member, clamped to its range; the fallback when missing or no number.
long long Integer(const Json::Value& object, const char* key, long long fallback, long long low,
                  long long high)
{
    const Json::Value& value = object[key];
    if (!value.isNumeric())
        return fallback;
    const double number =
        std::clamp(value.asDouble(), static_cast<double>(low), static_cast<double>(high));
    return static_cast<long long>(number);
}

CSite ReadSite(const Json::Value& entry, int number)
{
    CSite site = MakeSite(number, "Site", "VX-4800");
    if (!entry.isObject())
        return site;
    site.m_strAlias = Text(entry, "Alias", site.m_strAlias);
    site.m_strModel = Text(entry, "Model", site.m_strModel);
    site.m_strDetail = Text(entry, "Detail", site.m_strDetail);
    site.m_strSerialNumber = Text(entry, "SerialNumber", site.m_strSerialNumber);
    const auto sockets = Integer(entry, "Sockets", CSite::kMaxSockets, 1, CSite::kMaxSockets);
    site.m_sockets.resize(static_cast<size_t>(sockets));
    const auto limit = Integer(entry, "AdapterLimit", CSocket().m_nLimit, 0, 0x7fffffff);
    const Json::Value& serials = entry["AdapterSerials"];
    for (size_t k = 0; k < site.m_sockets.size(); ++k)
    {
        CSocket& socket = site.m_sockets[k];
        socket.m_nLimit = static_cast<int>(limit);
        if (serials.isArray() && k < serials.size() && serials[static_cast<int>(k)].isString())
            socket.m_strAdapterSerial = serials[static_cast<int>(k)].asString();
    }
    site.SetSocketMask(static_cast<std::uint32_t>(Integer(entry, "SocketEnable", 255, 0, 255)));
    return site;
}

CFaultSwitch ReadFault(const Json::Value& entry)
{
    CFaultSwitch fault;
    if (!entry.isObject())
        return fault;
    fault.m_bFail = Flag(entry, "Fail");
    fault.m_strErrorText = Text(entry, "ErrorText", "");
    if (entry["Malformed"].isString())
        fault.m_eMalformed =
            MalformedFromName(entry["Malformed"].asString()).value_or(EMalformed::None);
    fault.m_nDelayMs = static_cast<int>(Integer(entry, "DelayMs", 0, 0, 600000));
    fault.m_bDropConnection = Flag(entry, "DropConnection");
    fault.m_bExitMidJob = Flag(entry, "ExitMidJob");
    return fault;
}

} // namespace

std::vector<CSite> GeneratedSites(int count)
{
    std::vector<CSite> sites;
    for (int n = 1; n <= count; ++n)
        sites.push_back(MakeSite(n, "Site", "VX-4800"));
    return sites;
}

CScenario::CScenario() : m_sites(GeneratedSites(kDefaultSiteCount)) {}

CScenario CScenario::FromText(std::string_view text, std::string* error)
{
    CScenario scenario;
    const auto root = ParseJson(text);
    if (!root || !root->isObject())
    {
        if (error)
            *error = root ? "the top level is no object" : "the text is no JSON";
        return scenario;
    }
    const Json::Value& sites = (*root)["Sites"];
    if (sites.isArray())
    {
        scenario.m_sites.clear();
        for (Json::ArrayIndex i = 0; i < sites.size() && i < kMaxSites; ++i)
            scenario.m_sites.push_back(ReadSite(sites[i], static_cast<int>(i) + 1));
    }
    else
    {
        scenario.m_sites = GeneratedSites(
            static_cast<int>(Integer(*root, "SiteCount", kDefaultSiteCount, 0, kMaxSites)));
    }
    scenario.m_nCycleTimeMs =
        static_cast<int>(Integer(*root, "CycleTimeMs", kDefaultCycleTimeMs, 0, 3600000));
    const Json::Value& rate = (*root)["FailRate"];
    if (rate.isNumeric())
        scenario.m_dFailRate = std::clamp(rate.asDouble(), 0.0, 1.0);
    const Json::Value& seed = (*root)["Seed"];
    if (seed.isUInt64())
        scenario.m_nSeed = seed.asUInt64();
    else if (seed.isInt64())
        scenario.m_nSeed = static_cast<std::uint64_t>(seed.asInt64());
    const Json::Value& faults = (*root)["Faults"];
    if (faults.isObject())
        for (const std::string& name : faults.getMemberNames())
            scenario.m_faults[name] = ReadFault(faults[name]);
    return scenario;
}

CScenario CScenario::FromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return CScenario();
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    std::string error;
    CScenario scenario = FromText(text, &error);
    if (!error.empty())
        std::fprintf(stderr, "orvanta-sim: %s: %s; using the default settings.\n", path.c_str(),
                     error.c_str());
    return scenario;
}

CScenario CScenario::FromFolder(const std::string& folder)
{
    return FromFile((folder.empty() ? std::string(".") : folder) + "/" + kFileName);
}

std::vector<CSite> CScenario::DemoSites()
{
    std::vector<CSite> sites;
    for (int n = 1; n <= 4; ++n)
    {
        CSite site = MakeSite(n, "Demo", "Demo");
        site.m_strDetail = "Demo site " + TwoDigits(n);
        site.m_bDemo = true;
        sites.push_back(site);
    }
    return sites;
}

const CFaultSwitch* CScenario::Fault(std::string_view operation) const
{
    const auto it = m_faults.find(operation);
    return it == m_faults.end() ? nullptr : &it->second;
}

} // namespace sim
