#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One message taken from a worker's queue: the command number and its parameters.
struct WorkMessage
{
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Called for each message the worker takes: 0 keeps it taking messages, any other
// result ends the thread with that result.
using WorkMsgProc = int (*)(WorkMessage message, void* user);

// The message that ends a worker when it reaches the front of the queue.
inline constexpr std::uint32_t kWorkQuitMessage = 0x12;

// A thread with a command queue of its own, driven by posted messages. The queue
// belongs to the object, not to the thread, so a message posted as soon as
// Create() returns is never lost. While a thread runs, Create() refuses to start
// another, which is how a busy worker refuses a second command.
class CWorkThread
{
public:
    CWorkThread() = default;
    // The quit operation, without processing anything while it waits.
    virtual ~CWorkThread();

    CWorkThread(const CWorkThread&) = delete;
    CWorkThread& operator=(const CWorkThread&) = delete;

    // Starts a thread with the platform's default stack size. 1 when a new thread
    // runs, 0 when one already runs or the thread could not be started.
    int Create();

    // Queues a message for the thread `threadId`; false when that thread is not
    // the one running.
    bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message);

    // Posts the quit message to a running thread and waits until it has ended,
    // calling `whileWaiting` (when given) every few milliseconds meanwhile, so the
    // caller can keep its event loop going. A busy thread sees the quit message
    // only after its command returns. A quit asked for again meanwhile, from
    // `whileWaiting`, waits in the same way; the outer one then returns as well.
    void Quit(const std::function<void()>& whileWaiting = {});

    // True while a thread runs (a command is in progress or awaited).
    bool IsRunning() const { return m_dwThreadId.load() != 0; }

    // The value that ended the last thread.
    int ExitCode() const;

    static void ThreadProc(CWorkThread* self);

    // Id of the running thread; 0 when none runs.
    std::atomic<std::uint32_t> m_dwThreadId{0};
    // The last thread started.
    std::thread m_hThread;
    // Handed to m_pfnProc with every message.
    void* m_pUser = nullptr;
    WorkMsgProc m_pfnProc = nullptr;

private:
    int Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_cvChanged;
    std::deque<WorkMessage> m_queue;
    bool m_bEnded = true;
    int m_nExitCode = 0;
};
