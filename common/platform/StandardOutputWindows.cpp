#include "common/platform/StandardOutput.h"

#include <io.h>

std::FILE* SetStandardOutputAside()
{
    const int outFd = _dup(_fileno(stdout));
    if (outFd < 0)
        return stdout;
    std::FILE* stream = _fdopen(outFd, "w");
    if (!stream)
    {
        _close(outFd);
        return stdout;
    }
    std::fflush(stdout);
    _dup2(_fileno(stderr), _fileno(stdout));
    return stream;
}
