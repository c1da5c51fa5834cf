/*
 * Creates nothing and reports false, so callers can detect the lack.
 */
#include "tests/support/system/NamedPipe.h"

bool MakeNamedPipe(const std::string&)
{
    return false;
}
