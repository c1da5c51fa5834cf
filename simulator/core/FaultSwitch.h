#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim
{

// The kinds of broken answer a front can be told to give.
enum class EMalformed
{
    None,
    NotJson,       // a text that is no JSON at all
    Truncated,     // the first half of the real answer
    FullBuffer,    // the whole buffer filled, no zero byte
    MissingMember, // a member the reader needs is left out
    WrongType,     // a member the reader needs has another type
};

// The name used in the scenario file ("NotJson", ...), or nullopt when unknown.
std::optional<EMalformed> MalformedFromName(std::string_view name);

// What the scenario asks of one operation; each front interprets it for its own
// operations (see simulator/README.md).
struct CFaultSwitch
{
    bool m_bFail = false;
    std::string m_strErrorText; // UTF-8; empty when not set
    EMalformed m_eMalformed = EMalformed::None;
    int m_nDelayMs = 0;
    bool m_bDropConnection = false;
    bool m_bExitMidJob = false;
};

} // namespace sim
