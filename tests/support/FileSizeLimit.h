#pragma once

#include <sys/resource.h>

#include <csignal>

// While it exists, writes that would make a file larger than the limit fail with
// EFBIG instead of raising SIGXFSZ: a failed write that does not depend on who runs
// the test (root writes into read-only folders).
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_bSet = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_bSet = m_bSet && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit()
    {
        if (m_bSet)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    bool IsSet() const { return m_bSet; }

private:
    struct rlimit m_previous = {};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_bSet = false;
};
