#pragma once

#include "common/log/DlgLog.h"
#include "tessaly/mes/BrenlowApi.h"

#include <QTest>

#include <string>
#include <vector>

// Reads what reached a log window. Lines travel asynchronously but keep the order
// in which they were posted, so once a marker posted now has arrived, every line
// posted before it (on any thread that this one synchronised with) is there.
class CLogCapture
{
public:
    explicit CLogCapture(CDlgLog& log) : m_log(log) {}

    // Every line so far, in order, without the markers and without the line in which
    // the MES binding names the library's calling convention (Windows only; see
    // ConventionLines).
    std::vector<std::string> Lines() { return Collect(false); }

    // Only the lines in which the MES binding named the library's calling convention.
    std::vector<std::string> ConventionLines() { return Collect(true); }

private:
    static constexpr const char* kMarker = "\x01--- marker ---";

    std::vector<std::string> Collect(bool conventionLines)
    {
        const bool arrived = PostAndWaitForMarker();
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < m_log.LineCount(); ++i)
        {
            std::string line = m_log.Line(i);
            if (line != kMarker && (line.rfind(kConventionLinePrefix, 0) == 0) == conventionLines)
            {
                lines.push_back(std::move(line));
            }
        }
        if (!arrived)
        {
            lines.push_back("(the log window never received the marker line)");
        }
        return lines;
    }

    bool PostAndWaitForMarker()
    {
        const std::size_t before = m_log.LineCount();
        PostLogLine(&m_log, kMarker);
        return QTest::qWaitFor(
            [this, before]
            {
                for (std::size_t i = before; i < m_log.LineCount(); ++i)
                {
                    if (m_log.Line(i) == kMarker)
                    {
                        return true;
                    }
                }
                return false;
            },
            30000);
    }

    CDlgLog& m_log;
};

// Processes events until `log` shows `line`; false after `timeoutMs`.
inline bool WaitForLogLine(CDlgLog& log, const std::string& line, int timeoutMs)
{
    return QTest::qWaitFor(
        [&]
        {
            for (std::size_t i = 0; i < log.LineCount(); ++i)
            {
                if (log.Line(i) == line)
                {
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}
