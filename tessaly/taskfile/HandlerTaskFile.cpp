#include "tessaly/taskfile/HandlerTaskFile.h"

#include "tessaly/taskfile/JsonText.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>

namespace
{

// A number, true/false, or a missing member; a fraction is dropped.
bool ReadUnsigned(const Json::Value& value, std::uint32_t& result)
{
    if (!value.isNull() && !value.isNumeric() && !value.isBool())
        return false;
    if (!value.isConvertibleTo(Json::uintValue))
        return false;
    result = value.asUInt();
    return true;
}

bool ReadText(const Json::Value& value, std::string& result)
{
    if (!value.isString())
        return false;
    result = value.asString();
    return true;
}

// On for a non-zero number, true, a non-empty text, array or object.
std::int32_t ReadSwitch(const Json::Value& value)
{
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
    return Json::writeString(builder, root) + "\n";
}

std::optional<HandlerTask> CHandlerTaskFile::Parse(std::string_view text)
{
    const std::optional<Json::Value> parsed = ParseJson(text);
    if (!parsed)
        return std::nullopt;
    const Json::Value& root = *parsed;
    if (!root.isObject())
        return std::nullopt;

    HandlerTask task;
    task.bTapeEnable = ReadSwitch(root["TapeIn"]);
    const bool ok = ReadUnsigned(root["Lot"], task.nTotalPass) &&
                    ReadText(root["AdapterData"], task.strAdapterData) &&
                    ReadText(root["TryData"], task.strTrayData) &&
                    ReadText(root["TapeData"], task.strTapeData) &&
                    ReadUnsigned(root["XPos"], task.nXPos) &&
                    ReadUnsigned(root["YPos"], task.nYPos);
    if (!ok)
        return std::nullopt;
    return task;
}

bool CHandlerTaskFile::Write(const std::string& path, const HandlerTask& task)
{
    const std::string text = Render(task);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return !file.fail();
}

std::optional<HandlerTask> CHandlerTaskFile::Read(const std::string& path)
{
    // Only a regular file: opening a pipe blocks, and a device may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    // The length read is the low 32 bits of the file's size.
    std::string bytes(static_cast<std::size_t>(size & 0xFFFFFFFFu), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad())
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return Parse(bytes);
}
