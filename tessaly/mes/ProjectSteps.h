#pragma once

#include "tessaly/mes/TaskConfig.h"

class CMesSession;

// The make-project and load-project steps and the helpers they share, working on
// a session's binding, options and log. They run on whichever thread calls them.
class CProjectSteps
{
public:
    explicit CProjectSteps(CMesSession& session) : m_session(session) {}

    // Passes each property row in order; at the first refused row shows a box and
    // stops. 0 when every row was accepted (also when there are none), else -1.
    int SetProjectParameters(const TaskConfig& task);
    // Asks the library to make the project from the data file. 0 accepted, -1 not.
    int CreateProjectDirect(const TaskConfig& task);
    // Asks the library to make the project from the whole text of the JSON file at
    // `jsonFile`, passed unread. 0 accepted, -1 not (a box when it cannot be opened).
    int CreateProjectFromJson(const TaskConfig& task, const std::string& jsonFile);
    // Polls the command result every 300 ms, without limit, until it holds "OK"
    // (1) or "ERROR" (0, with a box); -1 when reading it failed.
    int WaitCommandResult();
    // Logs the project's checksum. 0 read, -1 not.
    int ShowChecksum();
    // The make-project step. 0 when the project was made, -1 at the first failure.
    int CreateProjectStep(const TaskConfig& task);
    // The make-project step as the one-click sequence runs it, from after the
    // service check: a refused property row ends it without a line of its own, and
    // an unreadable checksum is logged and does not end it. 0 go on, -1 finish.
    int MakeProjectInSequence(const TaskConfig& task);
    // The load-project step, directly with mode and count when the session's
    // load-directly option is set. 1 when loaded, -1 otherwise.
    int LoadProjectStep(const TaskConfig& task);

private:
    int MakeProject(const TaskConfig& task, bool inSequence);
    int CreateProject(const TaskConfig& task, const char* dataOrJson);

    CMesSession& m_session;
};
