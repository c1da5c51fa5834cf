#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Where the switch applies: only these calls of the operation (counted from
    // 1), only this site; empty means every call, every site.
    std::vector<int> m_onCalls;
    std::string m_strAlias;

    // When the events that complete the operation are sent.
    int m_nCompleteAfterMs = 0;
    bool m_bCompleteBeforeReturn = false;
    bool m_bCompleteDuringNextCall = false;

    // Values the tester chooses instead of the computed ones.
    std::optional<std::uint64_t> m_nChecksum;
    std::optional<int> m_nSocketCount;
    std::optional<std::int64_t> m_nErrCode;
    std::optional<std::int64_t> m_nAdapterMask;
    std::optional<int> m_nProgressTotal;
    std::optional<int> m_nUidBytes;
    std::optional<std::int64_t> m_nTag;
    std::optional<int> m_nResultBytes;             // a custom result cut to this many bytes
    std::optional<std::int64_t> m_nDeclaredLength; // the length a custom event announces
    std::optional<std::int64_t> m_nResult;         // the command's return value
    // Events renamed (name as built to name as sent) and events sent without data.
    std::map<std::string, std::string, std::less<>> m_eventNames;
    std::vector<std::string> m_emptyData;
    // JSON members (at any depth) given another type.
    std::vector<std::string> m_wrongTypes;
    // A callback delivered under this type instead of its own.
    std::string m_strTypeAs;

    // The switch applies to call number `call` (from 1) on the site `alias`
    // (empty when the operation names no site).
    bool AppliesTo(int call, std::string_view alias) const;
    // The name an event is sent under.
    std::string EventName(const std::string& name) const;
    bool EmptyData(std::string_view name) const;
};
