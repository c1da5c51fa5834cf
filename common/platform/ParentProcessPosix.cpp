#include "common/platform/ParentProcess.h"

#include <unistd.h>

std::int64_t ParentProcessId()
{
    return getppid();
}
