#include "simulator/server/CommandTable.h"

#include "simulator/core/Checksum64.h"
#include "simulator/core/JsonText.h"
#include "simulator/core/ProjectFile.h"
#include "simulator/server/Malformer.h"
#include "simulator/server/WireText.h"
#include "simulator/server/WireWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

// The programming functions a site knows.
constexpr std::array<std::string_view, 7> kFunctions{
    "Program", "BlankCheck", "Erase", "Verify", "Secure", "AutoStart", "InsertionCheck"};

// SetLoadResult codes.
constexpr std::int32_t kLoadFailed = 1;
// Also sent when the path bytes cannot be decoded, not only when reading the project fails.
constexpr std::int32_t kLoadUnreadable = 2;
// SetInitResult code of a site whose environment could not be set up.
constexpr std::int32_t kInitFailed = 1;
// Margin test error code of a failing switch.
constexpr std::int32_t kMarginFailed = 5;
// Bytes per UID, written by UniqueIdResult as two 32-bit halves; the two must change together.
constexpr std::uint16_t kUidLength = 8;
// The two 16-bit lengths before the UIDs.
constexpr std::size_t kUidHeader = 4;
// A chosen socket count above the sockets a site can have still gets its entries.
constexpr int kMaxSocketCount = 64;
constexpr int kMarginLevels = 16;

SCommandReply Refused()
{
    return {};
}

// Result 0, with output only where a handler has some. Handlers that report through events append
// them to this reply.
SCommandReply Done(std::optional<std::string> output = std::nullopt)
{
    return {0, std::move(output), {}};
}

std::optional<std::string> ReadText(CWireReader& input)
{
    std::string bytes;
    if (!input.Text(bytes))
    {
        return std::nullopt;
    }
    return FromWire(bytes);
}

std::string Property(const CProject& project, std::string_view field)
{
    for (const auto& [name, value] : project.m_properties)
    {
        if (name == field)
        {
            return value;
        }
    }
    return "Unknown";
}

} // namespace

// A new command needs an entry in m_handlers. It also belongs in m_asyncCommands if it handles a
// failing switch itself, and in m_siteCommands if its input starts with a site alias.
CCommandTable::CCommandTable(CServerModel& model, bool bDemo)
    : m_model(model), m_bDemo(bDemo),
      m_handlers{
          {"SiteScanAndConnect", &CCommandTable::SiteScanAndConnect},
          {"LoadProject", &CCommandTable::LoadProject},
          {"SetSNStrategy", &CCommandTable::SetSNStrategy},
          {"InitSiteEnv", &CCommandTable::InitSiteEnv},
          {"GetProjectInfo", &CCommandTable::GetProjectInfo},
          {"SiteDisconnect", &CCommandTable::SiteDisconnect},
          {"DoJob", &CCommandTable::DoJob},
          {"GetAdapterEn", &CCommandTable::GetAdapterEn},
          {"SetAdapterEn", &CCommandTable::SetAdapterEn},
          {"EnableSN", &CCommandTable::EnableSN},
          {"SetSN", &CCommandTable::SetSN},
          {"GetSktCounter", &CCommandTable::GetSktCounter},
          {"GetErrCode", &CCommandTable::GetErrCode},
          {"GetSktInfoExt", &CCommandTable::GetSktInfoExt},
          {"DoCustom", &CCommandTable::DoCustom},
      },
      m_asyncCommands{"LoadProject", "InitSiteEnv", "DoJob", "DoCustom"},
      m_siteCommands{"DoJob",         "GetAdapterEn", "SetAdapterEn", "EnableSN",     "SetSN",
                     "GetSktCounter", "GetErrCode",   "DoCustom",     "GetSktInfoExt"}
{
}

std::string CCommandTable::SiteOf(std::string_view name,
                                  const std::optional<std::string>& input) const
{
    if (m_siteCommands.count(name) == 0 || !input)
    {
        return {};
    }
    CWireReader reader(*input);
    return ReadText(reader).value_or(std::string());
}

