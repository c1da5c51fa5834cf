#include "simulator/core/Site.h"

std::uint32_t CSite::SocketMask() const
{
    std::uint32_t mask = 0;
    for (size_t i = 0; i < m_sockets.size() && i < 32; ++i)
    {
        if (m_sockets[i].m_bEnabled)
        {
            mask |= 1u << i;
        }
    }
    return mask;
}

void CSite::SetSocketMask(std::uint32_t mask)
{
    for (size_t i = 0; i < m_sockets.size() && i < 32; ++i)
    {
        m_sockets[i].m_bEnabled = (mask >> i) & 1u;
    }
}

int CSite::EnabledCount() const
{
    int count = 0;
    for (const CSocket& socket : m_sockets)
    {
        count += socket.m_bEnabled ? 1 : 0;
    }
    return count;
}
