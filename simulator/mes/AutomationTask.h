#pragma once

#include <optional>
#include <string>
#include <string_view>

// The handler's task, given as "2,%d,%s,%s,%s,%d,%d,%d": kind 2, total pass
// count, adapter, tray and tape data names, tape enable (0 or 1), X and Y.
struct CAutomationTask
{
    int m_nPassCount = 0;
    std::string m_strAdapterData;
    std::string m_strTrayData;
    std::string m_strTapeData;
    bool m_bTapeIn = false;
    int m_nXPos = 0;
    int m_nYPos = 0;

    // nullopt, with the reason, for any other text (a name with a comma in it
    // gives more than eight fields and is refused).
    static std::optional<CAutomationTask> Parse(std::string_view text, std::string* error);
};
