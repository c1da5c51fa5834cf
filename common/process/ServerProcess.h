#pragma once

#include <QProcess>

#include <memory>

// Ties the server program that the service control starts, as a child of this one,
// to this program: it never outlives this program, also when this one is killed,
// and a kill reaches whatever the server started too.
//
// Linux: the child resets the signal dispositions and mask before it executes the
// server (exec keeps what this program blocks or ignores), leads a process group
// of its own and gets a death signal when this program ends.
// Windows: the child runs in a job object that kills its processes once the last
// handle to it closes, which the system does when this program dies; it starts
// suspended and runs only once it is in the job. Where the system can, it is made in
// the job, so that this program's death before Started() ends it too.
class CServerTie
{
public:
    // Readies `process`, which has not started yet; the tie lives as long as it.
    explicit CServerTie(QProcess& process);
    ~CServerTie();

    CServerTie(const CServerTie&) = delete;
    CServerTie& operator=(const CServerTie&) = delete;

    // Called once the process has started; lets it run.
    void Started();
    // Kills the server and every process it started. The server has not been waited
    // for yet, so its ids cannot have been reused.
    void KillAll();

private:
    QProcess& m_process;
    // What the system's half keeps of the tie (the job object on Windows); defined there.
    struct State;
    std::unique_ptr<State> m_state;
};
