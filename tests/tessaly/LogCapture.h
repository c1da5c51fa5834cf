#pragma once

#include "common/log/DlgLog.h"

#include <QTest>

#include <string>
#include <vector>

// Reads what reached a log window. Lines travel asynchronously, so Lines() posts
// a marker and waits (with a deadline, processing events) until it arrives: every
// line that this thread posted before the call is in the window by then.
class CLogCapture
{
public:
    explicit CLogCapture(CDlgLog& log) : m_log(log) {}

    // Every line so far, in order, without the markers.
    std::vector<std::string> Lines()
    {
        const std::size_t before = m_log.LineCount();
        PostLogLine(&m_log, kMarker);
        const bool arrived = QTest::qWaitFor(
            [this, before]
            { return m_log.LineCount() > before && m_log.Line(m_log.LineCount() - 1) == kMarker; },
            5000);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < m_log.LineCount(); ++i)
        {
            std::string line = m_log.Line(i);
            if (line != kMarker)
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

private:
    static constexpr const char* kMarker = "\x01--- marker ---";

    CDlgLog& m_log;
};
