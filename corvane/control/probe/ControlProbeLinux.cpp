#include "corvane/control/probe/ControlProbe.h"

namespace probe
{

// Corvane drives the server program itself here (the loopback client): there is no
// control class to read.
ControlFacts ProbeControl(const std::string& strClassId)
{
    ControlFacts facts;
    facts.strClassId = strClassId;
    facts.bPlatformHasCom = false;
    return facts;
}

} // namespace probe
