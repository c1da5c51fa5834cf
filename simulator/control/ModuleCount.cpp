#include "simulator/control/ModuleCount.h"

#include <atomic>

namespace standin
{
namespace
{

std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};
HMODULE g_module = nullptr;

} // namespace

void ObjectCreated()
{
    ++g_objects;
}

void ObjectDestroyed()
{
    --g_objects;
}

void LockModule(bool lock)
{
    lock ? ++g_locks : --g_locks;
}

bool ModuleInUse()
{
    return g_objects > 0 || g_locks > 0;
}

void SetModuleHandle(HMODULE module)
{
    g_module = module;
}

HMODULE ModuleHandle()
{
    return g_module;
}

std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    while (true)
    {
        const DWORD length =
            GetModuleFileNameW(ModuleHandle(), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
        {
            return {};
        }
        if (length < path.size())
        {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace standin
