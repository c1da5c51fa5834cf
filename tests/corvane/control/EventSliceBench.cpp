// Measures how long a 5 ms timer is held up while events queued behind a call's
// return reach the sink: prints the longest gap between its ticks for a few
// flood sizes.
//   bench_corvane_event_slices [EVENTS...]

#include "corvane/control/Vxsvc.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kTickMs = 5;

// The longest gap between ticks, in ms, while `count` queued events are handed on;
// -1 when the run failed.
qint64 LongestGap(std::size_t count)
{
    const std::string sent = "sent flood " + std::to_string(count);
    const CServerScript script("on Command Go\n event Hold 00\n return 0\n flood " +
                               std::to_string(count) + " Output\n");
    CVxsvc svc;
    CVxsvcDriver driver(svc);
    // The record of events must not grow under the measurement.
    driver.m_events.reserve(count + 1);
    if (driver.Start(script.Program(), CServerScript::FreePort()) != 0)
    {
        return -1;
    }
    // Holds the call until every event is here, so that all are queued at once.
    driver.m_onEvent = [&](const CVxsvcDriver::Event& event)
    {
        const QDeadlineTimer deadline(60000);
        while (event.name == "Hold" && !script.HasLogLine(sent) && !deadline.hasExpired())
        {
            QThread::yieldCurrentThread();
        }
    };
    if (driver.Command("Go", nullptr, nullptr) != 0)
    {
        return -1;
    }
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    tick.start(kTickMs);
    const QDeadlineTimer deadline(120000);
    while (driver.m_events.size() < count + 1 && !deadline.hasExpired())
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return driver.m_events.size() == count + 1 ? longest : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i)
    {
        counts.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
    }
    if (counts.empty())
    {
        counts = {100000, 400000};
    }
    for (const std::size_t count : counts)
    {
        std::printf("%zu events behind a return: longest gap of a %d ms timer %lld ms\n", count,
                    kTickMs, static_cast<long long>(LongestGap(count)));
    }
    return 0;
}
