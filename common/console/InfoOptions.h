#pragma once

#include <optional>

// --help and --version of a program with a window: printed to standard output
// before any window or application object exists. Other arguments are left to
// the program.
struct ProgramInfo
{
    const char* pszName;    // as the program is called, "corvane"
    const char* pszVersion; // "1.6.0"
    const char* pszAbout;   // one paragraph: what the program does
};

// The exit code when the arguments hold --help or --version, which are then
// printed; nothing otherwise.
std::optional<int> PrintInfoOptions(int argc, char** argv, const ProgramInfo& info);
