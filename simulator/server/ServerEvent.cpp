/*
 * Builds "Output" events and applies a command's switch to an event that completes it.
 */
#include "simulator/server/ServerEvent.h"

#include "simulator/server/WireText.h"
#include "simulator/server/WireWriter.h"

SServerEvent SServerEvent::Output(std::uint8_t level, std::string_view message)
{
    CWireWriter data;
    data.U8(level).Text("orvanta-sim").Text(ToWire(message));
    return {"Output", data.Take()};
}

void SServerEvent::ShapeBy(const CFaultSwitch& fault)
{
    // Asked before the renaming below, because the switch is looked up by the event's original
    // name.
    m_bNoData = m_bNoData || fault.EmptyData(m_strName);
    m_strName = fault.EventName(m_strName);
    m_nDelayMs = fault.m_nCompleteAfterMs;
    m_bHeld = fault.m_bCompleteDuringNextCall;
}
