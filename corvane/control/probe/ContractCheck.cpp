#include "corvane/control/probe/ContractCheck.h"

#include "corvane/control/VxsvcContract.h"

#include <algorithm>
#include <cctype>

namespace probe
{
namespace
{

struct Expected
{
    std::int32_t id;
    const char* pszName;
    MemberKind kind; // Method or PropertyPut
    std::vector<std::string> parameters;
    const char* pszResult; // null where Corvane reads none (the event)
};

const std::vector<Expected>& ContractMembers()
{
    static const std::vector<Expected> members = {
        {vxsvc::DISPID_StartServer, "StartServer", MemberKind::Method, {"BSTR"}, "long"},
        {vxsvc::DISPID_StopServer, "StopServer", MemberKind::Method, {}, "long"},
        {vxsvc::DISPID_Command,
         "Command",
         MemberKind::Method,
         {"BSTR", "VARIANT", "VARIANT*"},
         "long"},
        {vxsvc::DISPID_SetMonitor, "SetMonitor", MemberKind::Method, {"long"}, "void"},
        {vxsvc::DISPID_Port, "Port", MemberKind::PropertyPut, {"unsigned long"}, nullptr},
        {vxsvc::DISPID_DemoMode, "DemoMode", MemberKind::PropertyPut, {"unsigned long"}, nullptr},
    };
    return members;
}

const Expected& ContractEvent()
{
    static const Expected event = {vxsvc::DISPID_ServiceEvent,
                                   "ServiceEvent",
                                   MemberKind::Method,
                                   {"BSTR", "VARIANT*", "long*", "VARIANT*"},
                                   nullptr};
    return event;
}

bool SameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y)
                      { return std::tolower(x) == std::tolower(y); });
}

// Whether a member of this kind answers the call Corvane makes.
bool Fits(const Member& member, MemberKind wanted)
{
    if (wanted == MemberKind::PropertyPut)
    {
        return member.kind == MemberKind::PropertyPut || member.kind == MemberKind::Property;
    }
    return member.kind == wanted;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
    {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

const char* KindWord(MemberKind kind)
{
    switch (kind)
    {
    case MemberKind::Method:
        return "method";
    case MemberKind::PropertyGet:
        return "property get";
    case MemberKind::PropertyPut:
        return "property put";
    case MemberKind::PropertyPutRef:
        return "property put by reference";
    case MemberKind::Property:
        return "property";
    }
    return "member";
}

std::string Subject(const Expected& expected)
{
    return std::string(expected.pszName) + " (id " + std::to_string(expected.id) + ")";
}

Finding Check(const InterfaceFacts& facts, const Expected& expected)
{
    const auto fitting =
        std::find_if(facts.members.begin(), facts.members.end(),
                     [&](const Member& member)
                     { return member.id == expected.id && Fits(member, expected.kind); });
    if (fitting == facts.members.end())
    {
        const auto sameId =
            std::find_if(facts.members.begin(), facts.members.end(),
                         [&](const Member& member) { return member.id == expected.id; });
        if (sameId != facts.members.end())
        {
            return {FindingStatus::Mismatch, expected.pszName,
                    Subject(expected) + ": the member with this id is the " +
                        MemberSignature(*sameId) + ", where Corvane calls a " +
                        KindWord(expected.kind) + "."};
        }
        const auto sameName = std::find_if(facts.members.begin(), facts.members.end(),
                                           [&](const Member& member) {
                                               return SameName(member.strName, expected.pszName) &&
                                                      Fits(member, expected.kind);
                                           });
        if (sameName != facts.members.end())
        {
            return {FindingStatus::Mismatch, expected.pszName,
                    std::string(expected.pszName) + " has the id " + std::to_string(sameName->id) +
                        ", not " + std::to_string(expected.id) + ", the id Corvane calls."};
        }
        return {FindingStatus::Mismatch, expected.pszName,
                Subject(expected) + ": " + facts.strName + " has no member with this id or name."};
    }

    const Member& member = *fitting;
    std::vector<std::string> differences;
    if (!SameName(member.strName, expected.pszName))
    {
        differences.push_back("it is named " + member.strName);
    }
    if (expected.kind == MemberKind::PropertyPut)
    {
        const std::string type = member.parameters.empty() ? "nothing" : member.parameters.back();
        if (type != expected.parameters.front())
        {
            differences.push_back("it takes " + type + ", not " + expected.parameters.front());
        }
    }
    else if (member.parameters != expected.parameters)
    {
        differences.push_back("it takes (" + Joined(member.parameters) + "), not (" +
                              Joined(expected.parameters) + ")");
    }
    if (expected.pszResult != nullptr && member.strResult != expected.pszResult)
    {
        differences.push_back("it gives " + member.strResult + ", not " + expected.pszResult);
    }
    if (!differences.empty())
    {
        return {FindingStatus::Mismatch, expected.pszName,
                Subject(expected) + ": " + Joined(differences) + "."};
    }
    return {FindingStatus::Match, expected.pszName,
            Subject(expected) + ": " + MemberSignature(member) + ", as Corvane calls it."};
}

} // namespace

std::vector<Finding> CompareWithContract(const ControlFacts& facts)
{
    std::vector<Finding> findings;
    if (!facts.bCreated)
    {
        return findings;
    }
    if (std::find(facts.interfaces.begin(), facts.interfaces.end(), "IDispatch") ==
        facts.interfaces.end())
    {
        findings.push_back({FindingStatus::Mismatch, "IDispatch",
                            "The object gives no IDispatch: Corvane cannot call it."});
    }
    if (facts.strHostEvents.empty())
    {
        findings.push_back({FindingStatus::Mismatch, "events",
                            "The object offers no connection point for its events: Corvane "
                            "would receive no ServiceEvent."});
    }
    else if (facts.events && facts.events->strIid != facts.strHostEvents)
    {
        findings.push_back({FindingStatus::Mismatch, "events",
                            "Corvane would connect to " + facts.strHostEvents +
                                ", but the type information's event interface is " +
                                facts.events->strIid + "."});
    }

    if (!facts.dispatch)
    {
        findings.push_back({FindingStatus::Unknown, "type information",
                            "The control gives no type information: its members cannot be "
                            "compared with what Corvane calls (Corvane calls them by dispatch "
                            "id all the same)."});
    }
    else
    {
        for (const Expected& expected : ContractMembers())
        {
            findings.push_back(Check(*facts.dispatch, expected));
        }
        if (!facts.events)
        {
            findings.push_back({FindingStatus::Unknown, "ServiceEvent",
                                "The type information names no event interface: ServiceEvent "
                                "cannot be compared with what Corvane receives."});
        }
    }
    if (facts.events)
    {
        findings.push_back(Check(*facts.events, ContractEvent()));
    }

    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b)
                     { return static_cast<int>(a.status) < static_cast<int>(b.status); });
    return findings;
}

std::string MemberSignature(const Member& member)
{
    std::string text = std::string(KindWord(member.kind)) + " " + member.strName + "(" +
                       Joined(member.parameters) + ")";
    if (member.kind == MemberKind::Method || member.kind == MemberKind::PropertyGet)
    {
        text += " -> " + member.strResult;
    }
    return text;
}

const char* StatusName(FindingStatus status)
{
    switch (status)
    {
    case FindingStatus::Mismatch:
        return "mismatch";
    case FindingStatus::Unknown:
        return "unknown";
    case FindingStatus::Match:
        return "match";
    }
    return "unknown";
}

} // namespace probe
