#pragma once

#include <QString>

#include <optional>
#include <vector>

// The processes a test started, found by their program's file and ended outright.
// The ids of the running processes whose program is `program`'s file; one that has
// ended (a zombie not yet reaped) is left out.
std::vector<qint64> ProcessesOf(const QString& program);
// True once no process runs from `program`'s file; false after five seconds.
bool NoProcessLeft(const QString& program);
// Ends the process without letting it clean up, as SIGKILL does; false when the
// system did not end it.
bool KillProcess(qint64 pid);
// Whether the process runs with no signal blocked or ignored, as a freshly started
// program does; nullopt where the system has no signal masks (Windows), and a test
// of them then skips with kNoSignalMasks.
std::optional<bool> StartsWithFreshSignals(qint64 pid);

inline constexpr const char* kNoSignalMasks =
    "This system has no signal masks for a started program to inherit.";