SCommandReply CCommandTable::Run(std::string_view name, const std::optional<std::string>& input,
                                 const CFaultSwitch& fault)
{
    const auto handler = m_handlers.find(name);
    if (handler == m_handlers.end())
    {
        return Refused();
    }
    if (fault.m_bFail && m_asyncCommands.count(name) == 0)
    {
        return Refused();
    }
    CWireReader reader(input ? std::string_view(*input) : std::string_view());
    SCommandReply reply = (this->*handler->second)(reader, fault);
    if (fault.m_eMalformed != EMalformed::None)
    {
        if (reply.m_output)
        {
            reply.m_output = CMalformer::Apply(fault.m_eMalformed, *reply.m_output);
        }
        for (SServerEvent& event : reply.m_after)
        {
            event.m_strData = CMalformer::Apply(fault.m_eMalformed, event.m_strData);
        }
    }
    for (SServerEvent& event : reply.m_after)
    {
        event.ShapeBy(fault);
    }
    if (fault.m_nResult)
    {
        reply.m_nResult = static_cast<std::int32_t>(*fault.m_nResult);
    }
    return reply;
}

std::vector<SServerEvent> CCommandTable::AdvanceJobs(Clock::time_point now)
{
    // The model has to move first, so that Collect sees the jobs as they stand at this moment.
    m_model.Advance(now);
    return m_jobs.Collect(m_model);
}

