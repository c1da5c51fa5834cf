#pragma once

#include "corvane/control/probe/ControlFacts.h"

// The event interface of the control below.
inline constexpr const char* kEvents = "{3ADDCC45-26AD-48F4-8CF8-A0951FCB6EFE}";

// What the probe would read of a control that describes itself exactly as Corvane
// calls it; tests change it where they need a difference.
inline probe::ControlFacts Faithful()
{
    using namespace probe;
    ControlFacts facts;
    facts.strClassId = "{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}";
    facts.bRegistered = true;
    facts.bFactory = true;
    facts.bCreated = true;
    facts.interfaces = {"IDispatch", "IConnectionPointContainer"};
    facts.strHostEvents = kEvents;
    facts.dispatch = InterfaceFacts{
        "_DControl",
        "{D3A55F30-50BC-4CA4-B3B6-5D67DCF62E25}",
        {
            {1, "StartServer", MemberKind::Method, {"BSTR"}, "long"},
            {2, "StopServer", MemberKind::Method, {}, "long"},
            {3, "Command", MemberKind::Method, {"BSTR", "VARIANT", "VARIANT*"}, "long"},
            {4, "SetMonitor", MemberKind::Method, {"long"}, "void"},
            {5, "Port", MemberKind::PropertyPut, {"unsigned long"}, "void"},
            {6, "DemoMode", MemberKind::Property, {"unsigned long"}, ""},
            {101, "Extra", MemberKind::PropertyGet, {}, "long"},
        }};
    facts.events = InterfaceFacts{"_DEvents",
                                  kEvents,
                                  {{1,
                                    "ServiceEvent",
                                    MemberKind::Method,
                                    {"BSTR", "VARIANT*", "long*", "VARIANT*"},
                                    "void"}}};
    return facts;
}
