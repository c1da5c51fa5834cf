#pragma once

#include "corvane/control/probe/ControlFacts.h"

#include <string>
#include <vector>

// What a probed control's description says against what Corvane calls: the
// dispatch ids 1 to 6 with their kinds, parameter and result types, the event
// ServiceEvent with its four parameters, and the connection Corvane would make
// for it.
namespace probe
{

enum class FindingStatus
{
    Mismatch, // Corvane's call or event would not fit
    Unknown,  // the control does not tell
    Match,
};

struct Finding
{
    FindingStatus status = FindingStatus::Unknown;
    std::string strSubject; // the member ("Command") or the aspect ("type information")
    std::string strText;    // one sentence
};

// The findings, mismatches first, then what is unknown, then the matches; each
// group in the contract's order. Nothing for a control that could not be made.
std::vector<Finding> CompareWithContract(const ControlFacts& facts);

// "method Command(BSTR, VARIANT, VARIANT*) -> long", "property put Port(unsigned long)".
std::string MemberSignature(const Member& member);

// "mismatch", "unknown", "match".
const char* StatusName(FindingStatus status);

} // namespace probe