std::string CCommandTable::MonitorLine() const
{
    int running = 0;
    for (const CSite& site : m_model.Sites())
    {
        if (const CSiteJob* job = m_model.Job(site.m_strAlias); job && !job->Done())
        {
            ++running;
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "服务器监测：已连接%zu个站点，%d个作业正在运行。",
                  m_model.Sites().size(), running);
    return line;
}

// Takes the alias off the input, so the next read gets the following argument. An unreadable alias
// and an unknown one both give null.
CSite* CCommandTable::ReadSite(CWireReader& input)
{
    const auto alias = ReadText(input);
    return alias ? m_model.FindSite(*alias) : nullptr;
}

SCommandReply CCommandTable::SiteScanAndConnect(CWireReader& input, const CFaultSwitch&)
{
    std::vector<std::string> aliases;
    while (!input.AtEnd())
    {
        const auto alias = ReadText(input);
        if (!alias)
        {
            return Refused();
        }
        aliases.push_back(*alias);
    }
    const std::vector<CSite> found = m_bDemo ? CScenario::DemoSites() : m_model.Scenario().Sites();
    for (const std::string& alias : aliases)
    {
        if (std::none_of(found.begin(), found.end(),
                         [&alias](const CSite& site) { return site.m_strAlias == alias; }))
        {
            return Refused();
        }
    }

    m_model.ConnectSites(m_bDemo);
    m_model.KeepSites(aliases);
    m_envReady.clear();
    m_snEnabled.clear();

    CWireWriter output;
    for (const CSite& site : m_model.Sites())
    {
        output.Text(ToWire(site.m_strAlias))
            .Text(ToWire(site.m_strModel))
            .Text(ToWire(site.m_strDetail));
    }
    return {static_cast<std::int32_t>(m_model.Sites().size()), output.Take(), {}};
}

SCommandReply CCommandTable::LoadProject(CWireReader& input, const CFaultSwitch& fault)
{
    std::string sent;
    if (!input.Text(sent))
    {
        return Refused();
    }
    SCommandReply reply = Done();
    std::int32_t code = 0;
    std::string error;
    const auto path = FromWire(sent);
    std::optional<CProject> project;
    if (fault.m_bFail)
    {
        code = kLoadFailed;
        error = "the scenario makes it fail";
    }
    else if (!path || !(project = CProjectFile::Read(*path, &error)))
    {
        code = kLoadUnreadable;
        if (!path)
        {
            error = "the path is no code page 936 text";
        }
    }
    if (project)
    {
        m_model.SetProject(std::move(*project));
    }
    else
    {
        reply.m_after.push_back(SServerEvent::Output(2, "工程加载失败：" + error + "。"));
    }
    CWireWriter result;
    result.Text(sent).I32(code);
    reply.m_after.push_back({"SetLoadResult", result.Take()});
    return reply;
}

SCommandReply CCommandTable::SetSNStrategy(CWireReader& input, const CFaultSwitch&)
{
    const auto text = ReadText(input);
    const auto root = text ? ParseJsonText(*text) : std::nullopt;
    if (!root || !root->isObject() || !(*root)["SNCPath"].isString())
    {
        return Refused();
    }
    for (const char* member : {"ReInitIndex", "StartIndex", "TotalNum", "ProgramIndex"})
    {
        if (!(*root)[member].isInt())
        {
            return Refused();
        }
    }
    m_strSncPath = (*root)["SNCPath"].asString();
    return Done();
}

SCommandReply CCommandTable::InitSiteEnv(CWireReader&, const CFaultSwitch& fault)
{
    if (!m_model.Project())
    {
        return Refused();
    }
    CWireWriter result;
    result.U8(static_cast<std::uint8_t>(m_model.Sites().size()));
    for (const CSite& site : m_model.Sites())
    {
        const bool bFail = fault.m_bFail && fault.AppliesTo(1, site.m_strAlias);
        result.Text(ToWire(site.m_strAlias)).I32(bFail ? kInitFailed : 0);
        if (bFail)
        {
            m_envReady.erase(site.m_strAlias);
        }
        else
        {
            m_envReady.insert(site.m_strAlias);
        }
    }
    SCommandReply reply = Done();
    reply.m_after.push_back({"SetInitResult", result.Take()});
    return reply;
}

SCommandReply CCommandTable::GetProjectInfo(CWireReader&, const CFaultSwitch& fault)
{
    const auto& project = m_model.Project();
    if (!project)
    {
        return Refused();
    }
    char checksum[24];
    std::snprintf(
        checksum, sizeof checksum, "%016llX",
        static_cast<unsigned long long>(fault.m_nChecksum.value_or(project->m_nChecksum)));
    CWireWriter output;
    output.Text(checksum)
        .Text(ToWire(project->m_strChip))
        .Text(ToWire(project->m_strAdapter))
        .Text(ToWire(Property(*project, "ICManu")))
        .Text(ToWire(Property(*project, "Type")))
        .Text(ToWire(Property(*project, "Package")));
    return Done(output.Take());
}

SCommandReply CCommandTable::SiteDisconnect(CWireReader& input, const CFaultSwitch&)
{
    std::uint8_t count = 0;
    if (!input.U8(count))
    {
        return Refused();
    }
    std::vector<std::string> listed;
    for (int i = 0; i < count; ++i)
    {
        const auto alias = ReadText(input);
        if (!alias)
        {
            return Refused();
        }
        listed.push_back(*alias);
    }
    bool bUnknown = false;
    for (const std::string& alias : listed)
    {
        bUnknown = bUnknown || !m_model.FindSite(alias);
    }
    std::vector<std::string> kept;
    for (const CSite& site : m_model.Sites())
    {
        if (std::find(listed.begin(), listed.end(), site.m_strAlias) == listed.end())
        {
            kept.push_back(site.m_strAlias);
        }
    }
    for (const std::string& alias : listed)
    {
        m_envReady.erase(alias);
        m_snEnabled.erase(alias);
        m_jobs.Forget(alias);
    }
    if (kept.empty())
    {
        m_model.Disconnect();
    }
    else if (kept.size() != m_model.Sites().size())
    {
        m_model.KeepSites(kept);
    }
    return bUnknown ? Refused() : Done();
}

SCommandReply CCommandTable::DoJob(CWireReader& input, const CFaultSwitch& fault)
{
    CSite* site = ReadSite(input);
    const auto function = ReadText(input);
    if (!site || !function || m_envReady.count(site->m_strAlias) == 0 ||
        std::find(kFunctions.begin(), kFunctions.end(), *function) == kFunctions.end())
    {
        return Refused();
    }
    std::string error;
    if (!m_model.StartJob(site->m_strAlias, *function, Clock::now(), &error))
    {
        SCommandReply reply = Refused();
        reply.m_after.push_back(SServerEvent::Output(2, "作业无法启动：" + error + "。"));
        return reply;
    }
    m_jobs.Watch(site->m_strAlias, fault);
    return Done();
}

SCommandReply CCommandTable::GetAdapterEn(CWireReader& input, const CFaultSwitch& fault)
{
    const CSite* site = ReadSite(input);
    if (!site)
    {
        return Refused();
    }
    CWireWriter output;
    output.U32(static_cast<std::uint32_t>(fault.m_nAdapterMask.value_or(site->SocketMask())));
    return Done(output.Take());
}

SCommandReply CCommandTable::SetAdapterEn(CWireReader& input, const CFaultSwitch&)
{
    CSite* site = ReadSite(input);
    std::uint32_t mask = 0;
    if (!site || !input.U32(mask))
    {
        return Refused();
    }
    site->SetSocketMask(mask & 0xFF);
    return Done();
}

SCommandReply CCommandTable::EnableSN(CWireReader& input, const CFaultSwitch&)
{
    const CSite* site = ReadSite(input);
    std::int32_t on = 0;
    if (!site || !input.I32(on))
    {
        return Refused();
    }
    if (on != 0)
    {
        m_snEnabled.insert(site->m_strAlias);
    }
    else
    {
        m_snEnabled.erase(site->m_strAlias);
    }
    return Done();
}

SCommandReply CCommandTable::SetSN(CWireReader& input, const CFaultSwitch&)
{
    const CSite* site = ReadSite(input);
    std::string block;
    if (!site || !input.Raw(SnBlockSize, block) || m_snEnabled.count(site->m_strAlias) == 0)
    {
        return Refused();
    }
    return Done();
}

SCommandReply CCommandTable::GetSktCounter(CWireReader& input, const CFaultSwitch& fault)
{
    const CSite* site = ReadSite(input);
    std::string block;
    if (!site || !input.Raw(SnBlockSize, block))
    {
        return Refused();
    }
    const int count = SocketCount(fault);
    CWireWriter output;
    output.I32(count);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
    {
        if (k < site->m_sockets.size())
        {
            const CSocket& socket = site->m_sockets[k];
            output.I32(socket.m_nCurrent - socket.m_nFail).I32(socket.m_nLimit);
        }
        else
        {
            output.I32(-1).I32(0);
        }
    }
    return Done(output.Take());
}

SCommandReply CCommandTable::GetErrCode(CWireReader& input, const CFaultSwitch& fault)
{
    const CSite* site = ReadSite(input);
    std::string block;
    if (!site || !input.Raw(SnBlockSize, block))
    {
        return Refused();
    }
    const int count = SocketCount(fault);
    CWireWriter output;
    output.I32(count);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
    {
        const int code = k < site->m_sockets.size() ? site->m_sockets[k].m_nErrCode : 0;
        output.I32(static_cast<std::int32_t>(fault.m_nErrCode.value_or(code)));
    }
    return Done(output.Take());
}

SCommandReply CCommandTable::GetSktInfoExt(CWireReader& input, const CFaultSwitch&)
{
    const CSite* site = ReadSite(input);
    if (!site)
    {
        return Refused();
    }
    std::string text = "站点 " + site->m_strAlias + "（" + site->m_strModel + "），序列号 " +
                       site->m_strSerialNumber + "\r\n";
    for (std::size_t k = 0; k < site->m_sockets.size(); ++k)
    {
        const CSocket& socket = site->m_sockets[k];
        char line[256];
        std::snprintf(line, sizeof line, "SKT%zu: 适配器=%s, 已用=%d, 上限=%d, 失败=%d, %s\r\n",
                      k + 1, socket.m_strAdapterSerial.c_str(), socket.m_nCurrent, socket.m_nLimit,
                      socket.m_nFail, socket.m_bEnabled ? "已启用" : "未启用");
        text += line;
    }
    CWireWriter output;
    output.Text(ToWire(text));
    return Done(output.Take());
}

int CCommandTable::SocketCount(const CFaultSwitch& fault)
{
    // Without a switch value the count is kMaxSockets; 100 becomes 64 and -3 becomes 0.
    return std::clamp(fault.m_nSocketCount.value_or(CSite::kMaxSockets), 0, kMaxSocketCount);
}

std::string CCommandTable::UniqueIdResult(const CSite& site, const CFaultSwitch& fault) const
{
    CWireWriter data;
    if (fault.m_bFail)
    {
        return data.U16(0).U16(0).Take();
    }
    const auto count = static_cast<std::uint16_t>(site.m_sockets.size());
    data.U16(kUidLength).U16(static_cast<std::uint16_t>(count * kUidLength));
    for (std::size_t k = 0; k < site.m_sockets.size(); ++k)
    {
        CChecksum64 uid;
        uid.Update(site.m_strSerialNumber);
        uid.Update(site.m_sockets[k].m_strAdapterSerial);
        uid.Update(std::to_string(k + 1));
        const std::uint64_t value = uid.Value();
        data.U32(static_cast<std::uint32_t>(value)).U32(static_cast<std::uint32_t>(value >> 32));
    }
    std::string result = data.Take();
    // Fewer UID bytes than the total announces.
    if (fault.m_nUidBytes)
    {
        result.resize(kUidHeader +
                      static_cast<std::size_t>(std::clamp(
                          *fault.m_nUidBytes, 0, static_cast<int>(result.size() - kUidHeader))));
    }
    return result;
}

std::string CCommandTable::MarginResult(const CSite& site, bool bFail) const
{
    CWireWriter data;
    if (bFail)
    {
        return data.I32(kMarginFailed).Take();
    }
    CChecksum64 seed;
    seed.Update(site.m_strSerialNumber);
    const std::uint64_t value = seed.Value();
    data.I32(0).U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
    for (int block = 0; block < 2; ++block)
    {
        for (int i = 0; i < kMarginLevels; ++i)
        {
            data.U16(
                static_cast<std::uint16_t>(1200 + 100 * block + 25 * i + ((value >> 32) % 10)));
        }
    }
    return data.Take();
}

SCommandReply CCommandTable::DoCustom(CWireReader& input, const CFaultSwitch& fault)
{
    const CSite* site = ReadSite(input);
    std::int32_t tag = 0;
    std::int32_t length = 0;
    std::string data;
    if (!site || !input.I32(tag) || !input.I32(length) || length < 0 ||
        !input.Raw(static_cast<std::size_t>(length), data))
    {
        return Refused();
    }
    std::string result;
    if (tag == TagUniqueId)
    {
        result = UniqueIdResult(*site, fault);
    }
    else if (tag == TagMarginTest)
    {
        result = MarginResult(*site, fault.m_bFail);
    }
    else
    {
        return Refused();
    }
    if (fault.m_nResultBytes)
    {
        result.resize(static_cast<std::size_t>(
            std::clamp(*fault.m_nResultBytes, 0, static_cast<int>(result.size()))));
    }
    const auto announced = static_cast<std::int32_t>(
        fault.m_nDeclaredLength.value_or(static_cast<std::int64_t>(result.size())));
    CWireWriter event;
    event.Text(ToWire(site->m_strAlias))
        .I32(static_cast<std::int32_t>(fault.m_nTag.value_or(tag)))
        .I32(announced)
        .Raw(result);
    SCommandReply reply = Done();
    reply.m_after.push_back({"DoCustom", event.Take()});
    return reply;
}
