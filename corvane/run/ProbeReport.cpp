/*
 * Turns what a probe of the service control found into text for a reader, one JSON document or an
 * exit code. ProbeServiceControl gathers the facts first and then compares them with the contract,
 * and the resulting ProbeReport is the only state that the output functions share. Both outputs
 * open with the same Summary sentence and read the same facts, but the text stops early where a
 * stage of the probe failed, while the JSON keeps its keys and fills them with null, false or
 * empty arrays. The helpers in the unnamed namespace fix how an absent value looks in each form.
 */
#include "corvane/run/ProbeReport.h"

#include "corvane/control/VxsvcContract.h"
#include "corvane/control/probe/ControlProbe.h"

#include <json/json.h>

#include <algorithm>

using namespace probe;

namespace
{

std::size_t Count(const ProbeReport& report, FindingStatus status)
{
    return static_cast<std::size_t>(std::count_if(report.findings.begin(), report.findings.end(),
                                                  [&](const Finding& finding)
                                                  { return finding.status == status; }));
}

// One sentence on the whole.
std::string Summary(const ProbeReport& report)
{
    // The tests run from the most basic obstacle to the finest, and the first that holds gives the
    // sentence. A mismatch therefore outranks missing type information, and the last sentence is
    // reached only with an object made, no mismatch and a dispatch interface described.
    const ControlFacts& facts = report.facts;
    if (!facts.bPlatformHasCom)
    {
        return "There is no service control to probe on this platform: here Corvane drives the "
               "server program itself, without the maker's control.";
    }
    if (!facts.bRegistered)
    {
        return "The class is not registered on this machine: Corvane cannot host the service "
               "control.";
    }
    if (!facts.bCreated)
    {
        return "The class is registered, but no object could be made: " + facts.strNotCreated + ".";
    }
    if (const std::size_t mismatches = Count(report, FindingStatus::Mismatch); mismatches > 0)
    {
        // Gives "1 point differs" or "3 points differ". The promise that mismatches come first
        // rests on the order CompareWithContract returns, since both outputs print the findings in
        // the order they stand.
        return std::to_string(mismatches) +
               (mismatches == 1 ? " point differs" : " points differ") +
               " from what Corvane calls; the mismatches are listed first.";
    }
    if (!facts.dispatch)
    {
        return "The control gives no type information; nothing else it tells differs from what "
               "Corvane calls.";
    }
    return "Nothing the control tells differs from what Corvane calls.";
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string Joined(const std::vector<std::string>& items)
{
    // The separator goes in only once the text holds something, so two items "A" and "B" give "A,
    // B" without a trailing comma. An empty list reads "none", which keeps the label before it
    // from standing alone.
    std::string text;
    for (const std::string& item : items)
    {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text.empty() ? "none" : text;
}

std::string ThreadingText(const std::optional<std::string>& model)
{
    // An absent model and an empty one mean different things: no value stands for a class without
    // an in-process server, an empty string for a server that is registered without naming a
    // model.
    if (!model)
    {
        return "no in-process server";
    }
    return model->empty() ? "none given (the main single-threaded apartment)" : *model;
}

std::string LicensingText(const ControlFacts& facts)
{
    // The factory is tested first because licensing is asked of it: without one the answer is
    // unknown, which must not read as "not licensed".
    if (!facts.bFactory)
    {
        return "unknown (no class factory)";
    }
    if (!facts.licensing)
    {
        return "not licensed (its factory gives no IClassFactory2)";
    }
    return std::string("licensed; this machine's licence verified: ") +
           YesNo(facts.licensing->bLicenceVerified) +
           ", a run-time key available: " + YesNo(facts.licensing->bRuntimeKeyAvailable);
}

void AddInterfaceLines(std::string& text, const char* pszWhat,
                       const std::optional<InterfaceFacts>& facts)
{
    // A missing interface still gets its line, so a reader can tell "not described" from an
    // interface that has no members, which prints its name and IID alone.
    if (!facts)
    {
        text += std::string(pszWhat) + ": not described\n";
        return;
    }
    text += std::string(pszWhat) + ": " + facts->strName + " " + facts->strIid + "\n";
    for (const Member& member : facts->members)
    {
        text += "  id " + std::to_string(member.id) + "  " + MemberSignature(member) + "\n";
    }
}

const char* KindName(MemberKind kind)
{
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. The return after the switch covers a value outside the enumerators.
    switch (kind)
    {
    case MemberKind::Method:
        return "method";
    case MemberKind::PropertyGet:
        return "propget";
    case MemberKind::PropertyPut:
        return "propput";
    case MemberKind::PropertyPutRef:
        return "propputref";
    case MemberKind::Property:
        return "property";
    }
    return "method";
}

Json::Value TextOrNull(const std::string& text)
{
    // A default-constructed Json::Value is null, so the key stays in the document and a reader can
    // tell "nothing given" from a text.
    return text.empty() ? Json::Value() : Json::Value(text);
}

Json::Value Texts(const std::vector<std::string>& items)
{
    // Created as an array from the start, because a value that nothing is appended to would
    // otherwise be written as null instead of [].
    Json::Value array(Json::arrayValue);
    for (const std::string& item : items)
    {
        array.append(item);
    }
    return array;
}

Json::Value InterfaceJson(const std::optional<InterfaceFacts>& facts)
{
    if (!facts)
    {
        return Json::Value();
    }
    Json::Value value;
    value["name"] = facts->strName;
    value["iid"] = facts->strIid;
    value["members"] = Json::Value(Json::arrayValue);
    for (const Member& member : facts->members)
    {
        Json::Value entry;
        entry["id"] = member.id;
        entry["name"] = member.strName;
        entry["kind"] = KindName(member.kind);
        entry["parameters"] = Texts(member.parameters);
        // Of the kinds that KindName lists, only Method and PropertyGet pass this test and carry
        // "result"; for the other three the key is left out rather than set to null.
        if (member.kind != MemberKind::Property && member.kind != MemberKind::PropertyPut &&
            member.kind != MemberKind::PropertyPutRef)
        {
            entry["result"] = member.strResult;
        }
        value["members"].append(entry);
    }
    return value;
}

} // namespace

ProbeReport ProbeServiceControl()
{
    ProbeReport report;
    report.facts = ProbeControl(vxsvc::kClassId);
    // Must follow the probe, as the comparison takes the facts just stored in the report.
    report.findings = CompareWithContract(report.facts);
    return report;
}

std::string ProbeText(const ProbeReport& report)
{
    const ControlFacts& facts = report.facts;
    std::string text = "Service control " + facts.strClassId + ": " + Summary(report) + "\n";
    // Everything below describes a registration, so without one the summary line is the whole
    // text. A class that is registered but gave no object goes on as far as the licensing line.
    if (!facts.bPlatformHasCom || !facts.bRegistered)
    {
        return text;
    }
    if (!report.findings.empty())
    {
        text += "Compared with what Corvane calls:\n";
        for (const Finding& finding : report.findings)
        {
            text += std::string("  ") + StatusName(finding.status) + ": " + finding.strText + "\n";
        }
    }
    text += "Class name: " + (facts.strClassName.empty() ? "none" : facts.strClassName) + "\n";
    if (facts.inprocServer)
    {
        const ServerFile& file = *facts.inprocServer;
        text +=
            "In-process server: " + file.strPath + (file.bExists ? "" : " (no such file)") + "\n";
        text += "Version: " + (file.strVersion.empty() ? "no version resource" : file.strVersion);
        // The pairs hold pointers to the strings in the report, so no text is copied. Empty
        // resource fields are skipped: a version 1.2 with only a product P gives "Version: 1.2;
        // product P".
        for (const auto& [name, value] :
             {std::pair{"product", &file.strProduct}, std::pair{"company", &file.strCompany},
              std::pair{"description", &file.strDescription}})
        {
            if (!value->empty())
            {
                text += std::string("; ") + name + " " + *value;
            }
        }
        text += "\n";
    }
    // Stands outside the block above so that a class with only a local server gets a line too;
    // ThreadingText then says that there is no in-process server.
    text += "Threading model: " + ThreadingText(facts.threadingModel) + "\n";
    if (!facts.strLocalServer.empty())
    {
        text += "Local server: " + facts.strLocalServer + "\n";
    }
    text += "ProgID: " + (facts.strProgId.empty() ? "none" : facts.strProgId) + "\n";
    text += "Registered type library: " +
            (facts.strTypeLibrary.empty() ? "none" : facts.strTypeLibrary) + "\n";
    text += "Licensing: " + LicensingText(facts) + "\n";
    // The remaining lines come from a live object. The summary has already told why none was made.
    if (!facts.bCreated)
    {
        return text;
    }
    text += "Interfaces: " + Joined(facts.interfaces) + "\n";
    text += "Misc status: " + Joined(facts.miscStatus) + "\n";
    for (const TypeSource& source : facts.typeSources)
    {
        text += "Type information from " + source.strName + ": " +
                (source.bGives ? "given" : "none, " + source.strDetail) + "\n";
    }
    AddInterfaceLines(text, "Dispatch interface", facts.dispatch);
    AddInterfaceLines(text, "Event interface", facts.events);
    text += "Connection points: " + Joined(facts.connectionPoints) + "\n";
    text += "Default event interface named: " +
            (facts.strDefaultSource.empty() ? "none" : facts.strDefaultSource) + "\n";
    text += "Corvane would receive events through: " +
            (facts.strHostEvents.empty() ? "nothing" : facts.strHostEvents) + "\n";
    return text;
}

std::string ProbeJson(const ProbeReport& report)
{
    const ControlFacts& facts = report.facts;
    Json::Value root;
    root["classId"] = facts.strClassId;
    root["summary"] = Summary(report);
    // The same number that corvane-run returns after a probe, so a saved document still tells the
    // outcome.
    root["exitCode"] = ProbeExitCode(report);
    root["platformHasCom"] = facts.bPlatformHasCom;
    root["findings"] = Json::Value(Json::arrayValue);
    for (const Finding& finding : report.findings)
    {
        Json::Value entry;
        entry["status"] = StatusName(finding.status);
        entry["subject"] = finding.strSubject;
        entry["text"] = finding.strText;
        root["findings"].append(entry);
    }
    // Without COM the three sections below are absent altogether. With COM they are all written,
    // even for a class that is not registered, unlike in ProbeText.
    if (facts.bPlatformHasCom)
    {
        Json::Value& registration = root["registration"];
        registration["registered"] = facts.bRegistered;
        registration["className"] = TextOrNull(facts.strClassName);
        if (facts.inprocServer)
        {
            Json::Value& server = registration["inprocServer"];
            server["path"] = facts.inprocServer->strPath;
            server["exists"] = facts.inprocServer->bExists;
            server["version"] = TextOrNull(facts.inprocServer->strVersion);
            server["product"] = TextOrNull(facts.inprocServer->strProduct);
            server["company"] = TextOrNull(facts.inprocServer->strCompany);
            server["description"] = TextOrNull(facts.inprocServer->strDescription);
            // Dereferenced without a test, so this relies on the facts holding a threading model
            // whenever they hold an in-process server. An empty model becomes null.
            registration["threadingModel"] = TextOrNull(*facts.threadingModel);
        }
        registration["localServer"] = TextOrNull(facts.strLocalServer);
        registration["progId"] = TextOrNull(facts.strProgId);
        registration["typeLibrary"] = TextOrNull(facts.strTypeLibrary);

        Json::Value& licensing = root["licensing"];
        licensing["factory"] = facts.bFactory;
        // True when the factory gave licensing facts at all; the two details follow only then.
        // With "factory" false, "licensed" is false as well, so the two keys have to be read
        // together.
        licensing["licensed"] = facts.licensing.has_value();
        if (facts.licensing)
        {
            licensing["licenceVerified"] = facts.licensing->bLicenceVerified;
            licensing["runtimeKeyAvailable"] = facts.licensing->bRuntimeKeyAvailable;
        }

        Json::Value& object = root["object"];
        object["created"] = facts.bCreated;
        object["notCreated"] = TextOrNull(facts.strNotCreated);
        object["interfaces"] = Texts(facts.interfaces);
        object["miscStatus"] = Texts(facts.miscStatus);
        object["typeSources"] = Json::Value(Json::arrayValue);
        for (const TypeSource& source : facts.typeSources)
        {
            Json::Value entry;
            entry["name"] = source.strName;
            entry["gives"] = source.bGives;
            entry["detail"] = TextOrNull(source.strDetail);
            object["typeSources"].append(entry);
        }
        object["dispatch"] = InterfaceJson(facts.dispatch);
        object["events"] = InterfaceJson(facts.events);
        object["connectionPoints"] = Texts(facts.connectionPoints);
        object["defaultSource"] = TextOrNull(facts.strDefaultSource);
        object["hostEvents"] = TextOrNull(facts.strHostEvents);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // JsonCpp writes the members of an object sorted by key, so the order of the assignments above
    // does not show in the output. writeString ends without a line break, hence the added one.
    return Json::writeString(builder, root) + "\n";
}

int ProbeExitCode(const ProbeReport& report)
{
    // The order matters: a platform without COM has neither registration nor object and would
    // otherwise give 3. Mismatches count only once an object was made, so 3 also wins over 1.
    if (!report.facts.bPlatformHasCom)
    {
        return 4;
    }
    if (!report.facts.bRegistered || !report.facts.bCreated)
    {
        return 3;
    }
    return Count(report, FindingStatus::Mismatch) > 0 ? 1 : 0;
}
