#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The command line of corvane-run: one server, its project, the sites to connect
// and the function every site runs.
struct JobOptions
{
    std::string strServer;  // the server program
    std::string strProject; // the project file the server loads
    std::uint32_t nPort = 0;
    bool bDemo = false;
    std::string strSites; // "A|B|": each "|" ends an alias; empty connects every site
    std::string strFunction = "Program";
    int nTimeoutS = 300; // for the whole run
    bool bTimestamps = false;
    bool bJson = false;
    bool bProbe = false; // report on the service control instead of running a job
    bool bHelp = false;
    bool bVersion = false;
};

struct JobOptionsResult
{
    JobOptions options;
    std::string strError; // empty when the arguments were understood
};

// Reads the arguments after the program name; the port defaults to `nDefaultPort`.
JobOptionsResult ParseJobOptions(const std::vector<std::string>& arguments,
                                 std::uint32_t nDefaultPort);

// The text of --help.
std::string JobUsageText();
