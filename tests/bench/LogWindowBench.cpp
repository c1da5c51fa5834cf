// Measures the log window under a flood of lines: the cost of one PostLogLine
// call, how responsive the user-interface thread stays meanwhile, and what a
// million lines cost in memory and per added line, each next to a baseline
// measured in the same run.

#include "common/log/DlgLog.h"
#include "common/log/LogFile.h"
#include "common/log/LogLineStore.h"
#include "common/log/LogListView.h"
#include "common/log/LogSearch.h"
#include "tests/bench/LogFlood.h"
#include "tests/common/log/LogTestTemplates.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{

using namespace logflood;

constexpr int kAddedLines = 200;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Reads the second field of statm, the resident size in pages: 1,000 pages of 4,096 bytes give
// 4,096,000. If the file cannot be read the result is 0.
std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double PerLine(std::size_t before, std::size_t after, std::size_t lines)
{
    // Converted before subtracting, so that memory that shrank gives a negative figure instead of
    // wrapping around. Growth of 100,000,000 bytes over 1,000,000 lines gives 100.
    return (static_cast<double>(after) - static_cast<double>(before)) / static_cast<double>(lines);
}

// Line `index` of thread `thread`: exactly kLineBytes, numbered so that order
// can be checked afterwards.
void FormatLine(char (&buffer)[kLineBytes + 1], int thread, std::size_t index)
{
    std::snprintf(buffer, sizeof buffer, "T%d %07zu ", thread, index);
    // The prefix is 11 characters long as long as the thread has one digit and the index at most
    // seven, so the filler starts right behind it and overwrites the terminator. The letters shift
    // with the index: at index 0, position 11 holds 'l'; at index 1, 'm'.
    for (std::size_t i = 11; i < kLineBytes; ++i)
    {
        buffer[i] = static_cast<char>('a' + (index + i) % 26);
    }
    buffer[kLineBytes] = '\0';
}

struct Stats
{
    double mean = 0, p50 = 0, p99 = 0, p999 = 0, max = 0; // microseconds
};

// Takes its own vector because picking percentiles reorders it; callers move theirs in. No samples
// give all zeros.
Stats Summarise(std::vector<std::uint32_t> ns)
{
    Stats stats;
    if (ns.empty())
    {
        return stats;
    }
    const double sum = std::accumulate(ns.begin(), ns.end(), 0.0);
    stats.mean = sum / static_cast<double>(ns.size()) / 1000.0;
    const auto at = [&](double q)
    {
        // For q = 0.99 and 1,000,000 samples this is 989,999. Each call partitions the vector
        // again, which does no harm to the next one, as no result depends on the order left
        // behind.
        const auto k = static_cast<std::size_t>(q * static_cast<double>(ns.size() - 1));
        std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(k), ns.end());
        return ns[k] / 1000.0;
    };
    stats.p50 = at(0.5);
    stats.p99 = at(0.99);
    stats.p999 = at(0.999);
    stats.max = *std::max_element(ns.begin(), ns.end()) / 1000.0;
    return stats;
}

void PrintStats(const char* name, const Stats& s)
{
    std::printf("  %-46s %8.3f %8.3f %8.3f %8.3f %10.1f\n", name, s.mean, s.p50, s.p99, s.p999,
                s.max);
}

struct FloodSamples
{
    // Grouped by thread, so the position in the vector says nothing about when a call was made
    // across threads.
    std::vector<std::uint32_t> ns; // one per call
    Clock::time_point lastDone;    // when the last poster finished
};

