#include "common/loopback/LoopbackListener.h"

#include "common/process/SocketOwners.h"

#include <algorithm>
#include <map>

namespace loopbacklistener
{

std::vector<std::uint64_t> ListenerInodes(quint16 port)
{
    return socketowners::LoopbackListeners(port);
}

bool HeldByProcessTree(qint64 pid, const std::vector<std::uint64_t>& inodes, bool bPortWasFree)
{
    if (inodes.empty() || pid <= 0)
    {
        return false;
    }
    if (std::all_of(inodes.begin(), inodes.end(),
                    [](std::uint64_t id) { return id == socketowners::kUnknownOwner; }))
    {
        return bPortWasFree;
    }
    if (socketowners::HoldsSocket(pid, inodes))
    {
        return true;
    }
    const std::multimap<std::int64_t, std::int64_t> children = socketowners::ChildrenByParent();
    std::vector<std::int64_t> pending{pid};
    while (!pending.empty())
    {
        const std::int64_t parent = pending.back();
        pending.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it)
        {
            if (socketowners::HoldsSocket(it->second, inodes))
            {
                return true;
            }
            pending.push_back(it->second);
        }
    }
    return false;
}

} // namespace loopbacklistener
