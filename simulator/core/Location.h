#pragma once

#include <string>

// The folder of the shared object that holds the address (the library finds
// its scenario this way); empty when unknown.
std::string FolderOfAddress(const void* address);
// Keeps the module that holds the address loaded until the process ends, where its
// threads cannot be joined while it unloads: on Windows the unloading holds the
// loader's lock, which an ending thread waits for, and at the process's end the
// system has stopped every other thread first. True when the module stays loaded
// (Windows); false on Linux, where the library unloads whole, its threads joined.
bool KeepModuleLoaded(const void* address);
// The folder of the running program; empty when unknown.
std::string FolderOfExecutable();
