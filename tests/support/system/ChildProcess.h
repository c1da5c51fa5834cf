#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

// Runs `body` in a child process, whose exit code is what it returns. Anything it
// throws ends the child with code 3 instead of running the other tests there.
inline pid_t StartChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid != 0)
    {
        return pid;
    }
    try
    {
        std::_Exit(body());
    }
    catch (...)
    {
        std::_Exit(3);
    }
}

// How a child ended: its exit code, or -1 when a signal ended it.
inline int WaitChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    {
        return -1;
    }
    return WEXITSTATUS(status);
}

// `body` in a child and how it ended, as WaitChild tells it.
inline int RunInChild(const std::function<int()>& body)
{
    return WaitChild(StartChild(body));
}

// The user that RunAsOtherUser becomes: "nobody", who owns no file here.
inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 65534;

// Runs `body` in a child as kOtherUser, so that the rights of files and folders
// hold for it (they do not for root). 4 when the child cannot become that user.
inline int RunAsOtherUser(const std::function<int()>& body)
{
    return RunInChild(
        [&body]
        {
            if (::setgroups(0, nullptr) != 0 ||
                ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
                ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
            {
                return 4;
            }
            return body();
        });
}
