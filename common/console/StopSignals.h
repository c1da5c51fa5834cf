#pragma once

#include <csignal>

// Ctrl-C and a polite kill (SIGINT, SIGTERM) blocked in the calling thread and in
// every thread it starts later, so that a runner takes them with sigtimedwait at
// the points where it can stop. Call it before any thread starts.
sigset_t BlockStopSignals();
