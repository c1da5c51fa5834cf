/*
 * Answers the same questions from the IP helper's TCP tables and a process snapshot. The tables
 * name the owning process of each listener rather than a socket, so the values that pass from
 * LoopbackListeners to HoldsSocket are process ids here. The IPv4 and IPv6 listeners come in
 * separate tables, whose owners are merged into one list.
 */
#include "common/process/SocketOwners.h"

// winsock2.h before windows.h, which iphlpapi.h brings in.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>

namespace socketowners
{
namespace
{

// Calls GetExtendedTcpTable until the buffer is large enough.
std::vector<unsigned char> ListenerTable(ULONG family)
{
    // A table without rows still comes back as a non-empty buffer, since it holds the row count;
    // an empty vector therefore means that the call failed.
    std::vector<unsigned char> buffer(16 * 1024);
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        // Passed in as the room there is; when that is too little, it comes back as the room
        // needed.
        auto size = static_cast<DWORD>(buffer.size());
        const DWORD status = GetExtendedTcpTable(buffer.data(), &size, FALSE, family,
                                                 TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (status == NO_ERROR)
        {
            return buffer;
        }
        if (status != ERROR_INSUFFICIENT_BUFFER)
        {
            break;
        }
        // The spare room allows for listeners that appear before the next call.
        buffer.resize(size + 1024);
    }
    return {};
}

void AddOwner(DWORD pid, std::vector<std::uint64_t>& owners)
{
    // A process that listens on both IPv4 and IPv6 is listed once.
    if (std::find(owners.begin(), owners.end(), pid) == owners.end())
    {
        owners.push_back(pid);
    }
}

} // namespace

std::vector<std::uint64_t> LoopbackListeners(std::uint16_t port)
{
    std::vector<std::uint64_t> owners;
    if (const std::vector<unsigned char> table4 = ListenerTable(AF_INET); !table4.empty())
    {
        const auto* rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table4.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i)
        {
            const MIB_TCPROW_OWNER_PID& row = rows->table[i];
            const ULONG address = ntohl(row.dwLocalAddr);
            // The port lies in network order in the low 16 bits, so the cast drops the rest before
            // the swap: 8080 (0x1F90) is read as 0x901F on a little-endian machine.
            if (ntohs(static_cast<u_short>(row.dwLocalPort)) == port &&
                (address == INADDR_LOOPBACK || address == INADDR_ANY))
            {
                AddOwner(row.dwOwningPid, owners);
            }
        }
    }
    if (const std::vector<unsigned char> table6 = ListenerTable(AF_INET6); !table6.empty())
    {
        static const unsigned char kAny[16] = {};
        static const unsigned char kMappedLoopback[16] = {0, 0, 0,    0,    0,   0, 0, 0,
                                                          0, 0, 0xff, 0xff, 127, 0, 0, 1};
        const auto* rows = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(table6.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i)
        {
            const MIB_TCP6ROW_OWNER_PID& row = rows->table[i];
            // The address is 16 bytes in network order and is compared without a swap.
            if (ntohs(static_cast<u_short>(row.dwLocalPort)) == port &&
                (std::memcmp(row.ucLocalAddr, kAny, 16) == 0 ||
                 std::memcmp(row.ucLocalAddr, kMappedLoopback, 16) == 0))
            {
                AddOwner(row.dwOwningPid, owners);
            }
        }
    }
    return owners;
}

std::multimap<std::int64_t, std::int64_t> ChildrenByParent()
{
    std::multimap<std::int64_t, std::int64_t> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
    {
        return children;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set first.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
    {
        children.emplace(entry.th32ParentProcessID, entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return children;
}

bool HoldsSocket(std::int64_t pid, const std::vector<std::uint64_t>& sockets)
{
    // Ids start above 0 here, so a kUnknownOwner entry in `sockets` never counts as held by a
    // process.
    return pid > 0 && std::find(sockets.begin(), sockets.end(), static_cast<std::uint64_t>(pid)) !=
                          sockets.end();
}

} // namespace socketowners
