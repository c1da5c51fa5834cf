#include "common/platform/FileSizeSignal.h"

// Windows has no file size signal: a write beyond what the disk takes only fails.
void IgnoreFileSizeSignal() {}
