#include "simulator/control/StandInFault.h"

#include "simulator/control/StandInIds.h"

#include <ocidl.h>
#include <windows.h>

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

} // namespace

CStandInFault CStandInFault::FromEnvironment()
{
    CStandInFault fault;
    char value[128] = {};
    const DWORD length = GetEnvironmentVariableA("ORVANTA_CONTROL_FAULT", value, sizeof value);
    if (length == 0 || length >= sizeof value)
    {
        return fault;
    }
    const std::string text(value, length);
    const std::size_t space = text.find(' ');
    if (space == std::string::npos)
    {
        return fault;
    }
    const std::string kind = text.substr(0, space);
    const std::string name = text.substr(space + 1);
    if (kind == "refuse")
    {
        fault.m_strRefused = name;
    }
    else if (kind == "raise")
    {
        for (const auto& [pszMethod, id] : kMethods)
        {
            if (name == pszMethod)
            {
                fault.m_raised = id;
            }
        }
    }
    return fault;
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
