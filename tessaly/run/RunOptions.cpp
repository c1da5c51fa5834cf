#include "tessaly/run/RunOptions.h"

#include "common/console/CommandLine.h"
#include "common/platform/ForeignCall.h"
#include "common/platform/SharedLibrary.h"
#include "common/toolkit/NativePath.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace
{

// A pair of opposite switches; the last one given wins, as on a check box.
std::optional<bool> Choice(const QCommandLineParser& parser, const QString& on, const QString& off)
{
    // The names come in the order given, repeats included, so the search runs from the end:
    // "--make --no-make" gives false, and a further "--make" gives true. With no options the index
    // starts at -1 and the loop is skipped.
    const QStringList given = parser.optionNames();
    for (qsizetype i = given.size() - 1; i >= 0; --i)
    {
        if (given[i] == on || given[i] == off)
        {
            return given[i] == on;
        }
    }
    return std::nullopt;
}

} // namespace

RunOptionsResult ParseRunOptions(const std::vector<std::string>& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption server("server", {}, "DIR");
    const QCommandLineOption emmc("emmc-answer", {}, "ANSWER");
    const QCommandLineOption timeout("timeout", {}, "S");
    const QCommandLineOption convention("convention", {}, "NAME");
    const QCommandLineOption probe("probe", {}, "FOLDER");
    parser.addOptions({server, emmc, timeout, convention, probe});
    AddSwitches(parser, {"make", "no-make", "load", "no-load", "run", "no-run", "callback",
                         "json-status", "programmer-info", "programmer-json", "save-report",
                         "timestamps", "json", "help", "version"});

    RunOptionsResult result;
    RunOptions& options = result.options;
    if (!ParseCommandLine(parser, "tessaly-run", arguments, result.strError, options.bHelp,
                          options.bVersion))
    {
        return result;
    }

    const QStringList positional = parser.positionalArguments();
    options.bJson = parser.isSet("json");
    if (parser.isSet(probe))
    {
        options.probeFolder = NativePath(parser.value(probe).toStdString());
        if (options.probeFolder->empty() || !positional.isEmpty())
        {
            result.strError = options.probeFolder->empty()
                                  ? "The server folder given with --probe is empty."
                                  : "--probe takes a server folder and no task file.";
        }
        return result;
    }
    if (positional.size() != 1)
    {
        result.strError = positional.isEmpty() ? "No task file given."
                                               : "Only one task file can be run at a time.";
        return result;
    }
    options.strTaskFile = NativePath(positional.front().toStdString());
    if (parser.isSet(server))
    {
        options.serverFolder = NativePath(parser.value(server).toStdString());
        if (options.serverFolder->empty())
        {
            result.strError = "The server folder given with --server is empty.";
            return result;
        }
    }
    if (parser.isSet(emmc))
    {
        const QString answer = parser.value(emmc);
        if (answer != "ok" && answer != "cancel")
        {
            result.strError =
                "--emmc-answer takes ok or cancel, not \"" + answer.toStdString() + "\".";
            return result;
        }
        options.emmcAnswer = answer == "ok";
    }
    if (parser.isSet(convention))
    {
        options.strConvention = parser.value(convention).toStdString();
        if (ConventionFromText(options.strConvention) == CallConvention::Unknown)
        {
            result.strError =
                "--convention takes cdecl or stdcall, not \"" + options.strConvention + "\".";
            return result;
        }
    }
    if (!ReadTimeoutSeconds(parser, timeout, options.nTimeoutS, result.strError))
    {
        return result;
    }
    options.make = Choice(parser, "make", "no-make");
    options.load = Choice(parser, "load", "no-load");
    options.run = Choice(parser, "run", "no-run");
    options.bCallback = parser.isSet("callback");
    options.bJsonStatus = parser.isSet("json-status");
    options.bProgrammerInfo = parser.isSet("programmer-info");
    options.bProgrammerJson = parser.isSet("programmer-json");
    options.bSaveReport = parser.isSet("save-report");
    options.bTimestamps = parser.isSet("timestamps");
    return result;
}

std::string RunUsageText()
{
    // The library's file name as this system's server folder holds it.
    const std::string library =
        QFileInfo(QString::fromStdString(MesLibraryPath("."))).fileName().toStdString();
    return R"(Usage: tessaly-run TASK [options]
       tessaly-run --probe FOLDER [--json]

Runs the one-click test of a Tessaly task file (.vzt): starts the server, makes,
loads and runs the project as chosen, and stops the server. Every log line goes to
standard output as it is posted; errors and prompts go to standard error.

Options:
  --server DIR          the server folder (holding )" +
           library + R"() instead of the task's
  --make, --no-make     make the project (default: yes, unless the task loads an
                        existing project)
  --load, --no-load     load the project (default: yes)
  --run, --no-run       run the production task (default: yes)
  --callback            take status and yield from the server's callback
  --json-status         read the status as JSON
  --programmer-info     get the programmer information before the run
  --programmer-json     read the programmer information as JSON
  --save-report         save the production report beside the project file
  --convention cdecl|stdcall
                        how the MES library's callback returns, as the settings key
                        LibraryConvention says (default: as the library shows)
  --emmc-answer ok|cancel
                        the chip is eMMC; answer its two prompts so
  --timeout S           stop the run after S seconds, as Ctrl-C does (default: no
                        limit)
  --timestamps          prefix every line with the local time
  --json                print one JSON object per line: time, source, text
  --probe FOLDER        only look at the MES library in the server folder FOLDER,
                        starting nothing on the server: which of its functions it
                        exports and how, its calling convention, its file and the
                        libraries it needs; exit code 1 when it departs from what the
                        program requires
  --help                show this text
  --version             show the version

Exit codes: 0 the sequence reached its end with every chosen step done; 1 a step
failed (a report that could not be saved too), the run was stopped (Ctrl-C) or its
time limit ran out; 2 bad arguments or a task file that cannot be read.
)";
}
