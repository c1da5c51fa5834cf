#pragma once

#include <cstdint>

class CSerial;
class CVxsvc;

// What a command does with the control's output variant.
enum class ReplyUse
{
    None,    // no output variant is passed
    Discard, // an output variant is passed and cleared unread
    Read,    // the output's bytes are appended to the reply buffer
};

struct CommandOutcome
{
    bool bSent = false; // the payload converted and the call was made
    std::int32_t nResult = -1;
    bool bReplyRead = false; // ReplyUse::Read: the output converted into the reply
};

// Sends one command with a byte payload through `svc` (null payload: the empty
// input variant) and clears both variants before it returns.
CommandOutcome SendCommand(CVxsvc& svc, const char* pszName, const CSerial* pPayload,
                           ReplyUse use = ReplyUse::Discard, CSerial* pReply = nullptr);
