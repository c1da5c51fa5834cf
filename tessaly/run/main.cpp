// tessaly-run TASK [options]: the one-click test of a task file, without a window.
#include "common/console/CommandLine.h"
#include "common/console/RunOutput.h"
#include "common/console/ToolkitMessages.h"
#include "common/platform/FileSizeSignal.h"
#include "common/platform/ProgramArguments.h"
#include "common/platform/StandardOutput.h"
#include "common/platform/StopRequests.h"
#include "tessaly/mes/LibraryProbe.h"
#include "tessaly/run/ProbeOutput.h"
#include "tessaly/run/RunOptions.h"
#include "tessaly/run/TaskRunner.h"

#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// How often the wait for the end of the command looks whether it has ended.
constexpr std::chrono::milliseconds kWaitSlice{50};

// How long a step may go on past the time limit before the server is stopped under it.
constexpr std::chrono::seconds kPastLimitGrace{1};

} // namespace

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    const CUtf8ConsoleOutput console;
    WriteToolkitMessagesAsText();
    const RunOptionsResult parsed = ParseRunOptions(ProgramArguments(argc, argv));
    const RunOptions& options = parsed.options;
    if (const std::optional<int> answered = AnswerCommandLine(
            "tessaly-run", parsed.strError, options.bHelp, options.bVersion, RunUsageText()))
    {
        return *answered;
    }

    if (options.probeFolder)
    {
        const LibraryProbeReport report = ProbeLibrary(*options.probeFolder);
        const std::string text = options.bJson ? ProbeJson(report) : ProbeText(report);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return report.mismatches.empty() ? 0 : kRunFailed;
    }

    // Ctrl-C and a polite kill are taken here only, not by the threads started below.
    CStopRequests stopRequests;

    CRunOutput output(options.bTimestamps, options.bJson);
    CTaskRunner runner(options, output);
    if (const std::optional<int> early = runner.Start())
    {
        return *early;
    }
    const QDeadlineTimer deadline = options.nTimeoutS > 0
                                        ? QDeadlineTimer(std::chrono::seconds(options.nTimeoutS))
                                        : QDeadlineTimer(QDeadlineTimer::Forever);
    while (runner.IsRunning())
    {
        const bool stopRequested = stopRequests.Wait(kWaitSlice);
        if (stopRequested || deadline.hasExpired())
        {
            if (!stopRequested)
            {
                output.RunnerLine("The time limit of " + std::to_string(options.nTimeoutS) +
                                  " s ran out.");
            }
            // A step that waits for the server does not look at the stop request,
            // so a second Ctrl-C ends the program without waiting for it, and so does
            // the time limit once its grace is over, with the server stopped first.
            const QDeadlineTimer grace(stopRequested ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                     : QDeadlineTimer(kPastLimitGrace));
            runner.Stop(
                [&]
                {
                    if (stopRequests.TakePending() > 0)
                    {
                        output.RunnerLine("Stopped again: ending without waiting for the "
                                          "one-click test.");
                        std::_Exit(kRunFailed);
                    }
                    if (grace.hasExpired())
                    {
                        output.RunnerLine("The one-click test did not end within 1 s of the "
                                          "time limit: ending without waiting for it.");
                        runner.StopServer();
                        std::_Exit(kRunFailed);
                    }
                });
            break;
        }
    }
    return runner.Result();
}
