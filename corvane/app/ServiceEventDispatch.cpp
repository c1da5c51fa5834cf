/*
 * Turns the events of one server's control into log lines, message boxes, site state and window
 * messages. Event data comes in as raw bytes through the sink or as a variant through
 * OnServiceEvent; both ways fill a CSerial and meet in OnPayload, which lets Handle pick the
 * branch by event name. Fields are read in wire order, so even an unused one must be consumed to
 * reach the next. A payload that ends early raises CVXException, which OnPayload turns into a log
 * line.
 */
#include "corvane/app/ServiceEventDispatch.h"

#include "common/json/JsonText.h"
#include "common/log/DlgLog.h"
#include "common/toolkit/Prompt.h"
#include "corvane/app/ServerPanel.h"
#include "corvane/app/WireText.h"
#include "corvane/control/VariantBytes.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/TextField.h"
#include "corvane/payload/VXException.h"
#include "corvane/sites/CustomTags.h"
#include "corvane/sites/DlgSite.h"
#include "corvane/sites/SiteMessages.h"
#include "corvane/sites/SiteText.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace event = vxsvc::event;

namespace
{

// A member shown as text: a string as it is, another scalar in its JSON form,
// anything else (missing, an array, an object) as an empty text.
std::string MemberText(const Json::Value& value)
{
    if (value.isString())
    {
        return SiteDisplayText(value.asString());
    }
    if (value.isNumeric() || value.isBool())
    {
        // An empty indentation makes the writer give one line without padding, so 12 becomes "12"
        // and true becomes "true".
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return Json::writeString(builder, value);
    }
    return {};
}

std::int32_t ReadI32(CSerial& payload)
{
    std::int32_t value = 0;
    payload >> value;
    return value;
}

std::string ReadString(CSerial& payload)
{
    std::string text;
    ReadText(payload, text);
    return text;
}

} // namespace

int ProgressPercent(std::uint32_t current, std::uint32_t total)
{
    if (total == 0)
    {
        return 0;
    }
    // The product needs 64 bits: 50000000 * 100 already exceeds the 32-bit range. 1 of 3 gives 33,
    // and 7 of 5 gives 140, cut to 100.
    return static_cast<int>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(current) * 100U / total, 100));
}

CServiceEventDispatch::CServiceEventDispatch(CServerPanel& server, WindowHandle hDialog)
    : m_server(server), m_hDialog(hDialog)
{
}

CServiceEventDispatch::~CServiceEventDispatch()
{
    // The control holds a raw pointer to this object, which must not outlive it.
    Detach();
}

void CServiceEventDispatch::Attach()
{
    m_server.Svc().SetEventSink(&CServiceEventDispatch::Sink, this);
    m_bAttached = true;
}

void CServiceEventDispatch::Detach()
{
    // The flag makes a second Detach harmless and keeps an object that never attached from
    // clearing another's sink.
    if (m_bAttached)
    {
        m_server.Svc().SetEventSink(nullptr, nullptr);
        m_bAttached = false;
    }
}

void CServiceEventDispatch::Sink(void* pUser, const char* pszEvent,
                                 const std::vector<std::uint8_t>* pData, std::int32_t* pResult)
{
    // The cast relies on Attach having registered `this` as the user pointer.
    static_cast<CServiceEventDispatch*>(pUser)->OnEventBytes(pszEvent, pData, pResult);
}

void CServiceEventDispatch::OnEventBytes(const char* pszEvent,
                                         const std::vector<std::uint8_t>* pData,
                                         std::int32_t* pResult)
{
    CSerial payload;
    try
    {
        // Null and empty data both leave the payload empty; an event that needs fields is then
        // dropped in OnPayload.
        if (pData != nullptr && !pData->empty())
        {
            payload.AppendBuffer(pData->data(), static_cast<std::uint32_t>(pData->size()));
        }
    }
    catch (const CVXException&)
    {
        *pResult = -1;
        return;
    }
    // The result is 0 even for a dropped event, because OnPayload handles CVXException itself.
    OnPayload(pszEvent, payload);
    *pResult = 0;
}

