#pragma once

#include "corvane/control/probe/ControlFacts.h"

#include <string>

namespace probe
{

// Reads what the control class `strClassId` ("{...}") tells of itself on this
// machine: its registration, its licensing and, from one object made in process on
// this thread (as Corvane makes it), the interfaces it gives and its type
// information. It calls none of the object's methods, so no server is started.
// Where the platform has no COM, the facts say so and nothing else.
ControlFacts ProbeControl(const std::string& strClassId);

} // namespace probe