// Runs `post` kLinesPerThread times on each of kThreads threads, timing every
// call into preallocated samples. The threads count themselves in `ready` and
// start together once `go` is set.
template <typename Post>
FloodSamples TimedFlood(Post post, std::atomic<int>& ready, const std::atomic<bool>& go)
{
    // One vector per thread, so the threads write their samples without sharing a lock.
    std::vector<std::vector<std::uint32_t>> samples(kThreads,
                                                    std::vector<std::uint32_t>(kLinesPerThread));
    std::vector<Clock::time_point> done(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<std::uint32_t>& mine = samples[static_cast<std::size_t>(t)];
                char line[kLineBytes + 1];
                ready.fetch_add(1);
                // Pairs with the release store of `go`, so whatever the starting thread wrote
                // before it is visible here.
                while (!go.load(std::memory_order_acquire))
                {
                    std::this_thread::yield();
                }
                for (std::size_t i = 0; i < kLinesPerThread; ++i)
                {
                    FormatLine(line, t, i);
                    const std::string_view text(line, kLineBytes);
                    // The line is formatted before the clock is read, so a sample covers the post
                    // alone.
                    const auto t0 = Clock::now();
                    post(text);
                    const auto t1 = Clock::now();
                    // 32 bits of nanoseconds hold about 4.29 seconds for one call, and halve the
                    // memory of a million samples compared with 64 bits.
                    mine[i] = static_cast<std::uint32_t>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
                }
                done[static_cast<std::size_t>(t)] = Clock::now();
            });
    }
    // Blocks until the last poster is done. Callers therefore run this function on a thread of its
    // own and keep theirs free to set `go` or to process events.
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    FloodSamples result;
    result.lastDone = *std::max_element(done.begin(), done.end());
    result.ns.reserve(kTotalLines);
    for (const auto& mine : samples)
    {
        result.ns.insert(result.ns.end(), mine.begin(), mine.end());
    }
    return result;
}

Stats BaselinePosting()
{
    std::mutex mutex;
    std::vector<std::string> lines;
    // Room for every line in advance, so no sample contains the vector growing.
    lines.reserve(kTotalLines);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    FloodSamples samples;
    // TimedFlood returns only after `go` was set, and this thread sets it; called directly, it
    // would wait for ever.
    std::thread runner(
        [&]
        {
            samples = TimedFlood(
                [&](std::string_view text)
                {
                    // The copy is made before locking, so its allocation counts towards the sample
                    // but does not hold up the other posters.
                    std::string copy(text);
                    const std::lock_guard lock(mutex);
                    lines.push_back(std::move(copy));
                },
                ready, go);
        });
    while (ready.load() < kThreads)
    {
        std::this_thread::yield();
    }
    go.store(true, std::memory_order_release);
    runner.join();
    // Frees the line texts and then hands free heap pages back to the system, so that the resident
    // sizes read later are less distorted by this baseline.
    lines = {};
    malloc_trim(0);
    return Summarise(std::move(samples.ns));
}

// Waits, processing events, until `condition` holds or ten seconds passed.
template <typename Condition> bool WaitUntil(Condition condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Polls without sleeping, and tests the condition before the clock, so one that already holds
    // returns true at once, without processing events.
    while (!condition())
    {
        if (Clock::now() > deadline)
        {
            return false;
        }
        QCoreApplication::processEvents();
    }
    return true;
}

// Paints text once with the window's font, as any running program has long
// done, so that loading fonts does not count against the flood.
void WarmUpPainting()
{
    CDlgLog log(TessalyLogTestTemplate());
    log.Create();
    log.ShowWindow(true);
    if (!QTest::qWaitForWindowExposed(log.Window()))
    {
        std::printf("warning: the warm-up window was not exposed\n");
    }
    for (int i = 0; i < 50; ++i)
    {
        PostLogLine(&log, "warm-up line " + std::to_string(i));
    }
    // The lines have to be in the list before it is painted, or no text would be drawn. A timeout
    // is not reported; the painting goes ahead with whatever is there.
    WaitUntil([&] { return log.LineCount() == 50; });
    // Renders the list into a picture that is thrown away; only the side effect of having painted
    // text is wanted.
    log.List()->grab();
}

