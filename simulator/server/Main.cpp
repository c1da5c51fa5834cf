/*
 * Brings the server up in a fixed order: parent watch, command line, the scenario's "StartServer"
 * switch, then the Qt application and the listening socket. Exit code 2 stands for a bad command
 * line, 1 for a start that failed or was told to fail, and 0 for a parent that had already ended.
 * Once listening, the event loop decides the exit code.
 */
#include "simulator/core/Location.h"
#include "simulator/core/Scenario.h"
#include "simulator/server/ParentWatch.h"
#include "simulator/server/ServerOptions.h"
#include "simulator/server/SimServer.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

// orvanta-sim --port P --demo D: the simulated programming server that the
// service control starts and talks to over loopback.
int main(int argc, char** argv)
{
    // The server must not outlive whoever started it.
    const CParentWatch parent;
    if (!parent.ParentAlive())
    {
        return 0;
    }

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = CServerOptions::Parse(args, &error);
    if (!options)
    {
        std::fprintf(stderr, "orvanta-sim: %s\n", error.c_str());
        return 2;
    }

    const std::string folder =
        options->m_strScenarioDir.empty() ? FolderOfExecutable() : options->m_strScenarioDir;
    const std::string scenarioPath = CScenario::PathIn(folder);
    const CScenario scenario = CScenario::FromFile(scenarioPath, options->m_nPort);

    // Applied before the socket exists, so during the delay a connecting client finds no listener
    // of this process.
    if (const CFaultSwitch* fault = scenario.Fault("StartServer"))
    {
        if (fault->m_nDelayMs > 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->m_nDelayMs));
        }
        // An error text alone fails the start, even without m_bFail.
        if (fault->m_bFail || !fault->m_strErrorText.empty())
        {
            std::fprintf(stderr, "orvanta-sim: %s\n",
                         fault->m_strErrorText.empty() ? "The server was told not to start."
                                                       : fault->m_strErrorText.c_str());
            return 1;
        }
    }

    QCoreApplication app(argc, argv);
    CSimServer server(*options, scenarioPath, parent);
    if (!server.Listen(&error))
    {
        std::fprintf(stderr, "orvanta-sim: %s\n", error.c_str());
        return 1;
    }
    return app.exec();
}
