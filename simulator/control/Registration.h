#pragma once

#include <windows.h>

// The stand-in's entries under HKEY_CLASSES_ROOT: its class (by the maker's class
// identifier) served in process by this library, and its programmatic name.
namespace standin
{

// SELFREG_E_CLASS, with nothing changed, while the class is served by another
// file, unless ORVANTA_CONTROL_REPLACE=1 is set in the environment.
HRESULT RegisterClassEntries();
// Removes what RegisterClassEntries wrote; SELFREG_E_CLASS, with nothing changed,
// while another file serves the class.
HRESULT UnregisterClassEntries();

} // namespace standin
