#include "simulator/core/Scenario.h"

#include "simulator/core/JsonText.h"
#include "simulator/core/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kMaxSites = 64;

// Pads to at least two digits: 7 gives "07", and 123 would stay "123".
std::string TwoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Number 3 with the prefix "Site" gives the alias "Site03", the serial "ORVSIM030001" and the
// adapters "ADP03-01" to "ADP03-08". The site gets the full kMaxSockets here; ReadSite may cut
// them down.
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
    // A lookup in a const value gives null for a missing key and adds nothing, so missing and
    // wrongly typed members fall back alike. An empty string is still a string and does replace
    // the fallback.
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : fallback;
}

bool Flag(const Json::Value& object, const char* key)
{
    // Only a JSON true counts; 1 or "true" gives false.
    const Json::Value& value = object[key];
    return value.isBool() && value.asBool();
}

// A number member, clamped to its range; the fallback when missing or no number.
long long Integer(const Json::Value& object, const char* key, long long fallback, long long low,
                  long long high)
{
    const Json::Value& value = object[key];
    if (!value.isNumeric())
    {
        return fallback;
    }
    const double number =
        std::clamp(value.asDouble(), static_cast<double>(low), static_cast<double>(high));
    return static_cast<long long>(number);
}

CSite ReadSite(const Json::Value& entry, int number)
{
    CSite site = MakeSite(number, "Site", "VX-4800");
    if (!entry.isObject())
    {
        return site;
    }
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
        {
            socket.m_strAdapterSerial = serials[static_cast<int>(k)].asString();
        }
    }
    site.SetSocketMask(static_cast<std::uint32_t>(Integer(entry, "SocketEnable", 255, 0, 255)));
    return site;
}

template <typename T> std::optional<T> OptionalNumber(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    if (value.isInt64())
    {
        return static_cast<T>(value.asInt64());
    }
    if (value.isUInt64())
    {
        return static_cast<T>(value.asUInt64());
    }
    // Large codes and masks read best in hexadecimal: "0x12AB".
    if (value.isString())
    {
        const std::string text = value.asString();
        char* end = nullptr;
        const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
        if (!text.empty() && end && *end == '\0')
        {
            return static_cast<T>(number);
        }
    }
    return std::nullopt;
}

std::vector<std::string> Texts(const Json::Value& object, const char* key)
{
    std::vector<std::string> texts;
    const Json::Value& value = object[key];
    if (value.isString())
    {
        texts.push_back(value.asString());
    }
    else if (value.isArray())
    {
        for (const Json::Value& item : value)
        {
            if (item.isString())
            {
                texts.push_back(item.asString());
            }
        }
    }
    return texts;
}

CFaultSwitch ReadFault(const Json::Value& entry)
{
    CFaultSwitch fault;
    if (!entry.isObject())
    {
        return fault;
    }
    const Json::Value& calls = entry["on_call"];
    if (calls.isInt())
    {
        fault.m_onCalls.push_back(calls.asInt());
    }
    else if (calls.isArray())
    {
        for (const Json::Value& call : calls)
        {
            if (call.isInt())
            {
                fault.m_onCalls.push_back(call.asInt());
            }
        }
    }
    fault.m_strAlias = Text(entry, "alias", "");
    fault.m_nCompleteAfterMs = static_cast<int>(Integer(entry, "complete_after_ms", 0, 0, 600000));
    fault.m_bCompleteBeforeReturn = Flag(entry, "complete_before_return");
    fault.m_bCompleteDuringNextCall = Flag(entry, "complete_during_next_call");
    fault.m_nChecksum = OptionalNumber<std::uint64_t>(entry, "checksum");
    fault.m_nSocketCount = OptionalNumber<int>(entry, "socket_count");
    fault.m_nErrCode = OptionalNumber<std::int64_t>(entry, "err_code");
    fault.m_nAdapterMask = OptionalNumber<std::int64_t>(entry, "adapter_mask");
    fault.m_nProgressTotal = OptionalNumber<int>(entry, "progress_total");
    fault.m_nUidBytes = OptionalNumber<int>(entry, "uid_bytes");
    fault.m_nTag = OptionalNumber<std::int64_t>(entry, "tag");
    fault.m_nResultBytes = OptionalNumber<int>(entry, "result_bytes");
    fault.m_nDeclaredLength = OptionalNumber<std::int64_t>(entry, "declared_length");
    fault.m_nResult = OptionalNumber<std::int64_t>(entry, "result");
    const Json::Value& names = entry["event_names"];
    if (names.isObject())
    {
        for (const std::string& name : names.getMemberNames())
        {
            if (names[name].isString())
            {
                fault.m_eventNames[name] = names[name].asString();
            }
        }
    }
    fault.m_emptyData = Texts(entry, "empty_data");
    fault.m_wrongTypes = Texts(entry, "wrong_type");
    fault.m_strTypeAs = Text(entry, "type_as", "");
    fault.m_bFail = Flag(entry, "Fail");
    fault.m_strErrorText = Text(entry, "ErrorText", "");
    if (entry["Malformed"].isString())
    {
        fault.m_eMalformed =
            MalformedFromName(entry["Malformed"].asString()).value_or(EMalformed::None);
    }
    fault.m_nDelayMs = static_cast<int>(Integer(entry, "DelayMs", 0, 0, 600000));
    fault.m_bDropConnection = Flag(entry, "DropConnection");
    fault.m_bExitMidJob = Flag(entry, "ExitMidJob");
    return fault;
}

