#pragma once

#include <optional>
#include <string>
#include <vector>

// Loading a shared library by path and resolving its functions by name.
using ModuleHandle = void*;

// Opens the library at a file-system path. On failure returns null, stores the
// system's error code in *errorCode when given, and writes the loader's own text to
// standard error. On Linux the code is an errno (ENOENT for a file that is not
// there; ENOEXEC for a file that is no loadable library), on Windows the loader's
// GetLastError().
// While a library is loaded its own folder is the folder searched for the libraries
// it loads in turn, also by bare name at run time (on Windows the DLL directory, set
// back when the last library loaded so is released). When the file is there but a
// library it needs cannot be found, *missingDependency (when given) is that library's
// name, or the loader's own sentence where the name cannot be told.
ModuleHandle LoadSharedLibrary(const std::string& path, int* errorCode,
                               std::string* missingDependency = nullptr);

// The code LoadSharedLibrary gives for a library file that is not there: ENOENT on
// Linux, ERROR_MOD_NOT_FOUND (126) on Windows.
extern const int kMissingLibraryError;

// A library that a library file imports, and whether the loader finds it when the
// file's folder is searched first.
struct LibraryDependency
{
    std::string name;
    bool found;
};

// The libraries that the file at `path` imports; nullopt where the platform cannot
// tell without loading it (Linux) or the file is no library of the platform's.
std::optional<std::vector<LibraryDependency>> FileDependencies(const std::string& path);

// The address of an exported name, or null when the module is null or lacks it.
void* ResolveFunction(ModuleHandle module, const char* name);

// Releases a module opened by LoadSharedLibrary; null is ignored.
void ReleaseSharedLibrary(ModuleHandle module);

// The MES library's file in a server folder: "libBrenlow.so" on Linux,
// "Brenlow.dll" on Windows, joined to the folder by the system's separator.
std::string MesLibraryPath(const std::string& serverFolder);
