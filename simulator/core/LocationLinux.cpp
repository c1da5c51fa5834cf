#include "simulator/core/Location.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

std::string FolderOfAddress(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
    {
        return {};
    }
    std::error_code error;
    const auto path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : path.parent_path().string();
}

bool KeepModuleLoaded(const void*)
{
    return false;
}

std::string FolderOfExecutable()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.parent_path().string();
}
