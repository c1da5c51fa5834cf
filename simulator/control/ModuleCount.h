#pragma once

#include <windows.h>

#include <string>

// What decides whether the stand-in's library may be unloaded: its live objects
// and the locks its class factory holds, and the library's own handle.
namespace standin
{

void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);
bool ModuleInUse();

void SetModuleHandle(HMODULE module);
HMODULE ModuleHandle();
// The library's own file; empty when the system does not tell.
std::wstring ModulePath();

} // namespace standin
