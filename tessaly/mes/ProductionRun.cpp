#include "tessaly/mes/ProductionRun.h"

#include "common/platform/FileReplacement.h"
#include "tessaly/mes/JsonMembers.h"
#include "tessaly/mes/LibraryText.h"
#include "tessaly/mes/MesSession.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace
{

constexpr int kStatusPollMs = 200;
// Used both to allocate the text buffers and to read them back, so a buffer passed to ReadCounts
// or ParseDocument must have at least this size.
constexpr std::size_t kTextBufferSize = 4096;
constexpr int kReportBufferSize = 524288;

// Reads "[{"Total:%d;Pass:%d;Fail:%d"}" as scanf would: literal characters must
// match, each number may follow white space. Stops at the first mismatch, leaving
// the counts not reached as they were; a number outside the 32-bit range is a
// mismatch.
void ScanPlainStatus(std::string_view text, std::int32_t* counts[3])
{
    // For [{"Total:12;Pass:10;Fail:2"} the first literal moves `at` to 9 and the number 12 to 11;
    // ";Pass:" leads to 17 and 10 to 19; ";Fail:" leads to 25, where 2 is read. What follows the
    // last number is not looked at.
    static constexpr std::string_view kLiterals[] = {"[{\"Total:", ";Pass:", ";Fail:"};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i)
    {
        // `at` never passes the end of the text, so substr cannot throw; a text that is too short
        // gives a shorter piece, which does not match.
        if (text.substr(at, kLiterals[i].size()) != kLiterals[i])
        {
            return;
        }
        at += kLiterals[i].size();
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        {
            ++at;
        }
        // std::from_chars accepts a minus sign but no plus sign, which scanf would take, so the
        // plus is skipped by hand.
        if (at < text.size() && text[at] == '+')
        {
            ++at;
        }
        std::int32_t value = 0;
        const auto [end, error] =
            std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (error != std::errc())
        {
            return;
        }
        *counts[i] = value;
        at = static_cast<std::size_t>(end - text.data());
    }
}

// A status or programmer-information document: an object, or null, which reads as
// an object without members; nullopt for anything else.
std::optional<Json::Value> ParseDocument(const char* buffer)
{
    std::optional<Json::Value> document = ParseJson(BufferText(buffer, kTextBufferSize));
    // Null has to be handled before the object test, which would refuse it.
    if (document && document->isNull())
    {
        return Json::Value(Json::objectValue);
    }
    if (!document || !document->isObject())
    {
        return std::nullopt;
    }
    return document;
}

// "SiteSN:[%s],SiteType:[%s],SlotNum:%d" for each site and a line per socket;
// false when a number member is not a number or a site or socket is no object.
bool LogSites(const CMesSession& session, const Json::Value& sites)
{
    // Room for a whole 4096-byte text in UTF-8 (at most half as long again), so that
    // no line is cut.
    char line[8192];
    for (const Json::Value& site : sites)
    {
        const std::optional<std::int32_t> slotNum = Int32Member(site, "SlotNum");
        if (!slotNum)
        {
            return false;
        }
        std::snprintf(line, sizeof line, "SiteSN:[%s],SiteType:[%s],SlotNum:%d",
                      LibraryTextToUtf8(StringMember(site, "SiteSN")).c_str(),
                      LibraryTextToUtf8(StringMember(site, "Type")).c_str(), *slotNum);
        session.Log(line);

        const std::optional<Json::Value> sockets = ArrayMember(site, "SlotInfo");
        if (!sockets)
        {
            continue;
        }
        for (const Json::Value& socket : *sockets)
        {
            const std::optional<std::int32_t> index = Int32Member(socket, "index");
            const std::optional<std::int32_t> limited = Int32Member(socket, "limited");
            const std::optional<std::int32_t> current = Int32Member(socket, "current");
            const std::optional<std::int32_t> failcnt = Int32Member(socket, "failcnt");
            if (!index || !limited || !current || !failcnt)
            {
                return false;
            }
            std::snprintf(line, sizeof line,
                          "SKT[%d]: Adapter SN:%s, LimitCnt:%-6d, CurrentCnt:%-6d, FailCnt:%-6d",
                          *index, LibraryTextToUtf8(StringMember(socket, "SN")).c_str(), *limited,
                          *current, *failcnt);
            session.Log(line);
        }
    }
    return true;
}

} // namespace

