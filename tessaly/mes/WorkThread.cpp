#include "tessaly/mes/WorkThread.h"

#include <chrono>
#include <system_error>

namespace
{

// Ids are unique in the process, so a post meant for an ended thread never
// reaches its successor.
std::uint32_t NextThreadId()
{
    static std::atomic<std::uint32_t> s_nLast{0};
    std::uint32_t id = ++s_nLast;
    while (id == 0)
    {
        id = ++s_nLast;
    }
    return id;
}

} // namespace

CWorkThread::~CWorkThread()
{
    Quit();
}

int CWorkThread::Create()
{
    if (m_dwThreadId.load() != 0)
    {
        return 0;
    }
    if (m_hThread.joinable())
    {
        m_hThread.join();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_bEnded = false;
        m_dwThreadId = NextThreadId();
    }
    // std::thread takes the platform's default stack size: a stack of 8096 bytes
    // would be below the minimum that POSIX threads accept.
    try
    {
        m_hThread = std::thread(&CWorkThread::ThreadProc, this);
    }
    catch (const std::system_error&)
    {
        const std::lock_guard lock(m_mutex);
        m_bEnded = true;
        m_dwThreadId = 0;
        return 0;
    }
    return 1;
}

bool CWorkThread::PostThreadMessage(std::uint32_t threadId, std::uint32_t message)
{
    {
        const std::lock_guard lock(m_mutex);
        if (threadId == 0 || threadId != m_dwThreadId.load())
        {
            return false;
        }
        m_queue.push_back(WorkMessage{message, 0, 0});
    }
    m_cvChanged.notify_all();
    return true;
}

void CWorkThread::Quit(const std::function<void()>& whileWaiting)
{
    const std::uint32_t id = m_dwThreadId.load();
    // A post fails only when the thread ended between the two looks; then the join
    // below is all that is left.
    if (id != 0)
    {
        PostThreadMessage(id, kWorkQuitMessage);
    }
    if (!m_hThread.joinable())
    {
        return;
    }
    std::unique_lock lock(m_mutex);
    while (!m_bEnded)
    {
        if (!whileWaiting)
        {
            m_cvChanged.wait(lock);
            continue;
        }
        m_cvChanged.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
    lock.unlock();
    // A quit asked for again from `whileWaiting` has joined the thread already.
    if (m_hThread.joinable())
    {
        m_hThread.join();
    }
}

int CWorkThread::ExitCode() const
{
    const std::lock_guard lock(m_mutex);
    return m_nExitCode;
}

void CWorkThread::ThreadProc(CWorkThread* self)
{
    const int exitCode = self->Run();
    {
        const std::lock_guard lock(self->m_mutex);
        self->m_nExitCode = exitCode;
        self->m_dwThreadId = 0;
        self->m_bEnded = true;
    }
    self->m_cvChanged.notify_all();
}

int CWorkThread::Run()
{
    for (;;)
    {
        WorkMessage message;
        {
            std::unique_lock lock(m_mutex);
            m_cvChanged.wait(lock, [this] { return !m_queue.empty(); });
            message = m_queue.front();
            m_queue.pop_front();
        }
        if (message.message == kWorkQuitMessage)
        {
            return 0;
        }
        if (m_pfnProc == nullptr)
        {
            return -1;
        }
        const int result = m_pfnProc(message, m_pUser);
        if (result != 0)
        {
            return result;
        }
    }
}
