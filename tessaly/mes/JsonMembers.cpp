/*
 * Reads single members out of parsed JSON by type, giving a default or nullopt where a plain
 * JsonCpp conversion could throw. The readers look the member up through FindMember and check its
 * type before they convert or copy it.
 */
#include "tessaly/mes/JsonMembers.h"

#include <limits>

namespace
{

// The object test comes first because JsonCpp's find accepts only an object or null and raises an
// error for other types.
const Json::Value* FindMember(const Json::Value& object, const char* name)
{
    return object.isObject() ? object.find(name, name + std::char_traits<char>::length(name))
                             : nullptr;
}

} // namespace

std::optional<std::int32_t> Int32Member(const Json::Value& object, const char* name)
{
    if (!object.isObject())
    {
        return std::nullopt;
    }
    const Json::Value* member = FindMember(object, name);
    if (member == nullptr)
    {
        return 0;
    }
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    switch (member->type())
    {
    case Json::intValue:
    {
        const Json::Int64 value = member->asInt64();
        if (value < kMin || value > kMax)
        {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }
    case Json::uintValue:
    {
        const Json::UInt64 value = member->asUInt64();
        if (value > static_cast<Json::UInt64>(kMax))
        {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }
    case Json::realValue:
    {
        const double value = member->asDouble();
        // The bounds are open and lie one beyond the range, so a fraction past the last integer
        // still fits once it is cut: 2147483647.9 gives 2147483647, while 2147483648.0 gives
        // nullopt. Written as a negated test, it also turns NaN away, whose cast would be
        // undefined.
        if (!(value > kMin - 1.0 && value < kMax + 1.0))
        {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }
    default:
        return std::nullopt;
    }
}

std::string StringMember(const Json::Value& object, const char* name)
{
    const Json::Value* member = FindMember(object, name);
    return member != nullptr && member->isString() ? member->asString() : std::string();
}

std::optional<Json::Value> ArrayMember(const Json::Value& object, const char* name)
{
    const Json::Value* member = FindMember(object, name);
    if (member == nullptr)
    {
        return Json::Value(Json::arrayValue);
    }
    if (!member->isArray())
    {
        return std::nullopt;
    }
    return *member;
}
