#pragma once

#include <ole2.h>

#include <string>

// One fault of the stand-in control, aimed by the environment variable
// ORVANTA_CONTROL_FAULT of the process that creates it, so that the host's handling
// of a misbehaving control can be tried:
//   "refuse <interface>"  QueryInterface refuses it: IDispatch, IOleObject,
//                         IPersistStreamInit, IConnectionPointContainer
//   "raise <method>"      the method raises an exception inside Invoke: StartServer,
//                         StopServer, Command, SetMonitor
// Read once per object, when it is made; anything else aims no fault.
class CStandInFault
{
public:
    static CStandInFault FromEnvironment();

    bool Refuses(REFIID riid) const;
    // Throws for the aimed method.
    void RaiseIfAimed(DISPID id) const;

private:
    std::string m_strRefused;
    DISPID m_raised = DISPID_UNKNOWN;
};