int CProductionRun::RunProjectTask(const TaskConfig& task)
{
    const CBrenlowApi& api = m_session.m_api;
    const std::unique_ptr<char[]> buffer = NewLibraryBuffer(kTextBufferSize);
    if (!buffer)
    {
        return -1;
    }
    m_session.m_nCbTotal = 0;
    m_session.m_nCbPass = 0;
    m_session.m_nCbFail = 0;
    m_session.m_nLoggedPass = -1;
    m_session.m_bReportFailed = false;
    std::int32_t total = 0;
    std::int32_t pass = 0;
    std::int32_t fail = 0;
    std::int32_t lastLoggedTotal = -1;
    const std::int32_t target = task.nTaskCount;

    if (m_session.m_bProgrammerInfo)
    {
        m_session.Log("获取编程器信息...");
        int result = 0;
        if (m_session.m_bProgrammerJson)
        {
            result = GetProgrammerInfoJson();
        }
        else if (api.m_pfnGetProgrammerInfo != nullptr)
        {
            result = api.m_pfnGetProgrammerInfo(buffer.get(), static_cast<int>(kTextBufferSize));
        }
        if (result != 1)
        {
            return -1;
        }
    }

    m_session.Log("启动工程任务...");
    if (api.m_pfnStartProject == nullptr || api.m_pfnStartProject() != 1)
    {
        return -1;
    }

    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kStatusPollMs));
        if (m_session.m_bStopRequested)
        {
            break;
        }
        if (!ReadCounts(buffer.get(), total, pass, fail))
        {
            break;
        }
        if (total != lastLoggedTotal)
        {
            LogCounts(total, pass, fail);
            lastLoggedTotal = total;
        }
        if (pass >= target)
        {
            LogCounts(total, pass, fail);
            break;
        }
    }

    if (m_session.m_bSaveReport)
    {
        m_session.Log("保存生产报告...");
        SaveReport();
        m_session.Log("保存生产报告结束");
    }
    m_session.Log("结束工程任务...");
    if (api.m_pfnStopProject != nullptr)
    {
        api.m_pfnStopProject();
    }
    m_session.Log("工程任务结束");
    return 0;
}

bool CProductionRun::ReadCounts(char* buffer, std::int32_t& total, std::int32_t& pass,
                                std::int32_t& fail)
{
    if (m_session.m_bUseCallback)
    {
        total = m_session.m_nCbTotal;
        pass = m_session.m_nCbPass;
        fail = m_session.m_nCbFail;
        return true;
    }
    if (m_session.m_bStatusJson)
    {
        return GetStatusJson(total, pass, fail) == 1;
    }
    const CBrenlowApi& api = m_session.m_api;
    std::fill_n(buffer, kTextBufferSize, '\0');
    if (api.m_pfnGetStatus == nullptr ||
        api.m_pfnGetStatus(buffer, static_cast<int>(kTextBufferSize)) != 1)
    {
        return false;
    }
    std::int32_t* counts[3] = {&total, &pass, &fail};
    ScanPlainStatus(BufferText(buffer, kTextBufferSize), counts);
    return true;
}

void CProductionRun::LogCounts(std::int32_t total, std::int32_t pass, std::int32_t fail) const
{
    char line[64];
    std::snprintf(line, sizeof line, "Total:%-5d, Pass:%-5d, Fail:%-5d", total, pass, fail);
    m_session.m_nLoggedPass = pass;
    m_session.Log(line);
}

int CProductionRun::GetStatusJson(std::int32_t& total, std::int32_t& pass, std::int32_t& fail)
{
    const std::unique_ptr<char[]> buffer = NewLibraryBuffer(kTextBufferSize);
    if (!buffer)
    {
        return -1;
    }
    const CBrenlowApi& api = m_session.m_api;
    const int result =
        api.m_pfnGetStatus_Json != nullptr
            ? api.m_pfnGetStatus_Json(buffer.get(), static_cast<int>(kTextBufferSize))
            : 0;
    if (result != 1)
    {
        return result;
    }
    const std::optional<Json::Value> status = ParseDocument(buffer.get());
    if (!status)
    {
        return 0;
    }
    const std::pair<const char*, std::int32_t*> members[] = {
        {"Total", &total}, {"Pass", &pass}, {"Fail", &fail}};
    for (const auto& [name, output] : members)
    {
        const std::optional<std::int32_t> value = Int32Member(*status, name);
        if (!value)
        {
            return 0;
        }
        *output = *value;
    }
    return 1;
}

int CProductionRun::GetProgrammerInfoJson()
{
    const std::unique_ptr<char[]> buffer = NewLibraryBuffer(kTextBufferSize);
    if (!buffer)
    {
        return 0;
    }
    const CBrenlowApi& api = m_session.m_api;
    const int result =
        api.m_pfnGetProgrammerInfo_Json != nullptr
            ? api.m_pfnGetProgrammerInfo_Json(buffer.get(), static_cast<int>(kTextBufferSize))
            : 0;
    if (result != 1)
    {
        return result;
    }
    const std::optional<Json::Value> info = ParseDocument(buffer.get());
    if (!info)
    {
        return 0;
    }
    const std::optional<Json::Value> sites = ArrayMember(*info, "SiteInfo");
    if (sites && !LogSites(m_session, *sites))
    {
        return 0;
    }
    return 1;
}

int CProductionRun::SaveReport()
{
    const std::string fileName = m_session.m_strProjectFile + "_Report.txt";
    m_session.m_bReportFailed = true;
    const std::unique_ptr<char[]> buffer = NewLibraryBuffer(kReportBufferSize);
    if (!buffer)
    {
        return -1;
    }
    const CBrenlowApi& api = m_session.m_api;
    int length = 0;
    const int result = api.m_pfnGetReport_Json != nullptr
                           ? api.m_pfnGetReport_Json(buffer.get(), kReportBufferSize, &length)
                           : 0;
    if (result != 1)
    {
        m_session.Log("获取报告失败");
        return result;
    }
    length = std::clamp(length, 0, kReportBufferSize);
    // The report of an earlier run stays whole when this one cannot be written.
    if (!ReplaceFileContent(fileName,
                            std::string_view(buffer.get(), static_cast<std::size_t>(length))))
    {
        m_session.Log("保存报告失败");
        return result;
    }
    m_session.m_bReportFailed = false;
    return result;
}