struct FloodResult
{
    Stats posting;
    // How long the user-interface thread went without getting round to its 5 ms timer.
    double longestGapMs = 0;
    double intakeLinesPerSecond = 0;
    double postingMs = 0;
    double intakeMs = 0;
    int ticks = 0;
    // True when all lines arrived unaltered and each thread's lines are in the order it posted
    // them.
    bool complete = false;
};

// Three roles run at once: the posters, a runner thread that waits for them, and this thread,
// which runs the event loop and so takes the lines in. Both timers fire on this thread, which is
// why the times they write need no lock.
FloodResult Flood(CDlgLog& log)
{
    FloodResult result;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> postersDone{false};
    Clock::time_point start;
    Clock::time_point allIn;
    Clock::time_point lastTick;
    Clock::duration longestGap{};

    QEventLoop loop;
    // Looks for the last line every millisecond, to time the intake closely.
    QTimer arrival;
    arrival.setTimerType(Qt::PreciseTimer);
    arrival.setInterval(1);
    QObject::connect(&arrival, &QTimer::timeout,
                     [&]
                     {
                         // A default time point stands for "not seen yet", so only the first
                         // timeout that finds all lines sets the time. The intake is thus known to
                         // about a millisecond, later if this thread is busy.
                         if (go.load() && log.LineCount() == kTotalLines &&
                             allIn == Clock::time_point{})
                         {
                             allIn = Clock::now();
                         }
                     });
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout,
                     [&]
                     {
                         const auto now = Clock::now();
                         if (!go.load())
                         {
                             if (ready.load() < kThreads)
                             {
                                 return;
                             }
                             // The clock starts at the first tick that finds every poster waiting,
                             // just before they are released, so neither starting the threads nor
                             // the ticks before that count as a gap.
                             start = now;
                             lastTick = now;
                             go.store(true, std::memory_order_release);
                             return;
                         }
                         // An undisturbed run gives about 5 ms; if taking lines in holds the
                         // thread for 30 ms, the gap is at least about that long.
                         longestGap = std::max(longestGap, now - lastTick);
                         lastTick = now;
                         ++result.ticks;
                         // Both are needed: the posters can be finished with lines still queued,
                         // and the runner may not have recorded the end yet when the last line is
                         // in.
                         if (postersDone.load() && log.LineCount() == kTotalLines)
                         {
                             loop.quit();
                         }
                     });
    FloodSamples samples;
    std::thread runner(
        [&]
        {
            samples =
                TimedFlood([&](std::string_view text) { PostLogLine(&log, text); }, ready, go);
            postersDone.store(true);
        });
    tick.start();
    arrival.start();
    // Ends the loop after a minute should lines never arrive; the count checked below then reports
    // the run as incomplete.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // `samples` is written by the runner, so it may be read only after this join.
    runner.join();

    // Only the vector is moved out; lastDone is still read below.
    result.posting = Summarise(std::move(samples.ns));
    result.longestGapMs = Milliseconds(longestGap);
    result.postingMs = Milliseconds(samples.lastDone - start);
    result.intakeMs = Milliseconds(allIn - start);
    // All lines in after 500 ms make 2,000,000 lines per second.
    result.intakeLinesPerSecond = static_cast<double>(kTotalLines) / (result.intakeMs / 1000.0);

    result.complete = log.LineCount() == kTotalLines;
    // The next index expected from each thread. Threads may interleave in any way, but the lines
    // of one thread must come as 0, 1, 2 and so on, so a lost, repeated or swapped line fails the
    // comparison.
    std::vector<std::size_t> next(kThreads, 0);
    char expected[kLineBytes + 1];
    for (std::size_t i = 0; result.complete && i < log.LineCount(); ++i)
    {
        const std::string_view line = log.List()->Store().Line(i);
        // The thread is the digit after the 'T', as in "T2 0000005", which works while there are
        // at most ten threads. A line too short to have one gives -1 and ends the check.
        const int thread = line.size() > 1 ? line[1] - '0' : -1;
        if (thread < 0 || thread >= kThreads)
        {
            result.complete = false;
            break;
        }
        FormatLine(expected, thread, next[static_cast<std::size_t>(thread)]++);
        result.complete = line == std::string_view(expected, kLineBytes);
    }
    return result;
}

