/*
 * Wraps one control command: bytes into a variant, the call, then the reply back into bytes, with
 * failures reported in the outcome.
 */
#include "corvane/control/CommandCall.h"

#include "corvane/control/VariantBytes.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

using namespace automation;

CommandOutcome SendCommand(CVxsvc& svc, const char* pszName, const CSerial* pPayload, ReplyUse use,
                           CSerial* pReply)
{
    CommandOutcome outcome;
    Variant input;
    if (pPayload != nullptr && BytesToVariant(*pPayload, input) != 0)
    {
        // Nothing was sent: bSent stays false and nResult stays -1.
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
            // An unreadable reply leaves bSent and the command's own nResult untouched.
            outcome.bReplyRead = false;
        }
    }
    VariantClear(&output);
    return outcome;
}
