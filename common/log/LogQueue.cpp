#include "common/log/LogQueue.h"

#include "common/log/LogLineStore.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// Bytes moved into the store between two looks at the clock; each line counts
// some bytes more for its entry, so that a run of empty lines is checked too.
constexpr std::ptrdiff_t kBytesPerClockCheck = std::ptrdiff_t{64} << 10;
constexpr std::ptrdiff_t kRecordOverhead = 64;
constexpr std::size_t kBlockListCapacity = 64;
constexpr int kLockSpins = 200;

// Shard locks are held for one copy or one swap: trying a little longer almost
// always gets them, where sleeping in the kernel and being woken would cost a
// poster many times the wait.
std::unique_lock<std::mutex> LockBriefly(std::mutex& mutex)
{
    for (int i = 0; i < kLockSpins; ++i)
    {
        if (mutex.try_lock())
            return std::unique_lock(mutex, std::adopt_lock);
    }
    return std::unique_lock(mutex);
}

} // namespace

CLogQueue::Block::Block(std::size_t bytes)
    : data(std::make_unique_for_overwrite<char[]>(bytes)), capacity(bytes)
{
    // Touches every page now: the post that makes the block pays for all its
    // page faults at once, instead of every fiftieth post paying for one.
    std::memset(data.get(), 0, bytes);
}

CLogQueue::CLogQueue(std::uint32_t wakeMessage) : m_nWakeMessage(wakeMessage) {}

CLogQueue::~CLogQueue() = default;

std::size_t CLogQueue::ThreadShard()
{
    static std::atomic<std::size_t> s_nNext{0};
    thread_local const std::size_t t_nShard = s_nNext.fetch_add(1) % kShards;
    return t_nShard;
}

void CLogQueue::Open(WindowHandle target)
{
    m_hTarget.store(target);
    m_bWakePending.store(false);
    for (std::size_t i = 0; i < kShards; ++i)
    {
        m_taken[i].reserve(kBlockListCapacity);
        const std::lock_guard lock(m_shards[i].mutex);
        m_shards[i].pending.reserve(kBlockListCapacity);
        m_shards[i].open = true;
    }
}

void CLogQueue::Close()
{
    for (Shard& shard : m_shards)
    {
        BlockList dropped;
        {
            const std::lock_guard lock(shard.mutex);
            shard.open = false;
            dropped.swap(shard.pending);
        }
    }
    m_hTarget.store(0);
    for (BlockList& taken : m_taken)
        BlockList().swap(taken);
    m_nTakenShard = kShards;
    m_nTakenBlock = 0;
    m_nTakenPos = 0;
    const std::lock_guard lock(m_poolMutex);
    m_pool.clear();
}

std::unique_ptr<CLogQueue::Block> CLogQueue::TakeBlock(std::size_t bytes)
{
    if (bytes <= kBlockBytes)
    {
        const std::lock_guard lock(m_poolMutex);
        if (!m_pool.empty())
        {
            std::unique_ptr<Block> block = std::move(m_pool.back());
            m_pool.pop_back();
            return block;
        }
    }
    return std::make_unique<Block>(std::max(bytes, kBlockBytes));
}

void CLogQueue::ReturnBlock(std::unique_ptr<Block> block)
{
    // A block made for one long line is not worth keeping.
    if (block->capacity != kBlockBytes)
        return;
    block->used = 0;
    try
    {
        const std::lock_guard lock(m_poolMutex);
        m_pool.push_back(std::move(block));
    }
    catch (const std::bad_alloc&)
    {
        // The block is freed instead.
    }
}

void CLogQueue::TrimPool()
{
    for (;;)
    {
        std::unique_ptr<Block> extra;
        const std::lock_guard lock(m_poolMutex);
        if (m_pool.size() <= kPoolKeptBlocks)
            return;
        extra = std::move(m_pool.back());
        m_pool.pop_back();
    }
}

