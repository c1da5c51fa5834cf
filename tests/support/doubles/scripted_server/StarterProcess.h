#pragma once

#include <QtGlobal>

// The process id of the program that was started as this scripted server's
// starter: this process where the starter became it (POSIX exec), its parent where
// the starter runs it as a child (a command script's interpreter on Windows). The
// scripted server is only ever run from its starter.
qint64 StarterProcessId();
