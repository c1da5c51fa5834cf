#pragma once

#include "simulator/core/FaultSwitch.h"

#include <cstdint>
#include <string>
#include <string_view>

// One event for the client: its name, its payload bytes and when it goes out.
struct SServerEvent
{
    std::string m_strName;
    std::string m_strData;
    bool m_bNoData = false; // sent with an empty variant instead of the bytes
    int m_nDelayMs = 0;     // sent that much later, the server going on meanwhile
    bool m_bHeld = false;   // sent in the middle of the client's next call

    // An "Output" line: level, the source, the message (UTF-8, sent in code page 936).
    static SServerEvent Output(std::uint8_t level, std::string_view message);

    // Renamed, emptied and timed as the switch of the command it completes asks.
    void ShapeBy(const CFaultSwitch& fault);
};
