#pragma once

// Lets a write beyond the file size limit (ulimit -f) fail with EFBIG, as on a full
// disk, instead of ending the process with SIGXFSZ. Every program calls it first
// thing in main.
void IgnoreFileSizeSignal();
