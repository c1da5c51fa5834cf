#pragma once

#include <string>

// Full path of the running program's executable; empty when it cannot be read.
std::string ProgramFilePath();

// The executable's path up to, not including, its last path separator; empty when
// the path has none.
std::string ProgramFolder();
