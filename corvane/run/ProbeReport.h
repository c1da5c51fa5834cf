#pragma once

#include "corvane/control/probe/ContractCheck.h"
#include "corvane/control/probe/ControlFacts.h"

#include <string>
#include <vector>

// What `corvane-run --probe` prints about the service control class: the
// comparison with what Corvane calls (mismatches first), then every fact the class
// told, as lines for a reader or as one JSON document to send back.
struct ProbeReport
{
    probe::ControlFacts facts;
    std::vector<probe::Finding> findings;
};

// Probes the maker's class on this machine.
ProbeReport ProbeServiceControl();

// Lines ending with "\n".
std::string ProbeText(const ProbeReport& report);
// One JSON document, ending with "\n".
std::string ProbeJson(const ProbeReport& report);

// 0 nothing the class tells differs from what Corvane calls, 1 something does, 3 the
// class is not registered or no object could be made, 4 this platform has no
// service control to probe.
int ProbeExitCode(const ProbeReport& report);
