/*
 * Starts real copies of a small probe program and reads their standard output to check how copies
 * with the same settings file deal with each other. CProbe starts a copy when it is built and
 * kills it, if it still runs, when it is destroyed. Said uses up the output line by line, so the
 * tests have to ask for the lines in the order in which a copy prints them.
 */
#include "common/instance/ProgramInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

// A limit for each wait, not a delay: a wait ends as soon as its event comes.
constexpr int kWaitMs = 20000;

// A copy of the probe program for this settings file.
class CProbe
{
public:
    explicit CProbe(const QString& settingsPath) : m_settingsPath(settingsPath)
    {
        m_process.start(PROBE_PATH, {settingsPath, "-platform", "offscreen"});
    }
    ~CProbe()
    {
        if (m_process.state() == QProcess::NotRunning)
        {
            return;
        }
        Kill();
        // The socket file that the killed copy leaves (Linux).
        QLocalServer::removeServer(
            CProgramInstance("Probe", m_settingsPath.toStdString()).SocketName());
    }

    void Kill()
    {
        m_process.kill();
        // Waits for the end, so that neither the clean-up of the socket nor a next copy overlaps
        // with this one.
        m_process.waitForFinished();
    }

    // Whether the probe said `line` (a whole line) before the deadline.
    bool Said(const std::string& line)
    {
        const QDeadlineTimer deadline(kWaitMs);
        while (true)
        {
            // Buffered lines are read before the process state is looked at, so the last words of
            // a copy that has ended still count.
            while (m_process.canReadLine())
            {
                const std::string said = m_process.readLine().trimmed().toStdString();
                // Lines passed over cannot be found by a later call; they stay in m_lines for the
                // failure messages.
                m_lines += said + "\n";
                if (said == line)
                {
                    return true;
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            {
                return false;
            }
            m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
    }
    const std::string& Lines() const { return m_lines; }
    QProcess& Process() { return m_process; }

private:
    QString m_settingsPath;
    QProcess m_process;
    std::string m_lines;
};

TEST(ProgramInstanceTest, ASecondCopyBringsTheFirstToTheFrontTellsTheOperatorAndEnds)
{
    QTemporaryDir dir;
    CProbe first(dir.filePath("Cfg.ini"));
    ASSERT_TRUE(first.Said("first")) << first.Lines();
    // A copy with a settings file of its own is another program.
    CProbe other(dir.filePath("sub/Cfg.ini"));
    ASSERT_TRUE(other.Said("first")) << other.Lines();

    CProbe second(dir.filePath("Cfg.ini"));
    EXPECT_TRUE(second.Said("box: Probe已经在运行（从同一个文件夹启动），已把它的窗口移到最前面。"))
        << second.Lines();
    EXPECT_TRUE(second.Said("second")) << second.Lines();
    ASSERT_TRUE(second.Process().waitForFinished(kWaitMs));
    // The probe returns 3 when its claim was refused.
    EXPECT_EQ(second.Process().exitCode(), 3);

    EXPECT_TRUE(first.Said("raised")) << first.Lines();
    EXPECT_TRUE(first.Process().waitForFinished(kWaitMs));
    EXPECT_EQ(first.Process().exitCode(), 0);
    EXPECT_EQ(other.Process().state(), QProcess::Running) << "the other program was not asked";
}

TEST(ProgramInstanceTest, ACopyThatWasKilledDoesNotKeepTheNextFromStarting)
{
    QTemporaryDir dir;
    CProbe killed(dir.filePath("Cfg.ini"));
    ASSERT_TRUE(killed.Said("first")) << killed.Lines();
    // Kill does not remove the socket file, so the next copy has to cope with what is left.
    killed.Kill();
    CProbe next(dir.filePath("Cfg.ini"));
    EXPECT_TRUE(next.Said("first")) << next.Lines();
}

} // namespace
