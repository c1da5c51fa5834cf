#include "common/platform/SharedLibrary.h"

#include <cerrno>
#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The loader does not always leave errno set when it cannot open the file, so a
// file that cannot be opened is asked why; one that opens is no usable library.
int OpenError(const std::string& path)
{
    if (path.find('/') == std::string::npos)
    {
        return ENOEXEC;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return errno != 0 ? errno : ENOEXEC;
    }
    close(fd);
    return ENOEXEC;
}

} // namespace

const int kMissingLibraryError = ENOENT;

ModuleHandle LoadSharedLibrary(const std::string& path, int* errorCode,
                               std::string* missingDependency)
{
    errno = 0;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const int error = errno;
    if (module)
    {
        return module;
    }
    const char* text = dlerror();
    if (errorCode)
    {
        *errorCode = error != 0 ? error : OpenError(path);
    }
    if (text)
    {
        std::fprintf(stderr, "%s\n", text);
    }
    // The loader names a library it cannot find first: "libX.so: cannot open shared
    // object file: ..."; a name other than the file's own is one it needs.
    struct stat status = {};
    if (missingDependency && text && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
    {
        const std::string sentence = text;
        const std::size_t colon = sentence.find(": cannot open shared object file");
        if (colon != std::string::npos && sentence.compare(0, colon, path) != 0)
        {
            *missingDependency = sentence.substr(0, colon);
        }
    }
    return nullptr;
}

std::optional<std::vector<LibraryDependency>> FileDependencies(const std::string&)
{
    return std::nullopt;
}

void* ResolveFunction(ModuleHandle module, const char* name)
{
    if (!module || !name)
    {
        return nullptr;
    }
    return dlsym(module, name);
}

void ReleaseSharedLibrary(ModuleHandle module)
{
    if (module)
    {
        dlclose(module);
    }
}

std::string MesLibraryPath(const std::string& serverFolder)
{
    return serverFolder + "/libBrenlow.so";
}
