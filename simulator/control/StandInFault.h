#pragma once

#include <ole2.h>

#include <string>

// How the stand-in control misbehaves, aimed by the environment variable
// ORVANTA_CONTROL_FAULT of the process that creates it, so that the host's handling
// of every control the contract allows, and of misbehaving ones, can be tried. The
// value is one switch or several separated by ";":
//   "refuse <interface>"  QueryInterface refuses it: IDispatch, IOleObject,
//                         IPersistStreamInit, IConnectionPointContainer
//   "raise <method>"      the method raises an exception inside Invoke: StartServer,
//                         StopServer, Command, SetMonitor
//   "reply <kind>"        Command's output, where the server sent a byte array, is
//                         instead: null (VT_NULL), error (VT_ERROR), short (VT_I2),
//                         text (VT_BSTR), or array-reference (the byte array by
//                         reference, VT_BYREF | VT_ARRAY | VT_UI1); the result stays
//   "events <form>"       ServiceEvent passes its arguments by-value (the data as a
//                         byte array), by-reference (the name as a BSTR*, the data as
//                         a byte array by reference), or unanswered (no result
//                         argument: VT_ERROR, DISP_E_PARAMNOTFOUND); from-thread fires
//                         every event from a thread of the control's own, the caller
//                         waiting until it has returned
//   "window shown"        the control's window shows when it is activated in place
//   "licence required"    the class factory (IClassFactory2) makes the control only
//                         with the stand-in's licence key: CLASS_E_NOTLICENSED for a
//                         plain CreateInstance, as on a machine without the licence
// Read once per object, when it is made (the licence when the factory is asked);
// anything else aims no fault.
class CStandInFault
{
public:
    enum class EReply
    {
        AsSent,
        Null,
        Error,
        Short,
        Text,
        ArrayReference,
    };
    enum class EEventArgs
    {
        VariantReference, // the name as a BSTR, the data as a VARIANT*, the result as a LONG*
        ByValue,
        ByReference,
        Unanswered,
    };

    static CStandInFault FromEnvironment();

    bool Refuses(REFIID riid) const;
    // Throws for the aimed method.
    void RaiseIfAimed(DISPID id) const;
    EReply Reply() const { return m_reply; }
    EEventArgs EventArgs() const { return m_eventArgs; }
    bool FiresFromThread() const { return m_bFromThread; }
    bool ShowsWindow() const { return m_bShowsWindow; }
    bool RequiresLicence() const { return m_bLicence; }

private:
    void Aim(const std::string& kind, const std::string& name);

    std::string m_strRefused;
    DISPID m_raised = DISPID_UNKNOWN;
    EReply m_reply = EReply::AsSent;
    EEventArgs m_eventArgs = EEventArgs::VariantReference;
    bool m_bFromThread = false;
    bool m_bShowsWindow = false;
    bool m_bLicence = false;
};