void CServiceEventDispatch::OnServiceEvent(const char* pszEvent, automation::Variant* pData,
                                           std::int32_t* pResult)
{
    CSerial payload;
    int nConverted = -1;
    try
    {
        nConverted = VariantToBytes(pData, payload);
    }
    catch (const CVXException&)
    {
        nConverted = -1;
    }
    // A failed conversion, returned or thrown, ends here, so neither Handle nor the callbacks see
    // the event.
    if (nConverted != 0)
    {
        *pResult = nConverted;
        return;
    }
    OnPayload(pszEvent, payload);
    *pResult = 0;
}

void CServiceEventDispatch::OnPayload(const char* pszEvent, CSerial& payload)
{
    // Constructing a std::string from a null pointer is undefined, hence the substitute.
    const std::string strEvent = pszEvent != nullptr ? pszEvent : "";
    try
    {
        Handle(strEvent, payload);
        // Reached for unknown names too, since Handle returns normally when no branch matches.
        if (m_onEvent)
        {
            m_onEvent(strEvent);
        }
    }
    catch (const CVXException&)
    {
        m_server.PostLog(2, "事件“" + strEvent + "”的数据在读完之前就结束了，事件已丢弃。");
        if (m_onDroppedEvent)
        {
            m_onDroppedEvent(strEvent);
        }
    }
}

void CServiceEventDispatch::Handle(const std::string& strEvent, CSerial& payload)
{
    if (strEvent == event::Output)
    {
        std::uint8_t level = 0;
        payload >> level;
        // Read only to move past it to the text.
        ReadString(payload);
        const std::string text = ReadString(payload);
        m_server.PostLog(level, SiteDisplayText(text));
    }
    else if (strEvent == event::SetProgress)
    {
        // All three fields are read before anything is posted, so a cut payload moves no progress
        // bar.
        const std::string alias = ReadString(payload);
        const std::int32_t current = ReadI32(payload);
        const std::int32_t total = ReadI32(payload);
        if (alias == "ALL")
        {
            PostWindowMessage(m_hDialog, m_server.Traits().nProgressMessage,
                              static_cast<std::uint32_t>(current), total);
        }
        else
        {
            PostToSite(alias, WM_SITE_PROGRESS, static_cast<std::uint32_t>(current), total);
        }
    }
    else if (strEvent == event::SetStatus)
    {
        const std::string alias = ReadString(payload);
        const std::int32_t first = ReadI32(payload);
        const std::int32_t status = ReadI32(payload);
        PostToSite(alias, WM_SITE_STATUS, static_cast<std::uint32_t>(first), status);
    }
    else if (strEvent == event::SetLoadResult)
    {
        ReadString(payload);
        const std::int32_t code = ReadI32(payload);
        if (code == 0)
        {
            m_server.m_bProjectLoaded = 1;
            ShowMessageBox(m_server.Dialog(), "工程加载成功");
        }
        else
        {
            m_server.m_bProjectLoaded = 0;
            ShowMessageBox(m_server.Dialog(), "工程加载错误，错误码为" + std::to_string(code));
        }
    }
    else if (strEvent == event::SetJobResult)
    {
        const std::string alias = ReadString(payload);
        ReadString(payload);
        const std::int32_t first = ReadI32(payload);
        const std::int32_t result = ReadI32(payload);
        PostToSite(alias, WM_SITE_JOBRESULT, static_cast<std::uint32_t>(first), result);
        // Called whether or not a panel was found for the alias, so it also works without site
        // panels.
        if (m_onJobResult)
        {
            m_onJobResult(alias, result);
        }
    }
    else if (strEvent == event::StatusChange)
    {
        // A server without status changes reads nothing of the event either.
        if (m_server.Traits().bStatusChange)
        {
            LogStatusChange(ReadString(payload));
        }
    }
    else if (strEvent == event::SetInitResult)
    {
        OnSetInitResult(payload);
    }
    else if (strEvent == event::DoCustom)
    {
        ReadString(payload);
        const std::int32_t tag = ReadI32(payload);
        // A negative length turns into a huge unsigned one, -1 into 4294967295, and the minimum
        // below then cuts it to the unread bytes.
        const std::uint32_t length = static_cast<std::uint32_t>(ReadI32(payload));
        // A length beyond the payload reports what is there.
        RouteCustomResult(tag, payload.UnreadData(), std::min(length, payload.UnreadCount()));
    }
}

