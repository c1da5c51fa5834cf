/*
 * Lowers the process's file size limit on construction and restores the saved limit and signal
 * handler on destruction. Both settings are process-wide, so nested objects must end in reverse
 * order.
 */
#include "tests/support/system/FileSizeLimit.h"

#include <sys/resource.h>

#include <csignal>

struct CFileSizeLimit::Previous
{
    struct rlimit limit = {};
    void (*handler)(int) = SIG_DFL;
    bool set = false;
};

bool CFileSizeLimit::Available()
{
    return true;
}

CFileSizeLimit::CFileSizeLimit(std::uint64_t bytes) : m_previous(std::make_unique<Previous>())
{
    m_previous->set = getrlimit(RLIMIT_FSIZE, &m_previous->limit) == 0;
    m_previous->handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_previous->limit;
    // The hard limit stays as it was, because an unprivileged process could not raise it again
    // afterwards.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_previous->set = m_previous->set && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

CFileSizeLimit::~CFileSizeLimit()
{
    if (m_previous->set)
    {
        setrlimit(RLIMIT_FSIZE, &m_previous->limit);
    }
    std::signal(SIGXFSZ, m_previous->handler);
}

bool CFileSizeLimit::IsSet() const
{
    return m_previous->set;
}
