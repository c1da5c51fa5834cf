#pragma once

#include "common/platform/WindowMessage.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class CLogLineStore;

// Carries log lines from any thread to the log window. A poster copies its line
// into the pending blocks of its own shard, so posters rarely meet on a lock and
// never wait for the window; each thread keeps one shard, which keeps the order
// of its lines. Only the first line after a quiet spell posts a wake-up message:
// while lines keep coming the window comes back by itself, so a flood costs one
// message, not one per line, and no poster pays for waking the window. Blocks go
// back to a pool once taken in, so a steady flow reuses memory it has touched.
class CLogQueue
{
public:
    // `wakeMessage` is the message that tells the window lines are waiting.
    explicit CLogQueue(std::uint32_t wakeMessage);
    ~CLogQueue();
    CLogQueue(const CLogQueue&) = delete;
    CLogQueue& operator=(const CLogQueue&) = delete;

    // Accepts lines from now on and wakes `target` when they come.
    void Open(WindowHandle target);
    // Drops what is pending; lines posted from now on are dropped.
    void Close();

    // Any thread. Silently drops the line while closed or when memory runs out.
    void Push(std::string_view text);

    enum class DrainResult
    {
        LinesLeft, // the deadline came first: call again at once
        CaughtUp,  // lines came in: call again after a pause, no wake-up will come
        Idle,      // nothing came: the next line posts a wake-up
    };

    // Window thread: moves queued lines into `store` until `deadline`.
    DrainResult Drain(CLogLineStore& store, std::chrono::steady_clock::time_point deadline);

private:
    static constexpr std::size_t kShards = 8;
    static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
    // Free blocks kept once the window has caught up; a flood's extra ones are freed.
    static constexpr std::size_t kPoolKeptBlocks = 8;

    // Records back to back: std::size_t length, then the bytes.
    struct Block
    {
        explicit Block(std::size_t bytes);
        std::unique_ptr<char[]> data;
        std::size_t capacity;
        std::size_t used = 0;
    };
    using BlockList = std::vector<std::unique_ptr<Block>>;

    struct alignas(64) Shard
    {
        std::mutex mutex;
        bool open = false;
        BlockList pending;
    };

    std::unique_ptr<Block> TakeBlock(std::size_t bytes);
    void ReturnBlock(std::unique_ptr<Block> block);
    void TrimPool();
    bool Refill();
    static std::size_t ThreadShard();

    std::array<Shard, kShards> m_shards;
    alignas(64) std::atomic<bool> m_bWakePending{false};
    std::atomic<WindowHandle> m_hTarget{0};
    const std::uint32_t m_nWakeMessage;

    alignas(64) std::mutex m_poolMutex;
    BlockList m_pool;

    // Window thread only: blocks taken from the shards and the read position.
    std::array<BlockList, kShards> m_taken;
    std::size_t m_nTakenShard = kShards;
    std::size_t m_nTakenBlock = 0;
    std::size_t m_nTakenPos = 0;
};