void CServiceEventDispatch::PostToSite(const std::string& strAlias, std::uint32_t message,
                                       std::uint32_t wParam, std::int32_t lParam)
{
    // An alias without a panel drops the update silently.
    if (const CDlgSite* panel = m_server.FindSitePanel(strAlias))
    {
        PostWindowMessage(panel->Handle(), message, wParam, lParam);
    }
}

void CServiceEventDispatch::OnSetInitResult(CSerial& payload)
{
    // The count is a single byte, so one event carries at most 255 entries.
    std::uint8_t count = 0;
    payload >> count;
    // Read every entry before anything changes, so that a cut payload changes nothing.
    std::vector<std::pair<std::string, std::int32_t>> entries;
    for (std::uint8_t i = 0; i < count; ++i)
    {
        std::string alias = ReadString(payload);
        const std::int32_t result = ReadI32(payload);
        entries.emplace_back(std::move(alias), result);
    }
    std::string failed;
    for (const auto& [alias, result] : entries)
    {
        // Null for an alias the server does not know; a failure is still named in the message, but
        // no state changes.
        SiteInfo* site = m_server.FindSite(alias);
        if (result == 0)
        {
            if (site != nullptr)
            {
                site->EnvReady = 1;
            }
        }
        else
        {
            failed += SiteDisplayText(alias) + " ";
            if (site != nullptr)
            {
                site->EnvReady = 0;
            }
        }
    }
    // One message covers the whole event: failures of A and B list "A B " before the text, and the
    // success text appears only when no entry failed, which includes a count of 0.
    if (!failed.empty())
    {
        ShowMessageBox(m_server.Dialog(), failed + "初始化工作环境失败");
    }
    else
    {
        ShowMessageBox(m_server.Dialog(), "所有站点初始工作环境成功");
    }
}

void CServiceEventDispatch::LogStatusChange(const std::string& strJson)
{
    // Text that does not parse to an object logs nothing at all.
    const std::optional<Json::Value> root = ParseJson(strJson);
    if (!root || !root->isObject())
    {
        return;
    }
    // The root is const, so looking up a missing member gives a null value instead of inserting
    // one, and MemberText shows that as empty.
    m_server.PostLog(0, MemberText((*root)["SiteSN"]) + " StatusChange");
    const Json::Value& sockets = (*root)["SKTStatus"];
    if (!sockets.isArray())
    {
        return;
    }
    for (const Json::Value& socket : sockets)
    {
        // The object check must come first, because jsoncpp does not allow a lookup by name on a
        // number or a string. Entries that fail either check are skipped; SKT 3 with status "OK"
        // logs "SKT3 : OK".
        if (socket.isObject() && socket["SKT"].isInt())
        {
            m_server.PostLog(0, "SKT" + std::to_string(socket["SKT"].asInt()) + " : " +
                                    MemberText(socket["Status"]));
        }
    }
}

int CServiceEventDispatch::RouteCustomResult(std::int32_t tag, const void* pData,
                                             std::uint32_t nLength)
{
    std::uint32_t message = 0;
    if (tag == TAG_UNIQUEID)
    {
        message = WM_CUSTOM_UID;
    }
    else if (tag == TAG_MARGINTEST)
    {
        message = WM_CUSTOM_MARGIN;
    }
    else
    {
        // Results with other tags are dropped without a message.
        return 0;
    }
    const auto* bytes = static_cast<const char*>(pData);
    // The bytes are copied because, for "DoCustom", pData points into a payload that lives only
    // until the event is handled. The message owns the copy, and nLength matches its size.
    std::vector<char> block;
    // With a length of 0 pData is never read, so it may be null.
    if (nLength > 0)
    {
        block.assign(bytes, bytes + nLength);
    }
    // The server's number goes with the result, whose lines name the server.
    PostWindowMessage(m_hDialog, message, nLength, m_server.Traits().nServer, std::move(block));
    return 0;
}
