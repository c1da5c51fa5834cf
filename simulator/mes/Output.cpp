#include "simulator/mes/Output.h"

#include <algorithm>
#include <cstring>

namespace sim
{

bool PutText(char* buffer, int size, std::string_view text)
{
    if (!buffer || size <= 0)
        return false;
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
        return false;
    return PutText(buffer, size,
                   text.substr(0, std::min(text.size(), static_cast<size_t>(size - 1))));
}

bool FillBuffer(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    std::memset(buffer, '#', static_cast<size_t>(size));
    return true;
}

void MalformMember(Json::Value& document, EMalformed kind, const char* key)
{
    if (document.isArray())
    {
        for (Json::Value& element : document)
            MalformMember(element, kind, key);
        return;
    }
    if (!document.isObject())
        return;
    if (document.isMember(key))
    {
        if (kind == EMalformed::MissingMember)
            document.removeMember(key);
        else if (kind == EMalformed::WrongType)
        {
            Json::Value& member = document[key];
            member = member.isString()                           ? Json::Value(0)
                     : member.isConvertibleTo(Json::stringValue) ? Json::Value(member.asString())
                                                                 : Json::Value("?");
        }
    }
    for (const std::string& name : document.getMemberNames())
        MalformMember(document[name], kind, key);
}

std::string MalformText(std::string text, EMalformed kind)
{
    if (kind == EMalformed::NotJson)
        return "<orvanta-sim: this answer is not JSON>";
    if (kind == EMalformed::Truncated)
        text.resize(text.size() / 2);
    return text;
}

} // namespace sim
