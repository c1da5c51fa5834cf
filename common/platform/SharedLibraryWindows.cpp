#include "common/platform/SharedLibrary.h"

#include "common/platform/SystemError.h"
#include "common/platform/WideText.h"

#include <cstdio>
#include <filesystem>

#include <windows.h>

const int kMissingLibraryError = ERROR_MOD_NOT_FOUND;

ModuleHandle LoadSharedLibrary(const std::string& path, int* errorCode)
{
    // The full path, with the library's own folder searched first for the libraries
    // it needs in turn, as a server folder holds them beside it.
    std::error_code ignored;
    const std::filesystem::path full =
        std::filesystem::absolute(std::filesystem::path(WideFromUtf8(path)), ignored);
    HMODULE module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module)
        return reinterpret_cast<ModuleHandle>(module);
    const DWORD error = GetLastError();
    if (errorCode)
        *errorCode = static_cast<int>(error);
    std::fprintf(stderr, "%s: %s\n", path.c_str(), SystemErrorText(error).c_str());
    return nullptr;
}

void* ResolveFunction(ModuleHandle module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void ReleaseSharedLibrary(ModuleHandle module)
{
    if (module)
        FreeLibrary(static_cast<HMODULE>(module));
}

std::string MesLibraryPath(const std::string& serverFolder)
{
    return serverFolder + "\\Brenlow.dll";
}
