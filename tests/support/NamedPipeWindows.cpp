/*
 * Reports failure for every path, so no pipe is made.
 */
#include "tests/support/NamedPipe.h"

bool MakeNamedPipe(const std::string&)
{
    return false;
}
