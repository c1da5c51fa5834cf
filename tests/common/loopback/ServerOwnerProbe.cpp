// Starts a server through the loopback client, prints the server's process id and
// waits to be killed: lets a test check that the server does not outlive its client.
//   corvane_server_owner PROGRAM PORT

#include "common/loopback/LoopbackClient.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
    {
        return 2;
    }
    CLoopbackClient control;
    control.PutPort(static_cast<std::uint32_t>(std::stoul(argv[2])));
    const std::int32_t result = control.StartServer(argv[1]);
    std::printf("%lld\n", result == 0 ? static_cast<long long>(control.ServerProcessId()) : 0LL);
    std::fflush(stdout);
    while (true)
    {
        QThread::sleep(1);
    }
}
