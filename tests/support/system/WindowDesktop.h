#pragma once

#include <string>

// Runs `commandLine` (a program and its arguments) as a process on a desktop of its
// own on which windows can be made, also under Wine without a display: Wine's
// explorer makes the desktop with Wine's null display driver (windows exist, show
// and hide, but are drawn nowhere). A process of its own, because under Wine a
// process that once failed to make a window makes none on any desktop. The
// program's exit code, or -1 with `problem` saying why it could not run.
int RunOnWindowDesktop(std::wstring commandLine, std::string& problem);
