#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of tessaly-run: the task file and the choices that the main
// dialog's check boxes make.
struct RunOptions
{
    std::string strTaskFile;
    // Set: only look at the MES library in this server folder (--probe), no task.
    std::optional<std::string> probeFolder;
    std::optional<std::string> serverFolder; // replaces the task's server folder
    // "cdecl" or "stdcall": the MES library's callback returns so (the settings'
    // LibraryConvention); empty: as the library shows.
    std::string strConvention;
    // Unset: as the dialog starts, all three steps chosen, making left out when
    // the task loads an existing project.
    std::optional<bool> make;
    std::optional<bool> load;
    std::optional<bool> run;
    bool bCallback = false;
    bool bJsonStatus = false;
    bool bProgrammerInfo = false;
    bool bProgrammerJson = false;
    bool bSaveReport = false;
    // Set: the chip is eMMC and its prompts get this answer (true: OK).
    std::optional<bool> emmcAnswer;
    // Seconds the run may take before it is stopped; 0: no limit, as in the dialog.
    int nTimeoutS = 0;
    bool bTimestamps = false;
    bool bJson = false;
    bool bHelp = false;
    bool bVersion = false;
};

struct RunOptionsResult
{
    RunOptions options;
    std::string strError; // empty when the arguments were understood
};

// Reads the arguments after the program name.
RunOptionsResult ParseRunOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string RunUsageText();
