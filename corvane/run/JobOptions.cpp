/*
 * Turns the arguments of corvane-run into a JobOptions, or into the text of the first error found.
 * The checks run in a fixed order and each failure returns at once: parsing, stray arguments, the
 * rules of --probe, the required paths, then the single values. JobUsageText describes the same
 * options by hand, so the two have to change together.
 */
#include "corvane/run/JobOptions.h"

#include "common/console/CommandLine.h"
#include "common/toolkit/NativePath.h"

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

// After an error the options may be filled in part, so a caller has to look at strError before
// using them. The default port is taken as given; the range check covers the one from --port.
JobOptionsResult ParseJobOptions(const std::vector<std::string>& arguments,
                                 std::uint32_t nDefaultPort)
{
    QCommandLineParser parser;
    // The value name in third place is what makes an option take a value. The descriptions stay
    // empty because the help text comes from JobUsageText.
    const QCommandLineOption server("server", {}, "PROGRAM");
    const QCommandLineOption project("project", {}, "FILE");
    const QCommandLineOption port("port", {}, "N");
    const QCommandLineOption sites("sites", {}, "ALIASES");
    const QCommandLineOption function("function", {}, "NAME");
    const QCommandLineOption timeout("timeout", {}, "S");
    parser.addOptions({server, project, port, sites, function, timeout});
    AddSwitches(parser, {"demo", "timestamps", "json", "probe", "help", "version"});

    JobOptionsResult result;
    JobOptions& options = result.options;
    // Set before parsing, so it stands whenever --port is not given.
    options.nPort = nDefaultPort;
    // On false the result goes back as the call left it, before the required options are checked.
    if (!ParseCommandLine(parser, "corvane-run", arguments, result.strError, options.bHelp,
                          options.bVersion))
    {
        return result;
    }
    // Catches a value that was split by a space: in `--sites A B` the B is left over and reported
    // here.
    if (!parser.positionalArguments().isEmpty())
    {
        result.strError =
            "Unexpected argument \"" + parser.positionalArguments().front().toStdString() + "\".";
        return result;
    }
    // Read before the probe branch, as it applies to a probe and to a job.
    options.bJson = parser.isSet("json");
    if (parser.isSet("probe"))
    {
        // The probe touches no server: a job's options would be ignored unseen.
        for (const QString& name : parser.optionNames())
        {
            // The names come in the order of the command line, so the first one that does not fit
            // is reported: `--probe --port 5 --demo` names --port.
            if (name != "probe" && name != "json")
            {
                result.strError =
                    "--probe takes no other option than --json, not --" + name.toStdString() + ".";
                return result;
            }
        }
        options.bProbe = true;
        return result;
    }
    // The parser gives an empty text both for an option left out and for one given as "". One
    // check for each path covers both cases, as long as NativePath keeps an empty text empty.
    options.strServer = NativePath(parser.value(server).toStdString());
    options.strProject = NativePath(parser.value(project).toStdString());
    if (options.strServer.empty())
    {
        result.strError = "No server program given: use --server PROGRAM.";
        return result;
    }
    if (options.strProject.empty())
    {
        result.strError = "No project file given: use --project FILE.";
        return result;
    }
    // Asks whether the option was given, not whether its value is empty, so that `--port ""` is an
    // error instead of the default port.
    if (parser.isSet(port))
    {
        const std::optional<unsigned long> value = WholeNumber(parser.value(port), 1, 65535);
        if (!value)
        {
            result.strError = "--port takes a port number from 1 to 65535, not \"" +
                              parser.value(port).toStdString() + "\".";
            return result;
        }
        options.nPort = static_cast<std::uint32_t>(*value);
    }
    // nTimeoutS goes in with its default of 300 seconds.
    if (!ReadTimeoutSeconds(parser, timeout, options.nTimeoutS, result.strError))
    {
        return result;
    }
    if (parser.isSet(function))
    {
        options.strFunction = parser.value(function).toStdString();
        // An empty name is refused here; only leaving the option out keeps "Program".
        if (options.strFunction.empty())
        {
            result.strError = "The function given with --function is empty.";
            return result;
        }
    }
    // Empty when the option is missing, which connects every site; `--sites ""` means the same.
    options.strSites = parser.value(sites).toStdString();
    // Each alias of the list ends with "|"; a last one given without it is an alias
    // all the same, never a list that leaves every site to be connected.
    if (!options.strSites.empty() && options.strSites.back() != '|')
    {
        options.strSites += '|';
    }
    options.bDemo = parser.isSet("demo");
    options.bTimestamps = parser.isSet("timestamps");
    return result;
}

std::string JobUsageText()
{
    // The defaults appear here as plain text: 60000, Program and 300 do not follow a change of the
    // caller's port or of JobOptions. In this raw string line breaks and spaces are printed as
    // typed, and a closing parenthesis directly followed by a double quote would end it.
    return R"(Usage: corvane-run --server PROGRAM --project FILE [options]
       corvane-run --probe [--json]

Runs one job on a Corvane server: starts the server program, connects its sites,
loads the project, initialises the sites, runs the function on every connected
site with DoJob and stops the server. The server's log lines and the job results
go to standard output as they come; errors and messages go to standard error.
With --probe it starts nothing: it reports how the service control is registered
and licensed on this machine and compares its type information with what Corvane
calls, mismatches first.

Options:
  --server PROGRAM      the server program
  --project FILE        the project file (.vzp) to load
  --port N              the server's port (default 60000)
  --demo                start the server in demo mode
  --sites "A|B|"        the sites to connect, each alias ended by "|" (a last
                        alias without it counts too: "A|B" is "A|B|"; default:
                        every site the server finds)
  --function NAME       the function each site runs (default Program)
  --timeout S           end the run after S seconds (default 300)
  --timestamps          prefix every line with the local time
  --json                print one JSON object per line: time, source, text;
                        with --probe, the report as one JSON document
  --probe               report on the service control (Windows), start nothing
  --help                show this text
  --version             show the version

Exit codes: 0 every connected site reported a job result of 0; 1 a step failed,
a site's job failed, the server ended, the time ran out or the run was stopped
(Ctrl-C); 2 bad arguments. With --probe: 0 nothing the control tells differs
from what Corvane calls, 1 something does, 2 bad arguments, 3 the control's class
is not registered or no object of it could be made, 4 this platform has no
service control (Linux).
)";
}
