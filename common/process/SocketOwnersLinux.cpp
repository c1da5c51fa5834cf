/*
 * Finds listening sockets and the processes that hold them by reading /proc as text. The TCP
 * tables turn a port into socket inodes, and the links in a process's fd directory are then
 * matched against those inodes. The parent ids in the stat files give the process tree. Nothing is
 * kept between calls, so each answer holds only for the moment it was read.
 */
#include "common/process/SocketOwners.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace socketowners
{
namespace
{

// The state column is hexadecimal; TCP_LISTEN is 10.
constexpr const char* kListenState = "0A";

// Local addresses, as the tables print them, that 127.0.0.1 reaches.
bool ReachedFromLoopback(const std::string& address)
{
    static const char* const kAddresses[] = {
        "0100007F",                         // 127.0.0.1
        "00000000",                         // 0.0.0.0
        "00000000000000000000000000000000", // ::
        "0000000000000000FFFF00000100007F", // ::ffff:127.0.0.1
    };
    return std::any_of(std::begin(kAddresses), std::end(kAddresses),
                       [&address](const char* known) { return address == known; });
}

void ReadTable(const char* path, std::uint16_t port, std::vector<std::uint64_t>& inodes)
{
    // A table that cannot be opened, such as tcp6 without IPv6, yields no lines and leaves
    // `inodes` as it was.
    std::ifstream table(path);
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line))
    {
        // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode ..."
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        std::uint64_t inode = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
              timeout >> inode))
        {
            continue;
        }
        // "0100007F:1F90" splits into the address and port 0x1F90, which is 8080.
        const std::size_t colon = local.find(':');
        if (state != kListenState || colon == std::string::npos ||
            std::stoul(local.substr(colon + 1), nullptr, 16) != port ||
            !ReachedFromLoopback(local.substr(0, colon)))
        {
            continue;
        }
        inodes.push_back(inode);
    }
}

} // namespace

std::vector<std::uint64_t> LoopbackListeners(std::uint16_t port)
{
    std::vector<std::uint64_t> inodes;
    ReadTable("/proc/net/tcp", port, inodes);
    ReadTable("/proc/net/tcp6", port, inodes);
    return inodes;
}

std::multimap<std::int64_t, std::int64_t> ChildrenByParent()
{
    std::multimap<std::int64_t, std::int64_t> children;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; }))
        {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
        {
            // The process may have ended since /proc was listed.
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const std::size_t close = text.rfind(')');
        // Cutting at the last parenthesis makes "41 (a) b) S 7" leave " S 7", so the parent is 7.
        // Without one the text is empty, the read below fails and the process is skipped.
        std::istringstream rest(close == std::string::npos ? "" : text.substr(close + 1));
        char state = 0;
        std::int64_t parent = 0;
        if (rest >> state >> parent)
        {
            children.emplace(parent, std::stoll(name));
        }
    }
    return children;
}

bool HoldsSocket(std::int64_t pid, const std::vector<std::uint64_t>& sockets)
{
    std::error_code error;
    for (const fs::directory_entry& fd :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    {
        // A descriptor closed meanwhile gives an empty target, which matches no socket.
        const std::string target = fs::read_symlink(fd.path(), error).string();
        for (const std::uint64_t inode : sockets)
        {
            if (target == "socket:[" + std::to_string(inode) + "]")
            {
                return true;
            }
        }
    }
    return false;
}

} // namespace socketowners
