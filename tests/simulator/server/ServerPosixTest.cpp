// The server program's cases that need POSIX: its end with its parent (a shell
// starts it and is killed) and the project paths it refuses (a device, a FIFO).
#include "tests/simulator/server/ServerSwitchesFixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>

namespace
{

// The process has ended: gone, or a zombie waiting for its new parent.
bool ProcessGone(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
    {
        return true;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

bool WaitUntilGone(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!ProcessGone(pid))
    {
        if (deadline.hasExpired())
        {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

} // namespace

class ServerLifecycleTest : public CServerTest
{
};

TEST_F(ServerLifecycleTest, ProgramEndsWhenItsParentDies)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    // A shell starts the server in the background, prints its id and becomes a sleep.
    QProcess parent;
    parent.start("/bin/sh", {"-c", "\"$0\" --port \"$1\" --demo 0 & echo $!; exec sleep 60",
                             CSimClient::DefaultProgram(), port});
    ASSERT_TRUE(parent.waitForStarted(5000));
    ASSERT_TRUE(parent.waitForReadyRead(5000));
    const qint64 pid = parent.readLine().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    parent.kill();
    parent.waitForFinished(5000);
    EXPECT_TRUE(WaitUntilGone(pid, 10000));
}

class UnsafeProjectPath : public ServerSwitchesTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(UnsafeProjectPath, LoadReportsUnreadableAndTheServerGoesOn)
{
    StartWith("");
    ConnectAll();
    std::string path = GetParam();
    if (path == "fifo")
    {
        path = m_dir.filePath(QStringLiteral("pipe.vzp")).toStdString();
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    ASSERT_EQ(Result("LoadProject", Text(path)), 0);
    const auto loaded = m_client.WaitForEvent("SetLoadResult");
    ASSERT_TRUE(loaded.has_value());
    CPayloadReader reader(loaded->data.value_or(""));
    reader.Text();
    EXPECT_EQ(reader.I32(), 2);
    EXPECT_EQ(Result("GetAdapterEn", Text("Site01")), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnsafeProjectPath, testing::Values("/dev/zero", "fifo", "/tmp"),
                         [](const auto& info)
                         {
                             const std::string name = info.param;
                             return name == "fifo"   ? std::string("Fifo")
                                    : name == "/tmp" ? std::string("Folder")
                                                     : std::string("DevZero");
                         });
