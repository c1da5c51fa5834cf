/*
 * Makes one non-blocking send, with SIGPIPE suppressed, and folds errors into a count of zero.
 */
#include "simulator/server/SocketWrite.h"

#include <sys/socket.h>

std::size_t SendAtOnce(std::intptr_t socket, std::string_view bytes)
{
    const ssize_t written =
        ::send(static_cast<int>(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}
