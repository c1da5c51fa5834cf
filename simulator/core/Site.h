#pragma once

#include "simulator/core/Socket.h"

#include <cstdint>
#include <string>
#include <vector>

// One site (programmer) of the server with its sockets.
struct CSite
{
    static constexpr int kMaxSockets = 8;

    std::string m_strAlias; // the key of every site command
    std::string m_strModel;
    std::string m_strDetail;
    std::string m_strSerialNumber;
    std::vector<CSocket> m_sockets;
    bool m_bDemo = false; // a demo site has no programmer behind it

    // Bit i stands for socket i + 1.
    std::uint32_t SocketMask() const;
    // Bits for sockets the site does not have are ignored.
    void SetSocketMask(std::uint32_t mask);
    int EnabledCount() const;
};
