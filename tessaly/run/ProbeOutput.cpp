#include "tessaly/run/ProbeOutput.h"

#include <json/value.h>
#include <json/writer.h>

std::string ProbeText(const LibraryProbeReport& report)
{
    std::string text = "Library: " + report.path + "\n";
    text += report.mismatches.empty() ? "Mismatches with the contract: none\n"
                                      : "Mismatches with the contract:\n";
    for (const std::string& mismatch : report.mismatches)
    {
        text += "  - " + mismatch + "\n";
    }
    if (!report.fileFound)
    {
        return text;
    }
    if (report.machine.empty())
    {
        text += "File: machine and version " + report.fileNote + "\n";
    }
    else
    {
        text += "File: machine " + report.machine + ", version " +
                report.fileVersion.value_or("(no version resource)") + "\n";
    }
    if (!report.dependencies)
    {
        text += "Dependencies: not told on this platform without loading the library\n";
    }
    else
    {
        text += "Dependencies:\n";
        for (const LibraryProbeReport::Dependency& dependency : *report.dependencies)
        {
            text += "  " + dependency.name + (dependency.found ? ": found\n" : ": NOT FOUND\n");
        }
    }
    text += "Loaded: " + (report.loaded ? std::string("yes") : "no, " + report.loadError) + "\n";
    text += "Convention: " + report.convention + " (" + report.conventionSource + ")\n";
    text += "Exports:\n";
    for (const LibraryProbeReport::Export& entry : report.exports)
    {
        text += "  " + entry.name + ": ";
        if (entry.exportedAs.empty())
        {
            text += "MISSING\n";
        }
        else if (entry.exportedAs == entry.name)
        {
            text += "plain\n";
        }
        else
        {
            text += "decorated as " + entry.exportedAs + "\n";
        }
    }
    return text;
}

std::string ProbeJson(const LibraryProbeReport& report)
{
    Json::Value root(Json::objectValue);
    root["library"] = report.path;
    root["mismatches"] = Json::Value(Json::arrayValue);
    for (const std::string& mismatch : report.mismatches)
    {
        root["mismatches"].append(mismatch);
    }
    Json::Value& file = root["file"] = Json::Value(Json::objectValue);
    file["found"] = report.fileFound;
    file["machine"] = report.machine.empty() ? Json::Value() : Json::Value(report.machine);
    file["x86"] = report.machineIsX86;
    file["version"] = report.fileVersion ? Json::Value(*report.fileVersion) : Json::Value();
    if (!report.fileNote.empty())
    {
        file["note"] = report.fileNote;
    }
    if (report.dependencies)
    {
        root["dependencies"] = Json::Value(Json::arrayValue);
        for (const LibraryProbeReport::Dependency& dependency : *report.dependencies)
        {
            Json::Value entry(Json::objectValue);
            entry["name"] = dependency.name;
            entry["found"] = dependency.found;
            root["dependencies"].append(entry);
        }
    }
    else
    {
        root["dependencies"] = Json::Value();
    }
    root["loaded"] = report.loaded;
    root["loadError"] = report.loadError;
    Json::Value& convention = root["convention"] = Json::Value(Json::objectValue);
    convention["name"] = report.convention;
    convention["source"] = report.conventionSource;
    root["exports"] = Json::Value(Json::arrayValue);
    for (const LibraryProbeReport::Export& entry : report.exports)
    {
        Json::Value item(Json::objectValue);
        item["name"] = entry.name;
        item["exportedAs"] =
            entry.exportedAs.empty() ? Json::Value() : Json::Value(entry.exportedAs);
        item["form"] = entry.exportedAs.empty()         ? "missing"
                       : entry.exportedAs == entry.name ? "plain"
                                                        : "decorated";
        root["exports"].append(item);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
}
