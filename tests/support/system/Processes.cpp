/*
 * Polls the process list every 20 ms, until it is empty or the deadline passes.
 */
#include "tests/support/system/Processes.h"

#include <QDeadlineTimer>
#include <QThread>

bool NoProcessLeft(const QString& program)
{
    const QDeadlineTimer deadline(5000);
    while (!ProcessesOf(program).empty())
    {
        if (deadline.hasExpired())
        {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}
