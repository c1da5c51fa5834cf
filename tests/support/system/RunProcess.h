#pragma once

#include "tests/support/system/ProcessInterrupt.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A command-line runner started as a child process, its output collected.
class CRunProcess
{
public:
    explicit CRunProcess(const QString& program) : m_program(program)
    {
        MakeInterruptible(m_process);
    }

    void SetWorkingDirectory(const QString& folder) { m_process.setWorkingDirectory(folder); }

    void Start(const QStringList& arguments)
    {
        m_process.start(m_program, arguments);
        ASSERT_TRUE(m_process.waitForStarted(10000)) << m_program.toStdString();
    }

    // Collects output until standard output (or standard error) holds `text`;
    // false on the deadline.
    bool WaitForOutput(const QString& text, bool onError = false, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;)
        {
            Collect();
            if ((onError ? m_err : m_out).contains(text.toUtf8()))
            {
                return true;
            }
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
            {
                return false;
            }
            m_process.waitForReadyRead(100);
        }
    }

    // Waits for the end and gives the exit code; -1 when it did not end in time.
    int Finish(int timeoutMs = 60000)
    {
        if (!m_process.waitForFinished(timeoutMs))
        {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        Collect();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    int Run(const QStringList& arguments)
    {
        Start(arguments);
        return Finish();
    }

    qint64 Pid() const { return m_process.processId(); }
    // Ctrl-C; false when the system did not send it.
    bool Interrupt() const { return InterruptProcess(m_process.processId()); }
    const QByteArray& Out() const { return m_out; }
    std::string Err() const { return m_err.toStdString(); }

    // The lines of standard output without their ends, "\n" or the "\r\n" of a
    // Windows text stream; empty lines are left out.
    std::vector<std::string> OutLines() const
    {
        std::vector<std::string> lines;
        for (QByteArray line : m_out.split('\n'))
        {
            if (line.endsWith('\r'))
            {
                line.chop(1);
            }
            if (!line.isEmpty())
            {
                lines.push_back(line.toStdString());
            }
        }
        return lines;
    }

private:
    void Collect()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }

    QString m_program;
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};
