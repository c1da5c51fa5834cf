#include "common/platform/ForeignCall.h"

const char* ConventionName(CallConvention convention)
{
    switch (convention)
    {
    case CallConvention::Cdecl:
        return "cdecl";
    case CallConvention::Stdcall:
        return "stdcall";
    case CallConvention::Unknown:
        break;
    }
    return "unknown";
}

CallConvention ConventionFromText(const std::string& text)
{
    std::string lower;
    for (const char c : text)
    {
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower == "cdecl")
    {
        return CallConvention::Cdecl;
    }
    if (lower == "stdcall")
    {
        return CallConvention::Stdcall;
    }
    return CallConvention::Unknown;
}

CallConvention ConventionFromPops(int calleePopped, int argumentBytes)
{
    if (calleePopped < 0 || argumentBytes <= 0)
    {
        return CallConvention::Unknown;
    }
    if (calleePopped == 0)
    {
        return CallConvention::Cdecl;
    }
    if (calleePopped == argumentBytes)
    {
        return CallConvention::Stdcall;
    }
    return CallConvention::Unknown;
}

void ForeignBinding::Reset(CallConvention forced)
{
    m_forced = forced;
    m_learned.store(static_cast<std::int32_t>(CallConvention::Unknown));
    m_oddPopsTold.store(false);
    m_callback.calleeCleans.store(forced == CallConvention::Stdcall ? 1 : 0);
}

void ForeignBinding::LearnFromName(CallConvention convention, const std::string& name)
{
    Learn(convention, name, true);
}

void ForeignBinding::Saw(const char* name, int calleePopped, int argumentBytes)
{
    const CallConvention shown = ConventionFromPops(calleePopped, argumentBytes);
    if (shown == CallConvention::Unknown && calleePopped > 0 && m_oddPops &&
        !m_oddPopsTold.exchange(true))
    {
        m_oddPops(name, calleePopped, argumentBytes);
    }
    if (m_learned.load() != static_cast<std::int32_t>(CallConvention::Unknown))
    {
        return;
    }
    Learn(shown, name, false);
}

CallConvention ForeignBinding::Learned() const
{
    return static_cast<CallConvention>(m_learned.load());
}

void ForeignBinding::Learn(CallConvention convention, const std::string& name, bool fromName)
{
    if (convention == CallConvention::Unknown)
    {
        return;
    }
    std::int32_t unknown = static_cast<std::int32_t>(CallConvention::Unknown);
    if (!m_learned.compare_exchange_strong(unknown, static_cast<std::int32_t>(convention)))
    {
        return;
    }
    // Set before the call that showed it returns to its caller, so the library's
    // first callback after registration already returns its way.
    if (m_forced == CallConvention::Unknown)
    {
        m_callback.calleeCleans.store(convention == CallConvention::Stdcall ? 1 : 0);
    }
    if (m_report)
    {
        m_report(convention, name, fromName);
    }
}
