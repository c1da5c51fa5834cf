#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/system/Processes.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace
{

// A server whose owner ends between its start and the tie's Started() ends with it,
// also where it was started suspended, to run only once tied.
TEST(ServerTie, AServerWhoseOwnerEndsDuringItsStartEndsToo)
{
    QProcess probe;
    probe.start(SERVER_TIE_PROBE_PATH);
    ASSERT_TRUE(probe.waitForFinished(20000));
    const qint64 pid = probe.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_NE(pid, 0);
    const bool bEnded = CServerScript::WaitForProcessEnd(pid);
    EXPECT_TRUE(bEnded);
    if (!bEnded)
    {
        KillProcess(pid);
    }
}

} // namespace
