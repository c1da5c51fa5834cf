#include "simulator/server/SocketWrite.h"

#include <winsock2.h>

#include <algorithm>
#include <climits>

std::size_t SendAtOnce(std::intptr_t socket, std::string_view bytes)
{
    // The toolkit keeps its sockets non-blocking, and Windows raises no signal on
    // a closed connection.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int written = ::send(static_cast<SOCKET>(socket), bytes.data(), size, 0);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}
