#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of orvanta-sim:
//   --port P               loopback port to listen on (required, 1..65535)
//   --demo D               1 for demo sites without programmers, 0 otherwise
//   --accept-timeout-ms T  end when no client connected within T ms (default 30000)
//   --scenario-dir F       read orvanta-sim.json from folder F instead of the
//                          program's own folder
struct CServerOptions
{
    int m_nPort = 0;
    bool m_bDemo = false;
    int m_nAcceptTimeoutMs = 30000;
    std::string m_strScenarioDir;

    // nullopt with a sentence for the operator in *error on a bad command line.
    static std::optional<CServerOptions> Parse(const std::vector<std::string>& args,
                                               std::string* error);
};
