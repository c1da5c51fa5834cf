#pragma once

// Where the texts of WriteLog go. Corvane installs none, so its payload errors are
// shown nowhere; a test or a diagnostic build can install one to see them.
using LogSinkProc = void (*)(void* pUser, int nLevel, const char* pszText);

// Base of the payload classes: one reporting operation for their error texts.
class CLogMsg
{
public:
    virtual ~CLogMsg();

    // Formats the text printf-style and hands it, with its level, to the installed
    // sink.
    virtual void WriteLog(int nLevel, const char* pszFormat, ...)
        __attribute__((format(printf, 3, 4)));

    // Installs the sink of every WriteLog and its user value, which comes back
    // unchanged; a null `proc` removes it. Set on the thread that uses the buffers.
    static void SetLogSink(LogSinkProc proc, void* pUser);
};
