#pragma once

#include "common/toolkit/WindowMessage.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class CLogLineStore;

// Carries log lines from any thread to the log window in one order. A poster
// copies its line into the pending blocks of its own shard, so posters rarely
// meet on a lock and never wait for the window. Each line takes a number from
// one counter while its shard is locked; the window merges the shards by that
// number and takes in only numbers below the counter as it read it before
// collecting the shards, so a line whose post happened before another's (same
// thread, or synchronised with it) always comes first.
// Only the first line after a quiet spell posts a wake-up message: while lines
// keep coming the window comes back by itself. Blocks go back to a pool once
// taken in; whenever the window has caught up, the pool keeps a few and frees
// the rest, so a burst's memory is given back even while lines trickle in.
class CLogQueue
{
public:
    static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
    // Free blocks kept once the window has caught up.
    static constexpr std::size_t kPoolKeptBlocks = 8;

    // `wakeMessage` is the message that tells the window lines are waiting.
    explicit CLogQueue(std::uint32_t wakeMessage);
    ~CLogQueue();
    CLogQueue(const CLogQueue&) = delete;
    CLogQueue& operator=(const CLogQueue&) = delete;

    // Accepts lines from now on and wakes `target` when they come.
    void Open(WindowHandle target);
    // Drops what is pending; lines posted from now on are dropped.
    void Close();

    // Any thread. `msecs` is the post time (milliseconds since the epoch).
    // Silently drops the line while closed or when memory runs out.
    void Push(std::string_view text, std::int64_t msecs);

    enum class DrainResult
    {
        LinesLeft, // the deadline came first: call again at once
        CaughtUp,  // lines came in: call again after a pause, no wake-up will come
        Idle,      // nothing came: the next line posts a wake-up
    };

    // Window thread: moves queued lines into `store` until `deadline`.
    DrainResult Drain(CLogLineStore& store, std::chrono::steady_clock::time_point deadline);

    // Bytes of all blocks that exist, queued or pooled; safe from any thread.
    std::size_t BlockBytes() const { return m_nBlockBytes.load(); }

private:
    static constexpr std::size_t kShards = 8;

    // Records back to back: a RecordHeader, then the bytes.
    struct RecordHeader
    {
        std::uint64_t seq;
        std::int64_t msecs;
        std::size_t size;
    };

    // Mapped straight from the system, so that freeing it gives the memory back
    // whatever the allocator would keep.
    class Block
    {
    public:
        Block(std::size_t bytes, std::atomic<std::size_t>& counter);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

        char* data;
        std::size_t capacity;
        std::size_t used = 0;

    private:
        std::atomic<std::size_t>& m_counter;
    };
    using BlockList = std::vector<std::unique_ptr<Block>>;

    struct alignas(64) Shard
    {
        std::mutex mutex;
        bool open = false;
        BlockList pending;
    };

    // Window thread only: the blocks taken from one shard and the read position;
    // blocks before `block` have gone back to the pool.
    struct Taken
    {
        BlockList blocks;
        std::size_t block = 0;
        std::size_t pos = 0;
    };

    std::unique_ptr<Block> TakeBlock(std::size_t bytes);
    void ReturnBlock(std::unique_ptr<Block> block);
    void TrimPool();
    bool Refill();
    // The next record of `taken`, if any; blocks read to the end go back to the pool.
    bool Peek(Taken& taken, RecordHeader& header, const char*& text);
    static std::size_t ThreadShard();

    std::array<Shard, kShards> m_shards;
    alignas(64) std::atomic<std::uint64_t> m_nNextSeq{0};
    alignas(64) std::atomic<bool> m_bWakePending{false};
    std::atomic<WindowHandle> m_hTarget{0};
    const std::uint32_t m_nWakeMessage;
    std::atomic<std::size_t> m_nBlockBytes{0};

    alignas(64) std::mutex m_poolMutex;
    BlockList m_pool;

    // Window thread only.
    std::array<Taken, kShards> m_taken;
    // Emptied lists, with their capacity, swapped in for a shard's pending list.
    std::array<BlockList, kShards> m_spare;
    // Every line numbered below this was in its shard when the shards were collected.
    std::uint64_t m_nComplete = 0;
};
