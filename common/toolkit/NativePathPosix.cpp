/*
 * Returns the path unchanged, since no separators need converting here.
 */
#include "common/toolkit/NativePath.h"

std::string NativePath(const std::string& path)
{
    return path;
}
