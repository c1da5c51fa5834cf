#pragma once

#include <cstdint>
#include <map>
#include <vector>

// Who holds which listening TCP socket, from the system's tables.
namespace socketowners
{

// The ids of the TCP sockets that listen on `port` at an address that a connection
// to 127.0.0.1 reaches (127.0.0.1, or any address, IPv4 or IPv6): their inodes on
// Linux, the ids of the processes that own them on Windows, kUnknownOwner for a
// socket whose owner the system does not tell (Wine gives every listener to
// process 0).
std::vector<std::uint64_t> LoopbackListeners(std::uint16_t port);

// No listening socket has this inode on Linux, and no program this process id on
// Windows.
constexpr std::uint64_t kUnknownOwner = 0;

// Every running process id under its parent's.
std::multimap<std::int64_t, std::int64_t> ChildrenByParent();

// Whether the process `pid` holds one of `sockets`.
bool HoldsSocket(std::int64_t pid, const std::vector<std::uint64_t>& sockets);

} // namespace socketowners
