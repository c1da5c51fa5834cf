#pragma once

#include "corvane/sites/SiteInfo.h"

#include <cstdint>
#include <functional>

class CSerial;
class CVxsvc;

// What became of one site command.
struct SiteCommandResult
{
    bool bSent = false;        // false: the payload could not be built or converted
    std::int32_t nResult = -1; // the control's result once sent
    bool bReplyRead = false;   // the reply's bytes are in the reply buffer
};

// Sends one site command with the steps every command follows: a fresh payload
// that starts with the site's Alias, then the fields `appendFields` adds, converted
// into a byte-array variant; the call; and, when `pReply` is given and the result
// is 0, the reply's bytes appended to `*pReply`. Never raises.
SiteCommandResult SendSiteCommand(CVxsvc& svc, const SiteInfo& site, const char* pszName,
                                  const std::function<void(CSerial&)>& appendFields,
                                  CSerial* pReply = nullptr);

// The fixed 26-byte block that follows the Alias in "SetSN", "GetSktCounter" and
// "GetErrCode".
void AppendSnBlock(CSerial& payload);
