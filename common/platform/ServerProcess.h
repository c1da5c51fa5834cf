#pragma once

#include <cstdint>
#include <functional>

// The server program that the service control starts, as a child of this one.
// Linux only for now: the Windows build has no loopback control client yet.

// What the started child runs before it executes the server (the toolkit's child
// process modifier): the signal dispositions and mask reset, since exec keeps what
// this program blocks or ignores; a process group of its own, so that a kill reaches
// whatever a wrapper script started too; and its end with this program, also when
// this one is killed. The function is made in the parent, which it names.
std::function<void()> ServerChildSetup();

// Kills the process group that the server `pid` leads; its leader has not been
// waited for yet, so the group id cannot have been reused.
void KillProcessGroup(std::int64_t pid);
