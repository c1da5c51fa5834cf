#pragma once

#include <chrono>

// The stop requests of a program run from a terminal: Ctrl-C, and on Linux a polite
// kill (SIGINT, SIGTERM), on Windows Ctrl-Break and the closing of the console too.
// They are taken only by the waits below, at the points where the program can stop.
// One object per program, made in main before any thread starts: on Linux the
// signals are blocked in the calling thread and in every thread it starts later.
class CStopRequests
{
public:
    CStopRequests();
    ~CStopRequests();
    CStopRequests(const CStopRequests&) = delete;
    CStopRequests& operator=(const CStopRequests&) = delete;

    // Waits at most `timeout` for a stop request; true when one came, which is taken.
    bool Wait(std::chrono::milliseconds timeout);
    // Takes the requests that came since the last look, without waiting: how many.
    // Linux counts requests of one kind that came together as one.
    int TakePending();
};
