#pragma once

#include <string>

// Loading a shared library by path and resolving its functions by name.
using ModuleHandle = void*;

// Opens the library at a file-system path. On failure returns null, stores the
// system's error code in *errorCode when given (errno, such as ENOENT for a file
// that is not there; ENOEXEC for a file that is no loadable library), and writes
// the loader's own text to standard error.
ModuleHandle LoadSharedLibrary(const std::string& path, int* errorCode);

// The address of an exported name, or null when the module is null or lacks it.
void* ResolveFunction(ModuleHandle module, const char* name);

// Releases a module opened by LoadSharedLibrary; null is ignored.
void ReleaseSharedLibrary(ModuleHandle module);
