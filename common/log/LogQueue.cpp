#include "common/log/LogQueue.h"

#include "common/log/LogLineStore.h"
#include "common/platform/PageMemory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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
        {
            return std::unique_lock(mutex, std::adopt_lock);
        }
    }
    return std::unique_lock(mutex);
}

} // namespace

CLogQueue::Block::Block(std::size_t bytes, std::atomic<std::size_t>& counter)
    : capacity(bytes), m_counter(counter)
{
    // Populated now: the post that makes the block pays for all its page faults
    // at once, instead of every fiftieth post paying for one.
    void* pages = AllocatePages(bytes);
    if (!pages)
    {
        throw std::bad_alloc();
    }
    data = static_cast<char*>(pages);
    m_counter.fetch_add(capacity);
}

CLogQueue::Block::~Block()
{
    FreePages(data, capacity);
    m_counter.fetch_sub(capacity);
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
        m_taken[i].blocks.reserve(kBlockListCapacity);
        m_spare[i].reserve(kBlockListCapacity);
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
    for (Taken& taken : m_taken)
    {
        taken = Taken();
    }
    for (BlockList& spare : m_spare)
    {
        BlockList().swap(spare);
    }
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
    return std::make_unique<Block>(std::max(bytes, kBlockBytes), m_nBlockBytes);
}

void CLogQueue::ReturnBlock(std::unique_ptr<Block> block)
{
    // A block made for one long line is not worth keeping.
    if (block->capacity != kBlockBytes)
    {
        return;
    }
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
        {
            return;
        }
        extra = std::move(m_pool.back());
        m_pool.pop_back();
    }
}

void CLogQueue::Push(std::string_view text, std::int64_t msecs)
{
    Shard& shard = m_shards[ThreadShard()];
    {
        const std::unique_lock lock = LockBriefly(shard.mutex);
        if (!shard.open)
        {
            return;
        }
        const std::size_t needed = sizeof(RecordHeader) + text.size();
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
        // Numbered under the shard lock: the window collects a shard under the
        // same lock, so every number it has seen issued is in a shard it collects.
        const RecordHeader header{m_nNextSeq.fetch_add(1), msecs, text.size()};
        char* record = block->data + block->used;
        std::memcpy(record, &header, sizeof header);
        std::memcpy(record + sizeof header, text.data(), text.size());
        block->used += needed;
    }
    // Whoever finds the flag clear posts the wake-up. The window clears it only
    // when it finds nothing new, and then looks once more, so every line is
    // either taken in or woken for.
    if (m_bWakePending.load(std::memory_order_acquire) || m_bWakePending.exchange(true))
    {
        return;
    }
    if (!PostWindowMessage(m_hTarget.load(), m_nWakeMessage, 0, 0))
    {
        m_bWakePending.store(false);
    }
}

bool CLogQueue::Refill()
{
    // Read before any shard is collected: a line numbered below it was written
    // under its shard's lock before that lock is taken here.
    m_nComplete = m_nNextSeq.load();
    bool bAny = false;
    for (std::size_t i = 0; i < kShards; ++i)
    {
        BlockList& fresh = m_spare[i];
        {
            const std::unique_lock lock = LockBriefly(m_shards[i].mutex);
            m_shards[i].pending.swap(fresh);
        }
        Taken& taken = m_taken[i];
        if (taken.block == taken.blocks.size())
        {
            taken.blocks.clear();
            taken.block = 0;
            taken.pos = 0;
            taken.blocks.swap(fresh);
        }
        else
        {
            taken.blocks.insert(taken.blocks.end(), std::make_move_iterator(fresh.begin()),
                                std::make_move_iterator(fresh.end()));
            fresh.clear();
        }
        bAny = bAny || taken.block < taken.blocks.size();
    }
    return bAny;
}

bool CLogQueue::Peek(Taken& taken, RecordHeader& header, const char*& text)
{
    while (taken.block < taken.blocks.size() && taken.pos >= taken.blocks[taken.block]->used)
    {
        ReturnBlock(std::move(taken.blocks[taken.block]));
        ++taken.block;
        taken.pos = 0;
    }
    if (taken.block == taken.blocks.size())
    {
        return false;
    }
    const char* record = taken.blocks[taken.block]->data + taken.pos;
    std::memcpy(&header, record, sizeof header);
    text = record + sizeof header;
    return true;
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
        {
            m_bWakePending.store(true);
        }
        return result;
    };
    std::ptrdiff_t nBudget = kBytesPerClockCheck;
    for (;;)
    {
        // The shard holding the lowest number goes first, and keeps going while
        // its numbers stay below every other shard's next one.
        Taken* best = nullptr;
        std::uint64_t nBest = m_nComplete;
        std::uint64_t nLimit = m_nComplete;
        for (Taken& taken : m_taken)
        {
            RecordHeader header{};
            const char* text = nullptr;
            if (!Peek(taken, header, text) || header.seq >= nLimit)
            {
                continue;
            }
            if (header.seq < nBest)
            {
                nLimit = nBest;
                nBest = header.seq;
                best = &taken;
            }
            else
            {
                nLimit = header.seq;
            }
        }
        if (!best)
        {
            if (Refill())
            {
                continue;
            }
            // While lines keep coming the window looks again after a pause, so a
            // steady stream of lines posts no wake-ups at all.
            if (bTookAny)
            {
                TrimPool();
                return comingBack(DrainResult::CaughtUp);
            }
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
        RecordHeader header{};
        const char* text = nullptr;
        while (Peek(*best, header, text) && header.seq < nLimit)
        {
            try
            {
                store.Append({text, header.size}, header.msecs);
            }
            catch (const std::bad_alloc&)
            {
                // The line is lost, like one that could not be copied when posted.
            }
            bTookAny = true;
            best->pos += sizeof header + header.size;
            nBudget -= static_cast<std::ptrdiff_t>(header.size) + kRecordOverhead;
            if (nBudget <= 0)
            {
                if (std::chrono::steady_clock::now() >= deadline)
                {
                    return comingBack(DrainResult::LinesLeft);
                }
                nBudget = kBytesPerClockCheck;
            }
        }
    }
}
