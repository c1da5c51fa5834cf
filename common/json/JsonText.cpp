/*
 * Runs a jsoncpp reader over the text and folds both kinds of failure, a false return and a thrown
 * exception, into nullopt. The reader's error text is dropped.
 */
#include "common/json/JsonText.h"

#include <json/reader.h>

#include <memory>
#include <string>

std::optional<Json::Value> ParseJson(std::string_view text)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try
    {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        {
            return std::nullopt;
        }
    }
    catch (const Json::Exception&)
    {
        return std::nullopt;
    }
    return root;
}
