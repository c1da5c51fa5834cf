/*
 * Creates the FIFO with owner-only access; an existing path makes it fail.
 */
#include "tests/support/system/NamedPipe.h"

#include <sys/stat.h>

bool MakeNamedPipe(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}
