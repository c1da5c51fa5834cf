#include "simulator/control/StandInFault.h"

#include "simulator/control/StandInIds.h"

#include <ocidl.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace
{

struct SInterface
{
    const char* pszName;
    const IID* pIid;
};

const SInterface kInterfaces[] = {
    {"IDispatch", &IID_IDispatch},
    {"IOleObject", &IID_IOleObject},
    {"IPersistStreamInit", &IID_IPersistStreamInit},
    {"IConnectionPointContainer", &IID_IConnectionPointContainer},
};

const std::pair<const char*, DISPID> kMethods[] = {
    {"StartServer", standin::DISPID_START_SERVER},
    {"StopServer", standin::DISPID_STOP_SERVER},
    {"Command", standin::DISPID_COMMAND},
    {"SetMonitor", standin::DISPID_SET_MONITOR},
};

const std::pair<const char*, CStandInFault::EReply> kReplies[] = {
    {"null", CStandInFault::EReply::Null},
    {"error", CStandInFault::EReply::Error},
    {"short", CStandInFault::EReply::Short},
    {"text", CStandInFault::EReply::Text},
    {"array-reference", CStandInFault::EReply::ArrayReference},
};

const std::pair<const char*, CStandInFault::EEventArgs> kEventArgs[] = {
    {"by-value", CStandInFault::EEventArgs::ByValue},
    {"by-reference", CStandInFault::EEventArgs::ByReference},
    {"unanswered", CStandInFault::EEventArgs::Unanswered},
};

// The value for `name` in `table`, or `value` unchanged.
template <typename T, std::size_t N>
void Look(const std::pair<const char*, T> (&table)[N], const std::string& name, T& value)
{
    for (const auto& [pszName, entry] : table)
    {
        if (name == pszName)
        {
            value = entry;
        }
    }
}

} // namespace

CStandInFault CStandInFault::FromEnvironment()
{
    CStandInFault fault;
    char value[256] = {};
    const DWORD length = GetEnvironmentVariableA("ORVANTA_CONTROL_FAULT", value, sizeof value);
    if (length == 0 || length >= sizeof value)
    {
        return fault;
    }
    const std::string text(value, length);
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t space = item.find(' ');
        if (space != std::string::npos)
        {
            fault.Aim(item.substr(0, space), item.substr(space + 1));
        }
        start = end + 1;
    }
    return fault;
}

void CStandInFault::Aim(const std::string& kind, const std::string& name)
{
    if (kind == "refuse")
    {
        m_strRefused = name;
    }
    else if (kind == "raise")
    {
        Look(kMethods, name, m_raised);
    }
    else if (kind == "reply")
    {
        Look(kReplies, name, m_reply);
    }
    else if (kind == "events")
    {
        Look(kEventArgs, name, m_eventArgs);
        m_bFromThread = m_bFromThread || name == "from-thread";
    }
    else
    {
        m_bShowsWindow = m_bShowsWindow || (kind == "window" && name == "shown");
        m_bLicence = m_bLicence || (kind == "licence" && name == "required");
    }
}

bool CStandInFault::Refuses(REFIID riid) const
{
    for (const SInterface& entry : kInterfaces)
    {
        if (m_strRefused == entry.pszName && IsEqualIID(riid, *entry.pIid))
        {
            return true;
        }
    }
    return false;
}

void CStandInFault::RaiseIfAimed(DISPID id) const
{
    if (id != DISPID_UNKNOWN && id == m_raised)
    {
        throw std::runtime_error("the stand-in was told to fail in this call");
    }
}