void CLogQueue::Push(std::string_view text)
{
    Shard& shard = m_shards[ThreadShard()];
    {
        const std::unique_lock lock = LockBriefly(shard.mutex);
        if (!shard.open)
            return;
        const std::size_t size = text.size();
        const std::size_t needed = sizeof size + size;
        Block* block = shard.pending.empty() ? nullptr : shard.pending.back().get();
        if (!block || block->capacity - block->used < needed)
        {
            try
            {
                std::unique_ptr<Block> fresh = TakeBlock(needed);
                block = fresh.get();
                shard.pending.push_back(std::move(fresh));
            }
            catch (const std::bad_alloc&)
            {
                return;
            }
        }
        char* record = block->data.get() + block->used;
        std::memcpy(record, &size, sizeof size);
        std::memcpy(record + sizeof size, text.data(), size);
        block->used += needed;
    }
    // Whoever finds the flag clear posts the wake-up. The window clears it only
    // when it finds nothing new, and then looks once more, so every line is
    // either taken in or woken for.
    if (m_bWakePending.load(std::memory_order_acquire) || m_bWakePending.exchange(true))
        return;
    if (!PostWindowMessage(m_hTarget.load(), m_nWakeMessage, 0, 0))
        m_bWakePending.store(false);
}

bool CLogQueue::Refill()
{
    bool bAny = false;
    for (std::size_t i = 0; i < kShards; ++i)
    {
        {
            const std::unique_lock lock = LockBriefly(m_shards[i].mutex);
            m_shards[i].pending.swap(m_taken[i]);
        }
        bAny = bAny || !m_taken[i].empty();
    }
    m_nTakenShard = 0;
    m_nTakenBlock = 0;
    m_nTakenPos = 0;
    return bAny;
}

CLogQueue::DrainResult CLogQueue::Drain(CLogLineStore& store,
                                        std::chrono::steady_clock::time_point deadline)
{
    bool bTookAny = false;
    bool bCleared = false;
    // The window comes back by itself, so posters need not wake it meanwhile.
    const auto comingBack = [&](DrainResult result)
    {
        if (bCleared)
            m_bWakePending.store(true);
        return result;
    };
    std::ptrdiff_t nBudget = kBytesPerClockCheck;
    for (;;)
    {
        while (m_nTakenShard < kShards)
        {
            BlockList& blocks = m_taken[m_nTakenShard];
            if (m_nTakenBlock < blocks.size() && m_nTakenPos < blocks[m_nTakenBlock]->used)
                break;
            if (m_nTakenBlock < blocks.size())
            {
                ReturnBlock(std::move(blocks[m_nTakenBlock]));
                ++m_nTakenBlock;
            }
            else
            {
                blocks.clear();
                ++m_nTakenShard;
                m_nTakenBlock = 0;
            }
            m_nTakenPos = 0;
        }
        if (m_nTakenShard == kShards)
        {
            if (Refill())
                continue;
            // While lines keep coming the window looks again after a pause, so a
            // steady stream of lines posts no wake-ups at all.
            if (bTookAny)
                return comingBack(DrainResult::CaughtUp);
            if (bCleared)
            {
                TrimPool();
                return DrainResult::Idle;
            }
            // Quiet: from now on the next line posts a wake-up. One more look
            // catches lines that came before the flag was cleared.
            m_bWakePending.exchange(false);
            bCleared = true;
            continue;
        }
        const Block& block = *m_taken[m_nTakenShard][m_nTakenBlock];
        const char* record = block.data.get() + m_nTakenPos;
        std::size_t size = 0;
        std::memcpy(&size, record, sizeof size);
        try
        {
            store.Append({record + sizeof size, size});
        }
        catch (const std::bad_alloc&)
        {
            // The line is lost, like one that could not be copied when posted.
        }
        bTookAny = true;
        m_nTakenPos += sizeof size + size;
        nBudget -= static_cast<std::ptrdiff_t>(size) + kRecordOverhead;
        if (nBudget <= 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return comingBack(DrainResult::LinesLeft);
            nBudget = kBytesPerClockCheck;
        }
    }
}
