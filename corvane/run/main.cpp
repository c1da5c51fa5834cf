// corvane-run --server PROGRAM --project FILE [options]: one job on a server's
// sites, without a window; corvane-run --probe [--json]: what the service control
// tells of itself on this machine.
#include "common/console/CommandLine.h"
#include "common/console/RunOutput.h"
#include "common/console/ToolkitMessages.h"
#include "common/platform/FileSizeSignal.h"
#include "common/platform/ProgramArguments.h"
#include "common/platform/StandardOutput.h"
#include "common/platform/StopRequests.h"
#include "corvane/app/ServerTraits.h"
#include "corvane/run/JobOptions.h"
#include "corvane/run/JobRunner.h"
#include "corvane/run/ProbeReport.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    const CUtf8ConsoleOutput console;
    WriteToolkitMessagesAsText();
    const JobOptionsResult parsed =
        ParseJobOptions(ProgramArguments(argc, argv), Server1Traits().nDefaultPort);
    const JobOptions& options = parsed.options;
    if (const std::optional<int> answered = AnswerCommandLine(
            "corvane-run", parsed.strError, options.bHelp, options.bVersion, JobUsageText()))
    {
        return *answered;
    }

    // Ctrl-C and a polite kill are taken by the waits only, not by the toolkit's
    // threads; the server is then stopped as usual, and a second one kills it. The
    // server itself starts without them blocked.
    CStopRequests stopRequests;

    // The control's own diagnostics are printed to standard output; they go to
    // standard error instead, so that standard output holds the run's lines only
    // (one JSON object each with --json).
    std::FILE* out = SetStandardOutputAside();

    QCoreApplication app(argc, argv);
    if (options.bProbe)
    {
        const ProbeReport report = ProbeServiceControl();
        WriteText(out, options.bJson ? ProbeJson(report) : ProbeText(report));
        return ProbeExitCode(report);
    }
    CRunOutput output(options.bTimestamps, options.bJson, out);
    CJobRunner runner(options, output);
    int stops = 0;
    return runner.Run(
        [&]
        {
            stops += stopRequests.TakePending();
            return stops;
        });
}