struct PassCost
{
    double meanMs = 0; // user-interface time per added line
    double maxMs = 0;  // longest single event-loop pass
};

// Adds one line at a time through `add`, runs the event loop (waiting for
// events, not spinning) until `arrived` says it is in, then one pass more for
// what it left to do (painting). Counts CPU time of this thread.
template <typename Add, typename Arrived>
PassCost OneMoreLine(int repeats, Add add, Arrived arrived)
{
    double total = 0;
    double longest = 0;
    // Runs a step, adds its CPU time to the total and returns it. Time spent blocked waiting for
    // events costs no CPU and so hardly counts.
    const auto timed = [&](auto step)
    {
        const double start = ThreadCpuMs();
        step();
        const double ms = ThreadCpuMs() - start;
        total += ms;
        return ms;
    };
    for (int r = 0; r < repeats; ++r)
    {
        // The cost of adding goes into the total but not into the longest pass, which covers
        // event-loop passes only.
        timed([&] { add(r); });
        // A widget that adds the line at once never enters this loop; its layout and painting then
        // fall into the pass after it.
        while (!arrived())
        {
            longest = std::max(
                longest,
                timed([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }));
        }
        longest = std::max(longest, timed([] { QCoreApplication::processEvents(); }));
    }
    // The mean is per added line and takes in all of its passes, so it can be larger than the
    // longest single pass. `repeats` must not be 0.
    return {total / repeats, longest};
}

struct WidgetBaseline
{
    double bytesPerLine = 0; // by resident memory
    double fillMs = 0;       // adding every line and the first layout
    PassCost pass;
};

// A stock QListWidget fed one addItem per line, the same lines, at the same size.
WidgetBaseline ListWidgetBaseline(QSize size, bool uniformItemSizes, int repeats)
{
    WidgetBaseline result;
    malloc_trim(0);
    // Read before the widget exists, so the figure per line includes the widget itself, spread
    // over a million lines.
    const std::size_t rssBefore = ResidentBytes();
    QListWidget widget;
    widget.setUniformItemSizes(uniformItemSizes);
    widget.resize(size);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
    {
        std::printf("warning: the list widget was not exposed\n");
    }
    const auto fillStart = Clock::now();
    for (std::size_t i = 0; i < kTotalLines; ++i)
    {
        char line[kLineBytes + 1];
        FormatLine(line, static_cast<int>(i % kThreads), i / kThreads);
        widget.addItem(QString::fromUtf8(line, kLineBytes));
    }
    // Layout and painting are left for the event loop, so this pass belongs to the fill time.
    QCoreApplication::processEvents();
    result.fillMs = Milliseconds(Clock::now() - fillStart);
    result.bytesPerLine = PerLine(rssBefore, ResidentBytes(), kTotalLines);
    int target = 0;
    result.pass = OneMoreLine(
        repeats,
        [&](int r)
        {
            // Set before the item is added, so the arrival test compares with the count this very
            // line brings about.
            target = widget.count() + 1;
            widget.addItem(QStringLiteral("one more line %1").arg(r));
        },
        [&] { return widget.count() == target; });
    return result;
}

