#include "simulator/core/Location.h"

#include "simulator/core/WideText.h"

#include <filesystem>
#include <windows.h>

namespace
{

// The folder of a loaded module (null: the program), in UTF-8.
std::string FolderOfModule(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(module, path.data(), size);
        if (length == 0)
        {
            return {};
        }
        // A path that filled the buffer may have been cut short.
        if (length < size)
        {
            path.resize(length);
            break;
        }
        if (size >= 32768)
        {
            return {};
        }
        path.resize(path.size() * 2);
    }
    return FromUtf16(CP_UTF8, std::filesystem::path(path).parent_path().native())
        .value_or(std::string());
}

} // namespace

std::string FolderOfAddress(const void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
    {
        return {};
    }
    return FolderOfModule(module);
}

bool KeepModuleLoaded(const void* address)
{
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_PIN,
                              static_cast<LPCWSTR>(address), &module) != FALSE;
}

std::string FolderOfExecutable()
{
    return FolderOfModule(nullptr);
}
