#include "corvane/control/CommandCall.h"

#include "corvane/control/VariantBytes.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

#include <cstring>

using namespace automation;

CommandOutcome SendCommand(CVxsvc& svc, const char* pszName, const CSerial* pPayload, ReplyUse use,
                           CSerial* pReply)
{
    CommandOutcome outcome;
    Variant input;
    if (pPayload != nullptr && BytesToVariant(*pPayload, input) != 0)
    {
        return outcome;
    }
    Variant output;
    outcome.nResult = svc.Command(pszName, input, use == ReplyUse::None ? nullptr : &output);
    outcome.bSent = true;
    VariantClear(&input);
    if (use == ReplyUse::Read && pReply != nullptr)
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

void ReadText(CSerial& payload, std::string& text)
{
    if (payload.UnreadCount() == 0)
    {
        throw CVXException();
    }
    const bool bEnded = std::memchr(payload.UnreadData(), 0, payload.UnreadCount()) != nullptr;
    payload >> text;
    // The buffer leaves a text without its zero byte unread; taking it here makes
    // a field after it find the data ended instead of reading the text's bytes.
    if (!bEnded)
    {
        payload.DeleteBuffer(payload.UnreadCount());
    }
}
