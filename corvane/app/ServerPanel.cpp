#include "corvane/app/ServerPanel.h"

#include "common/log/DlgLog.h"
#include "common/toolkit/Prompt.h"
#include "corvane/app/SitePlacement.h"
#include "corvane/app/WireText.h"
#include "corvane/control/CommandCall.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/TextField.h"
#include "corvane/payload/VXException.h"
#include "corvane/sites/DlgSite.h"
#include "corvane/sites/SiteText.h"

#include <QWidget>

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <array>
#include <vector>

namespace command = vxsvc::command;

namespace
{

constexpr std::size_t kMaxSites = 255; // site counts travel as one byte

// Each "|" ends one alias; text after the last one is not an alias.
std::vector<std::string> SplitAliasList(const std::string& strSites)
{
    std::vector<std::string> aliases;
    std::size_t start = 0;
    for (std::size_t bar = strSites.find('|'); bar != std::string::npos;
         bar = strSites.find('|', start))
    {
        // Empty pieces are kept: "A||B|" yields "A", an empty alias and "B".
        aliases.push_back(strSites.substr(start, bar - start));
        start = bar + 1;
    }
    return aliases;
}

// Styled layout, the code page 936 bytes of the path kept as they are.
std::string SnStrategyJson(const std::string& strSncPath)
{
    Json::Value root(Json::objectValue);
    root["SNCPath"] = strSncPath;
    root["ReInitIndex"] = 1;
    root["StartIndex"] = 1;
    root["TotalNum"] = 99999;
    root["ProgramIndex"] = 1;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

// The callers read a reply into local variables first, so one that ends early leaves neither a
// partial site list nor partial project lines behind.
void LogShortReply(const CServerPanel& server, const char* pszCommand)
{
    server.PostLog(2,
                   std::string("命令“") + pszCommand + "”的应答在读完之前就结束了，应答已丢弃。");
}

} // namespace

CServerPanel::CServerPanel(const ServerTraits& traits, CVxsvc& svc, QWidget* pDialog, CDlgLog* pLog,
                           DemoConfig& config, std::string strConfigPath)
    : m_traits(traits), m_svc(svc), m_pDialog(pDialog), m_pLog(pLog), m_config(config),
      m_strConfigPath(std::move(strConfigPath))
{
    m_svc.SetFailureReport([this](const std::string& text) { PostLog(2, text); });
}

CServerPanel::~CServerPanel()
{
    m_svc.SetFailureReport(nullptr);
    DeleteSites();
}

void CServerPanel::SetSiteArea(QWidget* pAnchor, QWidget* pNextLabel, QWidget* pNextLine)
{
    m_pAnchor = pAnchor;
    m_pNextLabel = pNextLabel;
    m_pNextLine = pNextLine;
}

void CServerPanel::Message(const std::string& text) const
{
    ShowMessageBox(m_pDialog, text);
}

void CServerPanel::PostLog(std::uint8_t level, std::string_view text) const
{
    const std::string line = m_traits.logPrefix + std::string(text);
    PostLogLine(m_pLog, level, line);
    if (m_lineSink)
    {
        m_lineSink(line);
    }
}

void CServerPanel::WriteConfig()
{
    if (m_strConfigPath.empty())
    {
        return;
    }
    // Writes all the settings as they stand in memory, the other server's keys included.
    m_config.WriteDemoConfig(m_strConfigPath);
}

void CServerPanel::OnStartStop(const std::string& strServerPath)
{
    if (m_bStarted == 1)
    {
        // Disconnecting comes first because it needs the running server and refuses to work once
        // m_bStarted is 0.
        OnDisconnect();
        StopServer();
    }
    else
    {
        StartServer(strServerPath);
    }
}

void CServerPanel::StartServer(const std::string& strServerPath)
{
    if (strServerPath.empty())
    {
        Message("请先选择Orvanta的路径");
        return;
    }
    m_svc.PutPort(m_nPort);
    m_svc.PutDemoMode(m_bDemo != 0 ? 1 : 0);
    if (m_svc.StartServer(strServerPath) == 0)
    {
        m_bStarted = 1;
        Message("服务器启动成功");
    }
    else
    {
        const std::string& reason = m_svc.LastStartError();
        PostLog(2, "启动失败（" + strServerPath + "，端口" + std::to_string(m_nPort) + "）：" +
                       (reason.empty() ? "服务器程序没有运行起来。" : reason));
        Message("服务器启动失败");
    }
}

void CServerPanel::StopServer()
{
    if (m_svc.StopServer() == 0)
    {
        m_bStarted = 0;
        Message("服务器关闭成功");
    }
    else
    {
        Message("服务器关闭失败");
    }
}

void CServerPanel::StopOnClose()
{
    if (m_bStarted == 1)
    {
        m_svc.StopServer();
    }
}

void CServerPanel::OnMonitor()
{
    m_bMonitor = 1 - m_bMonitor;
    m_svc.SetMonitor(m_bMonitor);
}

bool CServerPanel::OnBrowseProject()
{
    const std::optional<std::string> path =
        PickOpenFile(m_pDialog, "Veltrix Project(*.vzp)|*.vzp||", {}, true, m_strProjPath);
    // Without a choice the project path and the saved settings stay as they were.
    if (!path)
    {
        return false;
    }
    m_strProjPath = *path;
    // The member pointer in the traits selects this server's own field, Svc1ProjPath or
    // Svc2ProjPath.
    m_config.*m_traits.pProjPath = *path;
    WriteConfig();
    return true;
}

void CServerPanel::OnConnect()
{
    if (m_bStarted == 0)
    {
        Message("请先开启服务器");
        return;
    }
    m_config.*m_traits.pSitesToConnect = m_strSites;
    WriteConfig();
    DeleteSites();

    CSerial payload;
    const std::vector<std::string> aliases = SplitAliasList(m_strSites);
    for (const std::string& alias : aliases)
    {
        const std::optional<std::string> wire = PayloadText(alias);
        if (!wire)
        {
            Message("站点别名“" + alias + "”含有无法发送的字符，请修改站点别名。");
            return;
        }
        payload << *wire;
    }
    CSerial reply;
    const CommandOutcome outcome =
        SendCommand(m_svc, command::SiteScanAndConnect, aliases.empty() ? nullptr : &payload,
                    ReplyUse::Read, &reply);
    if (!outcome.bSent)
    {
        return;
    }
    if (outcome.nResult < 0)
    {
        Message("连接站点出错");
        return;
    }
    if (outcome.nResult == 0)
    {
        Message("没有站点被连接");
        return;
    }
    if (!outcome.bReplyRead)
    {
        Message("获取连接站点信息错误");
        return;
    }
    SiteList sites;
    try
    {
        for (std::int32_t i = 0; i < outcome.nResult; ++i)
        {
            SiteInfo& site = sites.emplace_back();
            ReadText(reply, site.Alias);
            ReadText(reply, site.Model);
            ReadText(reply, site.Detail);
        }
    }
    catch (const CVXException&)
    {
        LogShortReply(*this, command::SiteScanAndConnect);
        return;
    }
    if (sites.size() > kMaxSites)
    {
        PostLog(2, "连接了" + std::to_string(sites.size()) + "个站点，只使用前255个。");
        sites.resize(kMaxSites);
    }
    m_sites = std::move(sites);
    CreateSitePanels();
}

void CServerPanel::CreateSitePanels()
{
    // Without an anchor the sites stay connected but have no panels, and their Panel pointers are
    // not set here.
    if (m_pAnchor == nullptr)
    {
        return;
    }
    std::vector<QSize> sizes;
    for (SiteInfo& site : m_sites)
    {
        site.Panel = new CDlgSite(&site, &m_svc, m_pDialog);
        sizes.push_back(site.Panel->size());
    }
    // The placement needs the sizes of all panels, so they are all created in a first pass and
    // positioned in a second. The rectangles are taken in the order of the sizes, one for each
    // site.
    const SitePlacement placement = PlaceSitePanels(m_pAnchor->geometry(), sizes);
    auto rect = placement.panels.begin();
    for (SiteInfo& site : m_sites)
    {
        site.Panel->setGeometry(*rect++);
        site.Panel->show();
    }
    if (m_pNextLabel != nullptr && m_pNextLine != nullptr)
    {
        // Only the vertical positions change. With nextY 200 and a label 20 high, the label moves
        // to 206 and the line to 228.
        const QRect label = m_pNextLabel->geometry();
        m_pNextLabel->move(label.left(), placement.nextY + 6);
        m_pNextLine->move(m_pNextLine->x(), placement.nextY + 6 + label.height() + 2);
    }
}

// Panels are deleted before the list is cleared because they were given pointers to its elements.
void CServerPanel::DeleteSites()
{
    for (SiteInfo& site : m_sites)
    {
        delete site.Panel;
        site.Panel = nullptr;
    }
    m_sites.clear();
}

bool CServerPanel::IsJobRunning() const
{
    return std::any_of(m_sites.begin(), m_sites.end(),
                       [](const SiteInfo& site)
                       { return site.Panel != nullptr && site.Panel->IsJobRunning(); });
}

bool CServerPanel::OnLoadProject()
{
    if (m_bStarted == 0)
    {
        Message("请先启动服务器");
        return false;
    }
    if (m_strProjPath.empty())
    {
        Message("请先选择工程文件");
        return false;
    }
    const std::optional<std::string> wire = PayloadText(m_strProjPath);
    if (!wire)
    {
        Message("启动工程加载失败");
        return false;
    }
    CSerial payload;
    payload << *wire;
    // Cleared before the call, whose wait can already deliver the outcome; a
    // payload that did not convert sent nothing, so the flag stays as it was.
    const int bWasLoaded = m_bProjectLoaded;
    m_bProjectLoaded = 0;
    const CommandOutcome outcome =
        SendCommand(m_svc, command::LoadProject, &payload, ReplyUse::None);
    if (!outcome.bSent)
    {
        m_bProjectLoaded = bWasLoaded;
    }
    if (!outcome.bSent || outcome.nResult != 0)
    {
        Message("启动工程加载失败");
        return false;
    }
    return true;
}

std::int32_t CServerPanel::SendSnStrategy(const SnGenerator& snGen)
{
    if (snGen.bUseSnGen == 0)
    {
        return 0;
    }
    PostLog(0, "使用SN产生器产生序列号");
    const std::optional<std::string> wire = PayloadText(snGen.strSncPath);
    if (!wire)
    {
        return -1;
    }
    CSerial payload;
    payload << SnStrategyJson(*wire);
    const CommandOutcome outcome =
        SendCommand(m_svc, command::SetSNStrategy, &payload, ReplyUse::None);
    // A command that was not sent counts as -1, so OnInitSiteEnv handles it like a refusal by the
    // server.
    return outcome.bSent ? outcome.nResult : -1;
}

bool CServerPanel::OnInitSiteEnv(const SnGenerator* pSnGen)
{
    // The generator settings go out only for a loaded project; otherwise the next check reports
    // the missing project. They are sent before the site check, so they can reach the server even
    // when no site is connected.
    if (pSnGen != nullptr && m_bProjectLoaded == 1 && SendSnStrategy(*pSnGen) != 0)
    {
        Message("SN产生器设置错误");
        return false;
    }
    if (m_bProjectLoaded == 0)
    {
        Message("请先加载工程");
        return false;
    }
    if (m_sites.empty())
    {
        Message("没有站点被连接，请先建立连接");
        return false;
    }
    const CommandOutcome outcome = SendCommand(m_svc, command::InitSiteEnv, nullptr);
    if (outcome.nResult != 0)
    {
        Message("初始化站点工作环境失败");
        return false;
    }
    return true;
}

void CServerPanel::OnDoJobHint()
{
    Message("请点击站点控制区域中站点的命令执行按钮");
}

void CServerPanel::OnDisconnect()
{
    if (m_bStarted == 0)
    {
        Message("请先开启服务器");
        return;
    }
    CSerial payload;
    // The count goes first and fits its byte because OnConnect keeps at most 255 sites.
    payload << static_cast<std::uint8_t>(m_sites.size());
    for (const SiteInfo& site : m_sites)
    {
        payload << site.Alias;
    }
    const CommandOutcome outcome = SendCommand(m_svc, command::SiteDisconnect, &payload);
    if (!outcome.bSent || outcome.nResult == -1)
    {
        Message("站点断开连接失败");
    }
    // The panels and the list go even when the command failed.
    DeleteSites();
}

void CServerPanel::OnGetProjectInfo()
{
    if (m_bProjectLoaded == 0)
    {
        Message("请先执行LoadProject加载工程");
        return;
    }
    // The site list is emptied before the request, so OnInitSiteEnv will ask for a new connection
    // afterwards.
    DeleteSites();
    CSerial reply;
    const CommandOutcome outcome =
        SendCommand(m_svc, command::GetProjectInfo, nullptr, ReplyUse::Read, &reply);
    if (outcome.nResult != 0)
    {
        Message("执行GetProjectInfo出现错误");
        return;
    }
    if (!outcome.bReplyRead)
    {
        return;
    }
    // The labels stand in the order of the reply's texts: a first text of 1A2B is logged as
    // CheckSum=0x1A2B.
    static constexpr std::array<const char*, 6> kLines = {
        "CheckSum=0x", "DevName=", "AdpName=", "ICManu=", "Type=", "Package="};
    std::array<std::string, 6> texts;
    try
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            ReadText(reply, texts[i]);
        }
    }
    catch (const CVXException&)
    {
        LogShortReply(*this, command::GetProjectInfo);
        return;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        PostLog(0, kLines[i] + SiteDisplayText(texts[i]));
    }
}

// The pointer leads into m_sites and is valid only until the list is next cleared or replaced.
SiteInfo* CServerPanel::FindSite(const std::string& strAlias)
{
    for (SiteInfo& site : m_sites)
    {
        if (site.Alias == strAlias)
        {
            return &site;
        }
    }
    return nullptr;
}

// Null also for a known site that was connected without a site area.
CDlgSite* CServerPanel::FindSitePanel(const std::string& strAlias)
{
    SiteInfo* site = FindSite(strAlias);
    return site != nullptr ? site->Panel : nullptr;
}

// The caption names what the next click will do, not the present state.
const char* CServerPanel::StartStopCaption() const
{
    return m_bStarted == 1 ? "关闭服务器" : "启动服务器";
}

const char* CServerPanel::MonitorCaption() const
{
    return m_bMonitor == 1 ? "关闭服务器监测" : "打开服务器监测";
}
