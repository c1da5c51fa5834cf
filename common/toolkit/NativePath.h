#pragma once

#include <string>

// A path (UTF-8) in the system's own form, as operators and the maker's libraries
// know it: on Windows with backslashes (the toolkit's pickers and a typed path may
// use forward slashes), elsewhere unchanged. Applied where a path comes in: a
// picker's choice, a field read, a settings or task file read, a command line.
std::string NativePath(const std::string& path);
