#pragma once

#include <string>

namespace sim
{

// The folder of the shared object that holds the address (the library finds
// its scenario this way); empty when unknown.
std::string FolderOfAddress(const void* address);
// The folder of the running program; empty when unknown.
std::string FolderOfExecutable();

} // namespace sim
