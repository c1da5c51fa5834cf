#pragma once

#include <string>

// Makes a named pipe (FIFO) at `path`, which nobody writes: reading it would wait
// for a writer. False where the file system has no such pipes (Windows).
bool MakeNamedPipe(const std::string& path);
