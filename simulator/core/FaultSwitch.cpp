#include "simulator/core/FaultSwitch.h"

#include <array>
#include <utility>

namespace sim
{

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
        if (text == name)
            return kind;
    return std::nullopt;
}

} // namespace sim
