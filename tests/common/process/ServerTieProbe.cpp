// Starts itself as a program tied to this one, prints that program's process id and
// ends at once, before the tie lets it run: an owner killed in the middle of a start.
//   server_tie_probe            the owner
//   server_tie_probe --linger   the tied program: stays a minute

#include "common/process/ServerProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--linger") == 0)
    {
        QThread::sleep(60);
        return 0;
    }
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({"--linger"});
    CServerTie tie(process);
    process.start();
    const bool bStarted = process.waitForStarted();
    std::printf("%lld\n", bStarted ? static_cast<long long>(process.processId()) : 0LL);
    std::fflush(stdout);
    // No destructor runs, as when the system kills this program.
    std::_Exit(0);
}