// Lines in the scripts a search may be given, cycling through Chinese,
// Cyrillic, Greek and German, each numbered.
void FillMixedLines(CLogLineStore& store, std::size_t count)
{
    const char* const texts[] = {
        "站点%zu 烧录完成，校验通过，用时 %zu 毫秒",
        "Станция %zu: программирование завершено, проверка %zu пройдена",
        "Σταθμός %zu: ο προγραμματισμός ολοκληρώθηκε, έλεγχος %zu επιτυχής",
        "Station %zu: Programmierung für Größe %zu abgeschlossen, Prüfung bestanden",
    };
    char line[256];
    for (std::size_t i = 0; i < count; ++i)
    {
        // Every text takes the same two numbers in the same order, a station from 0 to 7 and the
        // line's own number: i = 9 picks the Russian text with station 1 and number 9. The buffer
        // counts bytes, and most of these letters take two or three in UTF-8.
        std::snprintf(line, sizeof line, texts[i % std::size(texts)], i % 8, i);
        store.Append(line, 0);
    }
}

// Times a search through every line of `store` for texts that are nowhere in
// it (every line looked at) and one in its last line, each the best of three.
void TimeSearches(const CLogLineStore& store, const char* what)
{
    // The store must hold at least one line, or Count() - 1 would wrap around. The view points
    // into the store; the search text made from it is a copy.
    const std::string_view lastLine = store.Line(store.Count() - 1);
    const QString last =
        QString::fromUtf8(lastLine.data(), static_cast<qsizetype>(lastLine.size()));
    struct SearchCase
    {
        const char* name;
        QString text;
    };
    const SearchCase searches[] = {
        {"no match, ASCII", QStringLiteral("NO SUCH TEXT")},
        {"no match, Chinese", QStringLiteral("烧录失败")},
        {"no match, German", QStringLiteral("Ärger")},
        {"no match, Greek", QStringLiteral("Σφάλμα")},
        {"no match, Cyrillic", QStringLiteral("Ошибка")},
        {"no match, with a k (three spellings)", QStringLiteral("kein")},
        {"the last line", last},
    };
    std::printf("Find through %zu %s     ms   (target <= 100)\n", store.Count(), what);
    // The best of three, since other work on the machine only ever adds time.
    for (const SearchCase& c : searches)
    {
        // Built outside the clock, so the times cover Find alone and not the preparation of the
        // search text.
        const CLogSearch search(c.text);
        double best = 0;
        std::optional<std::size_t> row;
        for (int r = 0; r < 3; ++r)
        {
            const auto start = Clock::now();
            row = search.Find(store, 0, true);
            const double ms = Milliseconds(Clock::now() - start);
            best = r == 0 ? ms : std::min(best, ms);
        }
        std::printf("    %-40s %10.1f   %s\n", c.name, best, row ? "found" : "not found");
    }
    std::printf("\n");
}

struct BurstMemory
{
    double queuedMb = 0;  // resident beyond the store with the burst still queued
    double trickleMb = 0; // the same once the window caught up, lines still trickling in
};

