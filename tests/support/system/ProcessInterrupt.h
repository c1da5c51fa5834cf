#pragma once

#include <QProcess>

// Ctrl-C for a runner started by a test: on Linux SIGINT; on Windows Ctrl-Break to
// the child's own process group (a child started in a group of its own takes no
// Ctrl-C), which needs a console the child shares with the test.
// Call MakeInterruptible before the start; InterruptProcess is false when the
// system did not send it, and the test then skips with kNoInterrupt.
void MakeInterruptible(QProcess& process);
bool InterruptProcess(qint64 pid);

inline constexpr const char* kNoInterrupt =
    "No Ctrl-C reaches another program from this test (it shares no console with it).";
