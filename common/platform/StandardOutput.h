#pragma once

#include <cstdio>

// Keeps standard output for the program's own lines: returns a stream to it and
// sends what everything else prints there (a library's diagnostics) to standard
// error instead. Returns stdout, with nothing changed, when that cannot be done.
std::FILE* SetStandardOutputAside();
