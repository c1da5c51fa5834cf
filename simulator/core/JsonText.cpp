#include "simulator/core/JsonText.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

std::string RenderJsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

std::optional<Json::Value> ParseJsonText(std::string_view text)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // The reader throws instead of failing on some inputs (nesting too deep).
    try
    {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        {
            return std::nullopt;
        }
    }
    catch (const Json::Exception&)
    {
        return std::nullopt;
    }
    return value;
}
