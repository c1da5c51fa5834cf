#pragma once

#include "corvane/control/probe/ControlFacts.h"

#include <oaidl.h>

#include <string>

// Type information read into the probe's facts, types written as IDL writes them.
namespace probe
{

// "{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}".
std::string GuidText(REFGUID guid);

// An interface's members as dispatch calls them; a dual interface through its
// dispatch side. IUnknown's and IDispatch's own members are left out.
InterfaceFacts ReadInterface(ITypeInfo* info);

// The class's default interface and default event interface from its coclass
// description, into the facts' dispatch and events where those are still unset.
void ReadClass(ITypeInfo* coclass, ControlFacts& facts);

} // namespace probe
