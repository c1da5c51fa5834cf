#include "corvane/sites/SiteCommand.h"

#include "corvane/control/VariantBytes.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

using namespace automation;

SiteCommandResult SendSiteCommand(CVxsvc& svc, const SiteInfo& site, const char* pszName,
                                  const std::function<void(CSerial&)>& appendFields,
                                  CSerial* pReply)
{
    SiteCommandResult outcome;
    Variant input;
    Variant output;
    {
        CSerial payload;
        try
        {
            payload << std::string_view(site.Alias);
            if (appendFields)
                appendFields(payload);
        }
        catch (const CVXException&)
        {
            return outcome;
        }
        if (BytesToVariant(payload, input) != 0)
            return outcome;
    }

    outcome.bSent = true;
    outcome.nResult = svc.Command(pszName, input, &output);
    VariantClear(&input);
    if (pReply != nullptr && outcome.nResult == 0)
    {
        try
        {
            outcome.bReplyRead = VariantToBytes(&output, *pReply) == 0;
        }
        catch (const CVXException&)
        {
            outcome.bReplyRead = false;
        }
    }
    VariantClear(&output);
    return outcome;
}

void AppendSnBlock(CSerial& payload)
{
    payload << std::uint8_t{1} << std::uint8_t{0} << std::uint32_t{0} << std::uint32_t{1}
            << std::uint64_t{0} << std::uint32_t{4} << std::uint32_t{0x66666666};
}
