#pragma once

#include <cstdint>

// The process that started the server program, which must not outlive it. Made
// first thing in main: on Linux the system then ends the program with SIGTERM when
// the parent ends; on Windows the parent is opened to be waited on.
class CParentWatch
{
public:
    CParentWatch();
    ~CParentWatch();
    CParentWatch(const CParentWatch&) = delete;
    CParentWatch& operator=(const CParentWatch&) = delete;

    // False once the parent has ended, also when it had ended before the watch.
    bool ParentAlive() const;

private:
    // The parent's process id on Linux; a handle to it on Windows (0: none).
    std::intptr_t m_parent = 0;
};
