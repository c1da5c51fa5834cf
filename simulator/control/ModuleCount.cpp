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

} // namespace standin
