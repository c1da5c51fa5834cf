#include "common/process/ServerProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

void ResetSignals()
{
    // Dispositions first: a signal let through by the new mask must not run one of
    // the parent's handlers in a child that still shares the parent's memory.
    struct sigaction fresh
    {
    };
    fresh.sa_handler = SIG_DFL;
    sigemptyset(&fresh.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
    {
        if (signal != SIGKILL && signal != SIGSTOP)
        {
            sigaction(signal, &fresh, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

} // namespace

// The child's own settings and the death signal tie it; nothing is kept.
struct CServerTie::State
{
};

CServerTie::CServerTie(QProcess& process) : m_process(process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier(
        [parent]
        {
            ResetSignals();
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The parent may have ended before the death signal was asked for.
            if (getppid() != parent)
            {
                _exit(127);
            }
        });
}

CServerTie::~CServerTie() = default;

void CServerTie::Started() {}

void CServerTie::KillAll()
{
    const qint64 pid = m_process.processId();
    if (pid > 0)
    {
        kill(-static_cast<pid_t>(pid), SIGKILL);
    }
}
