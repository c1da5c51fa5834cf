// Measures what keeping one order across threads costs the log queue: the same
// flood (4 threads x 250,000 lines of 80 bytes, taken in meanwhile by the
// window's thread in 8 ms slices) through CLogQueue and through the two designs
// it was chosen against, in the same run:
//  - per-thread shards drained shard by shard, without numbers: the queue as it
//    was before lines were numbered (fast, but lines of different threads can
//    come out inverted);
//  - one queue under one lock that every poster takes.

#include "common/log/DlgLog.h"
#include "common/log/LogLineStore.h"
#include "common/log/LogQueue.h"
#include "tests/bench/LogFlood.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <string_view>
#include <thread>
#include <vector>

namespace
{

using namespace logflood;

// 262,144 bytes. With an 8-byte length and an 8-byte time, an 80-byte line takes 96 bytes, so a
// block holds 2,730 of them.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
// Time one Drain call may take. Only CLogQueue is given it; the two other designs ignore the
// deadline and move whatever is pending.
constexpr std::chrono::milliseconds kSlice{8};
constexpr std::chrono::milliseconds kPause{5};

// Lines as records in blocks of kBlockBytes: length, time, bytes.
struct Block
{
    Block() : data(std::make_unique<char[]>(kBlockBytes)) {}
    std::unique_ptr<char[]> data;
    std::size_t used = 0;

    // Stores the whole record or nothing: on false the block is unchanged and the caller opens
    // another.
    bool Append(std::string_view text, std::int64_t msecs)
    {
        const std::size_t size = text.size();
        // `used` never passes kBlockBytes, so the subtraction cannot wrap.
        if (kBlockBytes - used < sizeof size + sizeof msecs + size)
        {
            return false;
        }
        char* record = data.get() + used;
        // Records are packed without padding, so a length can start at an odd address: after a
        // 5-byte text the next record begins at 21. Hence memcpy here and in MoveInto instead of a
        // cast pointer.
        std::memcpy(record, &size, sizeof size);
        std::memcpy(record + sizeof size, &msecs, sizeof msecs);
        std::memcpy(record + sizeof size + sizeof msecs, text.data(), size);
        used += sizeof size + sizeof msecs + size;
        return true;
    }

    void MoveInto(CLogLineStore& store) const
    {
        for (std::size_t pos = 0; pos < used;)
        {
            std::size_t size = 0;
            std::int64_t msecs = 0;
            std::memcpy(&size, data.get() + pos, sizeof size);
            std::memcpy(&msecs, data.get() + pos + sizeof size, sizeof msecs);
            store.Append({data.get() + pos + sizeof size + sizeof msecs, size}, msecs);
            pos += sizeof size + sizeof msecs + size;
        }
    }
};
using BlockList = std::vector<std::unique_ptr<Block>>;

// A queue that posters append to under `mutex`, collected by a swap.
struct LockedBlocks
{
    void Push(std::string_view text, std::int64_t msecs)
    {
        const std::lock_guard lock(mutex);
        if (pending.empty() || !pending.back()->Append(text, msecs))
        {
            // The block's constructor zeroes all of its memory, so the post that opens a block
            // pays for that while holding the lock. Such posts belong to the slow tail of the
            // timings.
            pending.push_back(std::make_unique<Block>());
            pending.back()->Append(text, msecs);
        }
    }
    bool MoveInto(CLogLineStore& store)
    {
        BlockList taken;
        {
            // Posters are held up only for the swap; copying into the store happens after the lock
            // is released, when the taken blocks belong to this thread alone.
            const std::lock_guard lock(mutex);
            taken.swap(pending);
        }
        for (const auto& block : taken)
        {
            block->MoveInto(store);
        }
        return !taken.empty();
    }

