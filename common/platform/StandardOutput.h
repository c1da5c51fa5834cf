#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

// Keeps standard output for the program's own lines: returns a stream to it and
// sends what everything else prints there (a library's diagnostics) to standard
// error instead. Returns stdout, with nothing changed, when that cannot be done.
std::FILE* SetStandardOutputAside();

// Lets a window program's --help and --version reach the console it was started
// from: a Windows program with a window gets no console of its own, so where standard
// output goes nowhere it is sent to the starting console, if there is one. Elsewhere,
// and where it is redirected, nothing changes. Only for output before the program
// ends: a program attached to a console is ended when that console is closed.
void ShowOutputInStartingConsole();

// Writes `text` (UTF-8) to `stream` at once. A stream that goes to a Windows console
// takes it as text through the console's own call (the C runtime would write the
// bytes one by one in its own conversion, which garbles Chinese under Wine); pipes
// and files, and everything on Linux, get the bytes as they are.
void WriteText(std::FILE* stream, std::string_view text);

// While it exists, a console that standard output or standard error writes to shows
// the runners' UTF-8 lines as text. On Windows its output code page is UTF-8, the
// earlier one given back at the end (a Chinese console would read the bytes in code
// page 936); pipes and files get the same bytes either way, as on Linux, where a
// terminal takes them as they are and nothing is changed.
class CUtf8ConsoleOutput
{
public:
    CUtf8ConsoleOutput();
    ~CUtf8ConsoleOutput();
    CUtf8ConsoleOutput(const CUtf8ConsoleOutput&) = delete;
    CUtf8ConsoleOutput& operator=(const CUtf8ConsoleOutput&) = delete;

private:
    // What the system's half changed and gives back at the end; defined there.
    struct State;
    std::unique_ptr<State> m_state;
};
