#pragma once

#include "tessaly/mes/TaskConfig.h"

#include <cstdint>

class CMesSession;

// A production run: starts the server's project task, follows its yield every
// 200 ms until the task count of passed devices is reached or a stop is asked,
// then saves the report and stops the task. Runs on the worker thread.
class CProductionRun
{
public:
    explicit CProductionRun(CMesSession& session) : m_session(session) {}

    // 0 when the task was started (however the run then ended), -1 when it failed
    // to start.
    int RunProjectTask(const TaskConfig& task);
    // Reads the status document. 1 read, 0 unusable text, any other library result
    // as returned, -1 when there was no buffer. The outputs are set as far as read.
    int GetStatusJson(std::int32_t& total, std::int32_t& pass, std::int32_t& fail);
    // Reads the programmer information document and logs its sites and sockets.
    // 1 read (also without sites), 0 unusable text or no buffer, any other library
    // result as returned.
    int GetProgrammerInfoJson();
    // Fetches the report and writes it to "<project file>_Report.txt". The library's
    // result (1 also when writing then failed); -1 when there was no buffer.
    int SaveReport();

private:
    // Reads the counts once; false when polling has to end.
    bool ReadCounts(char* buffer, std::int32_t& total, std::int32_t& pass, std::int32_t& fail);
    void LogCounts(std::int32_t total, std::int32_t pass, std::int32_t fail) const;

    CMesSession& m_session;
};
