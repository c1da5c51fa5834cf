#include "corvane/sites/SiteCommand.h"

#include "corvane/control/CommandCall.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

SiteCommandResult SendSiteCommand(CVxsvc& svc, const SiteInfo& site, const char* pszName,
                                  const std::function<void(CSerial&)>& appendFields,
                                  CSerial* pReply)
{
    CSerial payload;
    try
    {
        payload << std::string_view(site.Alias);
        if (appendFields)
        {
            appendFields(payload);
        }
    }
    catch (const CVXException&)
    {
        return {};
    }
    const CommandOutcome outcome =
        SendCommand(svc, pszName, &payload, pReply ? ReplyUse::Read : ReplyUse::Discard, pReply);
    // A reply counts only for a command that succeeded.
    if (pReply != nullptr && outcome.nResult != 0)
    {
        pReply->Clear();
    }
    return {outcome.bSent, outcome.nResult,
            pReply != nullptr && outcome.nResult == 0 && outcome.bReplyRead};
}

void AppendSnBlock(CSerial& payload)
{
    // The explicit types fix the layout: 1 + 1 + 4 + 4 + 8 + 4 + 4 = 26 bytes.
    payload << std::uint8_t{1} << std::uint8_t{0} << std::uint32_t{0} << std::uint32_t{1}
            << std::uint64_t{0} << std::uint32_t{4} << std::uint32_t{0x66666666};
}
