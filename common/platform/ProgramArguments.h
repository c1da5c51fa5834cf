#pragma once

#include <string>
#include <vector>

// The program's command-line arguments after its name, as UTF-8. On Windows they are
// read from the wide command line: `argv` holds them in the narrow code page, which
// turns a Chinese path into "?".
std::vector<std::string> ProgramArguments(int argc, char** argv);
