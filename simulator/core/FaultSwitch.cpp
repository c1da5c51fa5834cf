#include "simulator/core/FaultSwitch.h"

#include <algorithm>
#include <array>
#include <utility>

std::optional<EMalformed> MalformedFromName(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, EMalformed>, 5> kNames{{
        {"NotJson", EMalformed::NotJson},
        {"Truncated", EMalformed::Truncated},
        {"FullBuffer", EMalformed::FullBuffer},
        {"MissingMember", EMalformed::MissingMember},
        {"WrongType", EMalformed::WrongType},
    }};
    for (const auto& [text, kind] : kNames)
    {
        if (text == name)
        {
            return kind;
        }
    }
    return std::nullopt;
}

bool CFaultSwitch::AppliesTo(int call, std::string_view alias) const
{
    if (!m_onCalls.empty() &&
        std::find(m_onCalls.begin(), m_onCalls.end(), call) == m_onCalls.end())
    {
        return false;
    }
    return m_strAlias.empty() || alias.empty() || alias == m_strAlias;
}

std::string CFaultSwitch::EventName(const std::string& name) const
{
    const auto it = m_eventNames.find(name);
    return it == m_eventNames.end() ? name : it->second;
}

bool CFaultSwitch::EmptyData(std::string_view name) const
{
    return std::find(m_emptyData.begin(), m_emptyData.end(), name) != m_emptyData.end();
}
