#include "simulator/mes/Output.h"

#include <algorithm>
#include <cstring>

bool PutText(char* buffer, int size, std::string_view text)
{
    if (!buffer || size <= 0)
    {
        return false;
    }
    if (text.size() >= static_cast<size_t>(size))
    {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

bool PutTextTruncated(char* buffer, int size, std::string_view text)
{
    if (!buffer || size <= 0)
    {
        return false;
    }
    // Cut before a double-byte character that would not fit whole.
    const size_t room = static_cast<size_t>(size - 1);
    size_t end = 0;
    while (end < text.size())
    {
        const size_t width = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
        if (end + width > room)
        {
            break;
        }
        end += width;
    }
    return PutText(buffer, size, text.substr(0, std::min(end, text.size())));
}

bool FillBuffer(char* buffer, int size)
{
    if (!buffer || size <= 0)
    {
        return false;
    }
    std::memset(buffer, '#', static_cast<size_t>(size));
    return true;
}

namespace
{

// The same content in another type.
Json::Value OtherType(const Json::Value& value)
{
    if (value.isArray())
    {
        Json::Value object(Json::objectValue);
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
        {
            object[std::to_string(i)] = value[i];
        }
        return object;
    }
    if (value.isObject())
    {
        Json::Value array(Json::arrayValue);
        for (const Json::Value& member : value)
        {
            array.append(member);
        }
        return array;
    }
    if (value.isString())
    {
        return Json::Value(0);
    }
    return value.isConvertibleTo(Json::stringValue) ? Json::Value(value.asString())
                                                    : Json::Value("?");
}

// Calls `change` with every object of the document that has the member, outer first.
template <typename F> void ForEachHolder(Json::Value& document, const std::string& key, F change)
{
    if (document.isArray())
    {
        for (Json::Value& element : document)
        {
            ForEachHolder(element, key, change);
        }
        return;
    }
    if (!document.isObject())
    {
        return;
    }
    if (document.isMember(key))
    {
        change(document);
    }
    for (const std::string& name : document.getMemberNames())
    {
        ForEachHolder(document[name], key, change);
    }
}

} // namespace

void MalformMember(Json::Value& document, EMalformed kind, const char* key)
{
    if (kind == EMalformed::MissingMember)
    {
        ForEachHolder(document, key, [key](Json::Value& holder) { holder.removeMember(key); });
    }
    else if (kind == EMalformed::WrongType)
    {
        ForEachHolder(document, key,
                      [key](Json::Value& holder) { holder[key] = OtherType(holder[key]); });
    }
}

void GiveOtherTypes(Json::Value& document, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        ForEachHolder(document, name,
                      [&name](Json::Value& holder) { holder[name] = OtherType(holder[name]); });
    }
}

std::string MalformText(std::string text, EMalformed kind)
{
    if (kind == EMalformed::NotJson)
    {
        return "<orvanta-sim: this answer is not JSON>";
    }
    if (kind == EMalformed::Truncated)
    {
        text.resize(text.size() / 2);
    }
    return text;
}
