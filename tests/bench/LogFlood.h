#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>

// The flood both log benchmarks post: 4 threads, 250,000 lines of 80 bytes each.
namespace logflood
{

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;
constexpr std::size_t kLinesPerThread = 250000;
constexpr std::size_t kTotalLines = kThreads * kLinesPerThread;
constexpr std::size_t kLineBytes = 80;

// CPU time of the calling thread: what it spends, not what it waits.
inline double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace logflood
