#pragma once

#include <objbase.h>
#include <oleidl.h>

// What names the simulator's stand-in for the server maker's service control: the
// maker's class identifier (so that a host creates it as it would the real one),
// the stand-in's own event interface, its programmatic name and its dispatch ids.
namespace standin
{

// {A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}
inline constexpr CLSID kClassId = {
    0xA17F16FB, 0x7C7F, 0x41FB, {0x9B, 0xCA, 0xD6, 0xC9, 0xC5, 0x04, 0x50, 0x9C}};
// {3ADDCC45-26AD-48F4-8CF8-A0951FCB6EFE}: the dispinterface of ServiceEvent.
inline constexpr IID kEventIid = {
    0x3ADDCC45, 0x26AD, 0x48F4, {0x8C, 0xF8, 0xA0, 0x95, 0x1F, 0xCB, 0x6E, 0xFE}};

inline constexpr const wchar_t* kProgId = L"Orvanta.ServiceControl.Sim";
inline constexpr const wchar_t* kClassName = L"Orvanta service control (simulator stand-in)";

// The dispatch ids of the maker's contract, and of the stand-in's diagnostics
// beyond it, which a host finds by name.
enum DispatchId : DISPID
{
    DISPID_START_SERVER = 1,
    DISPID_STOP_SERVER = 2,
    DISPID_COMMAND = 3,
    DISPID_SET_MONITOR = 4,
    DISPID_PORT = 5,
    DISPID_DEMO_MODE = 6,
    DISPID_SERVER_PROCESS_ID = 101,
    DISPID_CONNECTED = 102,
    DISPID_LAST_START_ERROR = 103,
    DISPID_TIMEOUTS = 104,
};

// The event's dispatch id on kEventIid.
inline constexpr DISPID kServiceEventId = 1;

// How a container treats the control: sited before it loads its state, invisible
// at run time, activated in place as soon as it is shown.
inline constexpr DWORD kMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INVISIBLEATRUNTIME |
                                     OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                                     OLEMISC_CANTLINKINSIDE;

} // namespace standin