// Posts a burst of 2,000,000 lines from one thread, then one line every 2 ms
// while the window takes them in, and looks at what stays resident beyond the
// lines themselves.
BurstMemory BurstThenTrickle()
{
    constexpr std::size_t kBurst = 2000000;
    malloc_trim(0);
    const std::size_t rssBefore = ResidentBytes();
    CDlgLog log(TessalyLogTestTemplate());
    log.Create();
    const CLogLineStore& store = log.List()->Store();
    char line[kLineBytes + 1];
    // No events are processed between these posts, so the window gets no turn and the burst piles
    // up.
    for (std::size_t i = 0; i < kBurst; ++i)
    {
        FormatLine(line, 0, i);
        PostLogLine(&log, std::string_view(line, kLineBytes));
    }
    const auto beyondStore = [&]
    {
        // Resident growth since the start less what the store says it uses, in units of 1,000,000
        // bytes. Worked out in doubles because the difference can fall below zero.
        return (static_cast<double>(ResidentBytes()) - static_cast<double>(rssBefore) -
                static_cast<double>(store.MemoryBytes())) /
               1e6;
    };
    BurstMemory result;
    result.queuedMb = beyondStore();
    std::size_t posted = kBurst;
    auto nextTrickle = Clock::now();
    const auto until = [&](auto condition)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!condition() && Clock::now() < deadline)
        {
            if (Clock::now() >= nextTrickle)
            {
                PostLogLine(&log, "trickle");
                ++posted;
                // Moves on from the planned time and not from now, so the rate holds on average:
                // after a pass of 10 ms the next five passes post one line each to catch up.
                nextTrickle += std::chrono::milliseconds(2);
            }
            QCoreApplication::processEvents();
        }
    };
    // One line may still be on its way. As new lines keep coming, waiting for exact equality could
    // miss its moment again and again; 2,000,004 stored of 2,000,005 posted is enough.
    until([&] { return store.Count() + 1 >= posted; });
    // Keeps the trickle going for another 200 ms, about 100 lines, so that the reading shows the
    // steady state and not the moment of catching up.
    const auto settled = Clock::now() + std::chrono::milliseconds(200);
    until([&] { return Clock::now() >= settled; });
    result.trickleMb = beyondStore();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this has to come first. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Flushes at each line, so results show up as they are measured even when the output goes to a
    // file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf("Log window: %d threads x %zu lines of %zu bytes; %u hardware threads\n\n",
                kThreads, kLinesPerThread, kLineBytes, std::thread::hardware_concurrency());

    // The baseline and the warm-up come before the resident size is read, so their memory and the
    // loaded fonts do not count as growth caused by the flood.
    const Stats baseline = BaselinePosting();
    WarmUpPainting();

    malloc_trim(0);
    const std::size_t rssBefore = ResidentBytes();
    CDlgLog log(TessalyLogTestTemplate());
    log.Create();
    log.ShowWindow(true);
    if (!QTest::qWaitForWindowExposed(log.Window()))
    {
        std::printf("warning: the log window was not exposed\n");
    }
    const FloodResult flood = Flood(log);
    // Lets work left over from the flood finish before the memory is read.
    QCoreApplication::processEvents();
    const std::size_t rssAfter = ResidentBytes();
    // A reference into the window's list, so `log` has to outlive every use of it below.
    const CLogLineStore& store = log.List()->Store();

    std::printf("Posting, microseconds per call                     mean      p50      p99"
                "    p99.9        max\n");
    PrintStats("baseline: copy, push into mutex-guarded vector", baseline);
    PrintStats("PostLogLine", flood.posting);
    std::printf("  target: mean <= 1, p99.9 <= 10\n\n");

    std::printf("Responsiveness during the flood\n");
    std::printf("  posting took %.1f ms; every line in after %.1f ms; %d ticks\n", flood.postingMs,
                flood.intakeMs, flood.ticks);
    std::printf("  longest gap between two 5 ms ticks  %10.1f ms       (target <= 50)\n",
                flood.longestGapMs);
    std::printf("  intake                              %10.0f lines/s  (target >= 1000000)\n",
                flood.intakeLinesPerSecond);
    std::printf("  every line there, each thread's order kept: %s\n\n",
                flood.complete ? "yes" : "NO");

    std::size_t target = 0;
    const auto addLine = [&](int r)
    {
        // The line only reaches the store when the event loop runs, so right after posting the
        // count is still one short of this target.
        target = store.Count() + 1;
        PostLogLine(&log, "one more line " + std::to_string(r));
    };
    const auto arrived = [&] { return store.Count() == target; };
    const PassCost atTop = OneMoreLine(kAddedLines, addLine, arrived);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // Delivered straight to the list, so it works without the keyboard focus. The pass after it
    // paints the new position, which would otherwise be charged to the first line added at the
    // bottom.
    QCoreApplication::sendEvent(log.List(), &end);
    QCoreApplication::processEvents();
    const PassCost atBottom = OneMoreLine(kAddedLines, addLine, arrived);
    // Kept so that the list widgets compared further down are shown at the same size. The window
    // is then hidden, so painting it no longer takes time on this thread.
    const QSize size = log.Window()->size();
    log.ShowWindow(false);
    QCoreApplication::processEvents();

    // By now the store also holds the 400 lines added one by one, so the division uses its own
    // count and not kTotalLines.
    const double perLine =
        static_cast<double>(store.MemoryBytes()) / static_cast<double>(store.Count());
    const double textPerLine =
        static_cast<double>(store.TextBytes()) / static_cast<double>(store.Count());
    std::printf("Scale at %zu lines\n", store.Count());
    std::printf("  store: %.1f bytes per line for %.1f of text, %.1f beyond it (target <= 32)\n",
                perLine, textPerLine, perLine - textPerLine);
    std::printf("  resident memory grown over the flood: %.1f bytes per line\n",
                PerLine(rssBefore, rssAfter, kTotalLines));
    std::printf("  one more line, user-interface CPU time       ms per line   longest pass ms\n");
    std::printf("    log window, view at the top                %12.3f %16.3f\n", atTop.meanMs,
                atTop.maxMs);
    std::printf("    log window, view at the bottom             %12.3f %16.3f\n", atBottom.meanMs,
                atBottom.maxMs);
    std::printf("  target: at most 2 ms per pass\n\n");

    {
        const auto start = Clock::now();
        // Has to be the first search built in the program: the table is made once, and a later
        // search would find it ready and show next to no time.
        const CLogSearch first(QStringLiteral("x"));
        std::printf("The first search builds its table of case spellings: %.1f ms\n\n",
                    Milliseconds(Clock::now() - start));
    }
    TimeSearches(store, "ASCII lines");
    {
        // Lives only in this block, so the second store of a million lines is gone before the
        // burst's memory is measured.
        CLogLineStore mixed;
        FillMixedLines(mixed, store.Count());
        TimeSearches(mixed, "mixed-script lines");
    }

    {
        // Removes the directory and the saved file at the end of the block. The clock starts after
        // it is created, so only the saving is timed.
        QTemporaryDir dir;
        QString error;
        const auto start = Clock::now();
        const bool saved = SaveLogFile(store, dir.filePath(QStringLiteral("bench.log")), error);
        std::printf("Saving %zu lines with their times: %.1f ms (%s)\n\n", store.Count(),
                    Milliseconds(Clock::now() - start),
                    saved ? "saved" : error.toUtf8().constData());
    }

    const BurstMemory burst = BurstThenTrickle();
    std::printf("A burst of 2,000,000 lines, then one line every 2 ms\n");
    std::printf("  resident beyond the stored lines, burst queued         %8.1f MB\n",
                burst.queuedMb);
    std::printf("  the same after catching up, lines still trickling in   %8.1f MB\n\n",
                burst.trickleMb);

    // Without uniform sizes the widget has to ask its items for their sizes when it lays them out,
    // which gets dearer with every line; that case is averaged over 3 added lines instead of 20.
    const WidgetBaseline uniform = ListWidgetBaseline(size, true, 20);
    const WidgetBaseline stock = ListWidgetBaseline(size, false, 3);
    std::printf("Baseline QListWidget, one addItem per line     bytes/line   fill s   "
                " ms per line   longest pass ms\n");
    std::printf("    stock                                      %10.1f %8.1f %14.3f %16.3f\n",
                stock.bytesPerLine, stock.fillMs / 1000.0, stock.pass.meanMs, stock.pass.maxMs);
    std::printf("    uniform item sizes                         %10.1f %8.1f %14.3f %16.3f\n",
                uniform.bytesPerLine, uniform.fillMs / 1000.0, uniform.pass.meanMs,
                uniform.pass.maxMs);
    // Only missing, damaged or reordered lines make the run fail. A missed time or memory target
    // shows in the printed figures and leaves the exit code alone.
    return flood.complete ? EXIT_SUCCESS : EXIT_FAILURE;
}
