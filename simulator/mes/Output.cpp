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
    // Cut before a double-byte character that would not fit whole.
    const size_t room = static_cast<size_t>(size - 1);
    size_t end = 0;
    while (end < text.size())
    {
        const size_t width = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
        if (end + width > room)
            break;
        end += width;
    }
    return PutText(buffer, size, text.substr(0, std::min(end, text.size())));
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
