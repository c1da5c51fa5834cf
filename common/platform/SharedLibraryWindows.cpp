#include "common/platform/SharedLibrary.h"

#include "common/pe/PeImage.h"
#include "common/platform/SystemError.h"
#include "common/platform/WideText.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include <windows.h>

const int kMissingLibraryError = ERROR_MOD_NOT_FOUND;

namespace
{

// The DLL directory before the first library loaded here set it, restored when the
// last one is released.
struct DllDirectory
{
    std::mutex lock;
    int loaded = 0;
    bool saved = false;
    std::wstring before;
};

DllDirectory& Directory()
{
    static DllDirectory directory;
    return directory;
}

void SaveAndSet(const std::wstring& folder)
{
    DllDirectory& d = Directory();
    std::lock_guard guard(d.lock);
    if (d.loaded == 0)
    {
        const DWORD size = GetDllDirectoryW(0, nullptr);
        std::vector<wchar_t> text(size + 1, L'\0');
        d.saved = size > 0 && GetDllDirectoryW(size + 1, text.data()) > 0;
        d.before = d.saved ? std::wstring(text.data()) : std::wstring();
    }
    ++d.loaded;
    SetDllDirectoryW(folder.c_str());
}

void Restore()
{
    DllDirectory& d = Directory();
    std::lock_guard guard(d.lock);
    if (d.loaded > 0 && --d.loaded == 0)
    {
        SetDllDirectoryW(d.saved ? d.before.c_str() : nullptr);
    }
}

// The file's imports, each looked for while the DLL directory is its folder.
std::optional<std::vector<LibraryDependency>> ImportsOf(const std::filesystem::path& file)
{
    const std::optional<PeImage> image = ReadPeImage(file, nullptr);
    if (!image)
    {
        return std::nullopt;
    }
    std::vector<LibraryDependency> dependencies;
    for (const std::string& name : image->importedLibraries)
    {
        HMODULE found =
            LoadLibraryExW(WideFromUtf8(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        dependencies.push_back({name, found != nullptr});
        if (found)
        {
            FreeLibrary(found);
        }
    }
    return dependencies;
}

// The first library that the file imports and that the loader cannot find; empty
// when all are found.
std::string FirstMissingImport(const std::filesystem::path& file)
{
    for (const LibraryDependency& dependency :
         ImportsOf(file).value_or(std::vector<LibraryDependency>{}))
    {
        if (!dependency.found)
        {
            return dependency.name;
        }
    }
    return {};
}

} // namespace

ModuleHandle LoadSharedLibrary(const std::string& path, int* errorCode,
                               std::string* missingDependency)
{
    // The full path, with the library's own folder searched first for the libraries
    // it needs in turn, as a server folder holds them beside it.
    std::error_code ignored;
    const std::filesystem::path full =
        std::filesystem::absolute(std::filesystem::path(WideFromUtf8(path)), ignored);
    SaveAndSet(full.parent_path().wstring());
    HMODULE module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module)
    {
        return reinterpret_cast<ModuleHandle>(module);
    }
    const DWORD error = GetLastError();
    if (errorCode)
    {
        *errorCode = static_cast<int>(error);
    }
    const std::string text = SystemErrorText(error, path);
    if (missingDependency && error == ERROR_MOD_NOT_FOUND &&
        std::filesystem::is_regular_file(full, ignored))
    {
        const std::string name = FirstMissingImport(full);
        *missingDependency = name.empty() ? text : name;
    }
    Restore();
    std::fprintf(stderr, "%s: %s\n", path.c_str(), text.c_str());
    return nullptr;
}

std::optional<std::vector<LibraryDependency>> FileDependencies(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path full =
        std::filesystem::absolute(std::filesystem::path(WideFromUtf8(path)), ignored);
    SaveAndSet(full.parent_path().wstring());
    std::optional<std::vector<LibraryDependency>> dependencies = ImportsOf(full);
    Restore();
    return dependencies;
}

void* ResolveFunction(ModuleHandle module, const char* name)
{
    if (!module || !name)
    {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void ReleaseSharedLibrary(ModuleHandle module)
{
    if (!module)
    {
        return;
    }
    FreeLibrary(static_cast<HMODULE>(module));
    Restore();
}

std::string MesLibraryPath(const std::string& serverFolder)
{
    return serverFolder + "\\Brenlow.dll";
}
