#pragma once

#include "simulator/core/FaultSwitch.h"

#include <string>

// Spoils a reply or event payload the way the scenario asks, so that a client's
// handling of broken answers can be tried. For a binary payload: NotJson gives
// bytes that are no payload at all, Truncated the first half, FullBuffer the
// bytes with every zero byte replaced (texts lose their end), MissingMember the
// payload without its last four bytes, WrongType the first four bytes replaced
// by a count far beyond the bytes that follow. JSON texts are spoilt as JSON
// where the kind asks for it (see the "StatusChange" builder).
class CMalformer
{
public:
    static std::string Apply(EMalformed kind, const std::string& payload);
};
