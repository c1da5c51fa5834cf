#pragma once

#include "tessaly/mes/TaskConfig.h"

class CMesSession;

// The worker commands that chain whole server sessions: the one-click test (start
// server, make, load, run as chosen, stop server) and the repeated start test.
class COneClickSequence
{
public:
    explicit COneClickSequence(CMesSession& session) : m_session(session) {}

    // Runs the sequence on `task`; whatever fails, it ends by stopping the service.
    void OneClickTest(const TaskConfig& task);
    // Twenty cycles of starting the server in full and closing it again.
    void RepeatedStartTest();

private:
    // The steps between server start and stop; false ends the sequence early.
    bool RunSteps(const TaskConfig& task);
    bool MakeProject(const TaskConfig& task);

    CMesSession& m_session;
};