    std::mutex mutex;
    BlockList pending;
};

// The queue before lines were numbered: one shard per thread, drained in turn.
class CUnorderedShards
{
public:
    void Push(std::string_view text, std::int64_t msecs)
    {
        static std::atomic<std::size_t> s_nNext{0};
        // A thread draws its number at its first post and keeps it for life. The four flood
        // threads get consecutive numbers and so four different shards; in Inversions each line
        // comes from a new thread and the shards are used in rotation.
        thread_local const std::size_t t_nShard = s_nNext.fetch_add(1) % m_shards.size();
        m_shards[t_nShard].Push(text, msecs);
    }
    void Drain(CLogLineStore& store, Clock::time_point)
    {
        for (LockedBlocks& shard : m_shards)
        {
            shard.MoveInto(store);
        }
    }

private:
    std::array<LockedBlocks, 8> m_shards;
};

// One queue that every poster locks.
class CSingleQueue
{
public:
    void Push(std::string_view text, std::int64_t msecs) { m_queue.Push(text, msecs); }
    void Drain(CLogLineStore& store, Clock::time_point) { m_queue.MoveInto(store); }

private:
    LockedBlocks m_queue;
};

// CLogQueue as the window drives it.
class COrderedQueue
{
public:
    // The handler does nothing, because the benchmark calls Drain itself instead of waiting for a
    // message.
    COrderedQueue() : m_target([](WindowMessage&) {}) { m_queue.Open(m_target.Handle()); }
    void Push(std::string_view text, std::int64_t msecs) { m_queue.Push(text, msecs); }
    void Drain(CLogLineStore& store, Clock::time_point deadline) { m_queue.Drain(store, deadline); }

private:
    // Declared before the queue, so it is destroyed after the queue that was opened on its handle.
    CMessageTarget m_target;
    CLogQueue m_queue{WM_ADDLOG};
};

struct Result
{
    double postMeanUs = 0;
    double postP999Us = 0;
    double intakeCpuNsPerLine = 0;
    double intakeMs = 0;
};

// The calling thread plays the window: it releases the posters together, drains until the store
// has every line, and joins them only then.
template <typename Queue> Result Measure()
{
    Queue queue;
    CLogLineStore store;
    // Sized in advance, one vector per thread, so that recording a sample neither allocates nor
    // locks.
    std::vector<std::vector<std::uint32_t>> samples(kThreads,
                                                    std::vector<std::uint32_t>(kLinesPerThread));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                char line[kLineBytes];
                std::memset(line, 'a' + t, sizeof line);
                ready.fetch_add(1);
                while (!go.load())
                {
                    std::this_thread::yield();
                }
                for (std::size_t i = 0; i < kLinesPerThread; ++i)
                {
                    // Writes ten characters and a terminator; the other 69 bytes keep their filler
                    // letter. All 80 bytes are posted, terminator included, and the formatting
                    // stays outside the timed part.
                    std::snprintf(line, sizeof line, "T%d %07zu", t, i);
                    const auto t0 = Clock::now();
                    queue.Push({line, kLineBytes}, static_cast<std::int64_t>(i));
                    samples[t][i] = static_cast<std::uint32_t>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0)
                            .count());
                }
                done.fetch_add(1);
            });
    }
    while (ready.load() < kThreads)
    {
        std::this_thread::yield();
    }
    const double cpuStart = ThreadCpuMs();
    const auto start = Clock::now();
    go.store(true);
    while (store.Count() < kTotalLines)
    {
        // Once the posters have finished, the loop drains what is left without sleeping. Before
        // that, a drain that brings nothing is followed by a pause, so the taker does not spin.
        const bool bPostersDone = done.load() == kThreads;
        const std::size_t before = store.Count();
        queue.Drain(store, Clock::now() + kSlice);
        if (store.Count() == before && !bPostersDone)
        {
            std::this_thread::sleep_for(kPause);
        }
    }
    Result result;
    result.intakeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Milliseconds to nanoseconds, over a million lines: 50 ms of CPU time make 50 ns per line.
    // Sleeping is not counted, drains that found nothing are.
    result.intakeCpuNsPerLine = (ThreadCpuMs() - cpuStart) * 1e6 / kTotalLines;
    for (std::thread& thread : threads)
    {
        thread.join();
    }

    std::vector<std::uint32_t> all;
    all.reserve(kTotalLines);
    for (const auto& mine : samples)
    {
        all.insert(all.end(), mine.begin(), mine.end());
    }
    result.postMeanUs = std::accumulate(all.begin(), all.end(), 0.0) / all.size() / 1000.0;
    // Of 1,000,000 samples this is index 999,000, with 999 samples after it. nth_element puts the
    // right value there without sorting the rest.
    const std::size_t k = all.size() * 999 / 1000;
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(k), all.end());
    result.postP999Us = all[k] / 1000.0;
    return result;
}

// The started-and-joined case, 2,000 times over: how often a line comes out
// before one that was posted before it.
template <typename Queue> std::size_t Inversions()
{
    Queue queue;
    CLogLineStore store;
    constexpr std::size_t kRounds = 2000;
    std::atomic<bool> stop{false};
    std::thread poster(
        [&]
        {
            for (std::size_t i = 0; i < kRounds; ++i)
            {
                // Each thread is joined before the next one starts, so line i is posted strictly
                // before line i + 1, and an order that differs in the store comes from the queue.
                std::thread([&, i] { queue.Push(std::to_string(i), 0); }).join();
            }
            stop.store(true);
        });
    // The poster being done is not enough, since lines may still be queued; the count has to be
    // reached too.
    while (!stop.load() || store.Count() < kRounds)
    {
        queue.Drain(store, Clock::now() + kSlice);
        std::this_thread::yield();
    }
    poster.join();
    std::size_t inversions = 0;
    for (std::size_t i = 1; i < store.Count(); ++i)
    {
        // Compares neighbours only, so it counts the places where the order steps back: 0 8 1 9 2
        // gives 2.
        if (std::stoul(std::string(store.Line(i))) < std::stoul(std::string(store.Line(i - 1))))
        {
            ++inversions;
        }
    }
    return inversions;
}

template <typename Queue> void Report(const char* name)
{
    const Result r = Measure<Queue>();
    const std::size_t inversions = Inversions<Queue>();
    std::printf("  %-34s %9.3f %9.3f %12.1f %10.1f %11zu\n", name, r.postMeanUs, r.postP999Us,
                r.intakeCpuNsPerLine, r.intakeMs, inversions);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("Ordering: %d threads x %zu lines of %zu bytes; %u hardware threads\n\n", kThreads,
                kLinesPerThread, kLineBytes, std::thread::hardware_concurrency());
    std::printf("  queue                              post mean  post p99.9  intake ns/line"
                "  intake ms  inversions\n");
    // The designs take turns within each round, so warm-up or drift on the machine shows as a
    // difference between the two rounds.
    for (int run = 0; run < 2; ++run)
    {
        Report<CUnorderedShards>("per-thread shards, no order");
        Report<COrderedQueue>("CLogQueue: shards merged by number");
        Report<CSingleQueue>("one queue, one lock");
    }
    std::printf("\n  post: microseconds per call; intake: CPU of the taking thread per line;\n"
                "  inversions: of 2,000 lines posted by threads started and joined in turn\n");
    return 0;
}
