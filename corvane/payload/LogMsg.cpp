/*
 * Formats messages and passes them to one sink, a callback and user value shared by all CLogMsg
 * objects.
 */
#include "corvane/payload/LogMsg.h"

#include <cstdarg>
#include <cstdio>

namespace
{

LogSinkProc g_logSink = nullptr;
void* g_pLogSinkUser = nullptr;

} // namespace

CLogMsg::~CLogMsg() = default;

void CLogMsg::WriteLog(int nLevel, const char* pszFormat, ...)
{
    if (g_logSink == nullptr)
    {
        return;
    }
    char text[512];
    va_list args;
    va_start(args, pszFormat);
    // A longer text is cut to 511 characters plus the ending zero.
    std::vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    g_logSink(g_pLogSinkUser, nLevel, text);
}

void CLogMsg::SetLogSink(LogSinkProc proc, void* pUser)
{
    g_logSink = proc;
    g_pLogSinkUser = proc != nullptr ? pUser : nullptr;
}
