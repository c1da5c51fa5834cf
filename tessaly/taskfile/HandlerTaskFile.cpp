/*
 * Turns a HandlerTask into JSON text and back, and moves that text to and from disk. Write renders
 * the record and replaces the file with the result; Read loads the file within the size limit and
 * hands the bytes to Parse. The member names are spelled out in both Render and Parse and must
 * stay equal, "TryData" for the tray text included. Parse fills a local record and gives it out
 * only when all members were accepted, so callers do not see a half-read one.
 */
#include "tessaly/taskfile/HandlerTaskFile.h"

#include "common/json/JsonText.h"
#include "common/platform/FileReplacement.h"
#include "tessaly/taskfile/WholeFile.h"

#include <json/json.h>

namespace
{

// A number, true/false, or a missing member; a fraction is dropped.
bool ReadUnsigned(const Json::Value& value, std::uint32_t& result)
{
    if (!value.isNull() && !value.isNumeric() && !value.isBool())
    {
        return false;
    }
    // The range is checked before asUInt, which throws on a value it cannot hold. So -1 and
    // 4294967296 are refused here, 3.7 gives 3 and true gives 1.
    if (!value.isConvertibleTo(Json::uintValue))
    {
        return false;
    }
    result = value.asUInt();
    return true;
}

bool ReadText(const Json::Value& value, std::string& result)
{
    // asString would also convert numbers, so the type is checked first: 5 is refused, "5" is
    // taken. A missing member reads as null and is refused too.
    if (!value.isString())
    {
        return false;
    }
    result = value.asString();
    return true;
}

// On for a non-zero number, true, a non-empty text, array or object.
std::int32_t ReadSwitch(const Json::Value& value)
{
    // Only emptiness counts for a text, so "0" and "false" are both on.
    switch (value.type())
    {
    case Json::nullValue:
        return 0;
    case Json::intValue:
        return value.asLargestInt() != 0 ? 1 : 0;
    case Json::uintValue:
        return value.asLargestUInt() != 0 ? 1 : 0;
    case Json::realValue:
        return value.asDouble() != 0.0 ? 1 : 0;
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::stringValue:
        return value.asString().empty() ? 0 : 1;
    case Json::arrayValue:
    case Json::objectValue:
        return value.empty() ? 0 : 1;
    }
    return 0;
}

} // namespace

std::string CHandlerTaskFile::Render(const HandlerTask& task)
{
    Json::Value root(Json::objectValue);
    root["Lot"] = Json::Value(static_cast<Json::UInt>(task.nTotalPass));
    // A non-zero flag goes out as 1, so the file holds just 0 or 1.
    root["TapeIn"] = Json::Value(static_cast<Json::Int>(task.bTapeEnable != 0 ? 1 : 0));
    root["AdapterData"] = Json::Value(task.strAdapterData);
    root["TryData"] = Json::Value(task.strTrayData);
    root["TapeData"] = Json::Value(task.strTapeData);
    root["XPos"] = Json::Value(static_cast<Json::UInt>(task.nXPos));
    root["YPos"] = Json::Value(static_cast<Json::UInt>(task.nYPos));

    // emitUTF8 writes the code page 936 bytes through instead of escaping them.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    // The writer stops after the closing brace, so the last line feed is added here.
    return Json::writeString(builder, root) + "\n";
}

std::optional<HandlerTask> CHandlerTaskFile::Parse(std::string_view text)
{
    const std::optional<Json::Value> parsed = ParseJson(text);
    if (!parsed)
    {
        return std::nullopt;
    }
    // Through the const reference, looking up a missing member gives a null value and inserts
    // nothing.
    const Json::Value& root = *parsed;
    // Must come before the lookups below, since a member name cannot be looked up in an array, a
    // number or a text.
    if (!root.isObject())
    {
        return std::nullopt;
    }

    HandlerTask task;
    // Stands outside the chain below because ReadSwitch has a result for every type and cannot
    // refuse.
    task.bTapeEnable = ReadSwitch(root["TapeIn"]);
    const bool ok = ReadUnsigned(root["Lot"], task.nTotalPass) &&
                    ReadText(root["AdapterData"], task.strAdapterData) &&
                    ReadText(root["TryData"], task.strTrayData) &&
                    ReadText(root["TapeData"], task.strTapeData) &&
                    ReadUnsigned(root["XPos"], task.nXPos) &&
                    ReadUnsigned(root["YPos"], task.nYPos);
    if (!ok)
    {
        return std::nullopt;
    }
    return task;
}

bool CHandlerTaskFile::Write(const std::string& path, const HandlerTask& task)
{
    return ReplaceFileContent(path, Render(task));
}

std::optional<HandlerTask> CHandlerTaskFile::Read(const std::string& path)
{
    std::string bytes;
    if (ReadWholeFile(path, kMaxHandlerTaskFileSize, bytes) != WholeFileError::None)
    {
        return std::nullopt;
    }
    return Parse(bytes);
}
