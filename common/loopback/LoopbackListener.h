#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// Who listens on a loopback TCP port, from the system's socket tables: lets the
// service control connect only to the server program that it started, not to
// whatever else took the port.
namespace loopbacklistener
{

// The socket inodes of the TCP sockets that listen on `port` at an address that a
// connection to 127.0.0.1 reaches (127.0.0.1, or any address, IPv4 or IPv6).
std::vector<std::uint64_t> ListenerInodes(quint16 port);

// True when the process `pid` or one of its descendants holds one of `inodes`.
// Listeners whose owner the system does not tell count as the tree's only when
// `bPortWasFree`, that is nothing listened on the port before `pid` started: a
// program that takes the port between that look and the server's own listen is
// then not told apart, which is the price of a system that hides the owners.
bool HeldByProcessTree(qint64 pid, const std::vector<std::uint64_t>& inodes, bool bPortWasFree);

} // namespace loopbacklistener