// One switch, or a list of them of which the first that applies is taken.
std::vector<CFaultSwitch> ReadFaults(const Json::Value& entry)
{
    std::vector<CFaultSwitch> faults;
    if (entry.isArray())
    {
        for (const Json::Value& item : entry)
        {
            faults.push_back(ReadFault(item));
        }
    }
    else
    {
        faults.push_back(ReadFault(entry));
    }
    return faults;
}

// The common members with those of the port's section over them.
Json::Value ForPort(const Json::Value& root, int port)
{
    const Json::Value& ports = root["ports"];
    const std::string key = std::to_string(port);
    if (port == 0 || !ports.isObject() || !ports[key].isObject())
    {
        return root;
    }
    Json::Value merged = root;
    const Json::Value& section = ports[key];
    for (const std::string& name : section.getMemberNames())
    {
        if (name == "Faults" && section[name].isObject() && merged[name].isObject())
        {
            for (const std::string& operation : section[name].getMemberNames())
            {
                merged[name][operation] = section[name][operation];
            }
        }
        else
        {
            merged[name] = section[name];
        }
    }
    return merged;
}

} // namespace

std::vector<CSite> GeneratedSites(int count)
{
    std::vector<CSite> sites;
    for (int n = 1; n <= count; ++n)
    {
        sites.push_back(MakeSite(n, "Site", "VX-4800"));
    }
    return sites;
}

CScenario::CScenario() : m_sites(GeneratedSites(kDefaultSiteCount)) {}

CScenario CScenario::FromText(std::string_view text, std::string* error, int port)
{
    CScenario scenario;
    const auto parsed = ParseJsonText(text);
    if (!parsed || !parsed->isObject())
    {
        if (error)
        {
            *error = parsed ? "the top level is no object" : "the text is no JSON";
        }
        return scenario;
    }
    const Json::Value root = ForPort(*parsed, port);
    const Json::Value& sites = root["Sites"];
    if (sites.isArray())
    {
        scenario.m_sites.clear();
        for (Json::ArrayIndex i = 0; i < sites.size() && i < kMaxSites; ++i)
        {
            scenario.m_sites.push_back(ReadSite(sites[i], static_cast<int>(i) + 1));
        }
    }
    else
    {
        scenario.m_sites = GeneratedSites(
            static_cast<int>(Integer(root, "SiteCount", kDefaultSiteCount, 0, kMaxSites)));
    }
    scenario.m_nCycleTimeMs =
        static_cast<int>(Integer(root, "CycleTimeMs", kDefaultCycleTimeMs, 0, 3600000));
    const Json::Value& rate = root["FailRate"];
    if (rate.isNumeric())
    {
        scenario.m_dFailRate = std::clamp(rate.asDouble(), 0.0, 1.0);
    }
    const Json::Value& seed = root["Seed"];
    if (seed.isUInt64())
    {
        scenario.m_nSeed = seed.asUInt64();
    }
    else if (seed.isInt64())
    {
        scenario.m_nSeed = static_cast<std::uint64_t>(seed.asInt64());
    }
    const Json::Value& faults = root["Faults"];
    if (faults.isObject())
    {
        for (const std::string& name : faults.getMemberNames())
        {
            scenario.m_faults[name] = ReadFaults(faults[name]);
        }
    }
    scenario.m_strJournal = Text(root, "journal", "");
    scenario.m_nCallbackThreads = static_cast<int>(Integer(root, "callback_threads", 1, 1, 16));
    return scenario;
}

CScenario CScenario::FromFile(const std::string& path, int port)
{
    if (!CRegularFile::IsRegular(path))
    {
        return CScenario();
    }
    std::string error;
    const auto text = CRegularFile::ReadAll(path, CRegularFile::kTextLimit, &error);
    CScenario scenario = text ? FromText(*text, &error, port) : CScenario();
    if (!error.empty())
    {
        std::fprintf(stderr, "orvanta-sim: %s: %s; using the default settings.\n", path.c_str(),
                     error.c_str());
    }
    return scenario;
}

CScenario CScenario::FromFolder(const std::string& folder, int port)
{
    return FromFile(PathIn(folder), port);
}

std::string CScenario::PathIn(const std::string& folder)
{
    // An empty folder means the current one; without the "." the path would point to the root
    // folder.
    return (folder.empty() ? std::string(".") : folder) + "/" + kFileName;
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

const CFaultSwitch* CScenario::Fault(std::string_view operation, int call,
                                     std::string_view alias) const
{
    const auto it = m_faults.find(operation);
    if (it == m_faults.end())
    {
        return nullptr;
    }
    for (const CFaultSwitch& fault : it->second)
    {
        if (fault.AppliesTo(call, alias))
        {
            return &fault;
        }
    }
    return nullptr;
}
