#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sim
{

// One event for the client: its name and its payload bytes.
struct SServerEvent
{
    std::string m_strName;
    std::string m_strData;

    // An "Output" line: level, the source, the message (UTF-8, sent in code page 936).
    static SServerEvent Output(std::uint8_t level, std::string_view message);
};

} // namespace sim
