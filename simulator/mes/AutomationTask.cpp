#include "simulator/mes/AutomationTask.h"

#include <charconv>
#include <vector>

namespace
{

std::optional<int> SignedDecimal(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<CAutomationTask> CAutomationTask::Parse(std::string_view text, std::string* error)
{
    const auto fail = [error](const char* reason) -> std::optional<CAutomationTask>
    {
        if (error)
        {
            *error = reason;
        }
        return std::nullopt;
    };
    std::vector<std::string_view> fields;
    for (size_t start = 0;;)
    {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos)
        {
            break;
        }
        start = comma + 1;
    }
    if (fields.size() != 8)
    {
        return fail("the task data has not eight fields");
    }
    if (fields[0] != "2")
    {
        return fail("the task data does not start with 2");
    }
    const auto count = SignedDecimal(fields[1]);
    const auto x = SignedDecimal(fields[6]);
    const auto y = SignedDecimal(fields[7]);
    if (!count || !x || !y)
    {
        return fail("a number of the task data is no decimal integer");
    }
    if (fields[5] != "0" && fields[5] != "1")
    {
        return fail("the tape enable of the task data is neither 0 nor 1");
    }
    CAutomationTask task;
    task.m_nPassCount = *count;
    task.m_strAdapterData = fields[2];
    task.m_strTrayData = fields[3];
    task.m_strTapeData = fields[4];
    task.m_bTapeIn = fields[5] == "1";
    task.m_nXPos = *x;
    task.m_nYPos = *y;
    return task;
}
