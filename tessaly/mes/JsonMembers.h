#pragma once

#include "common/json/JsonText.h"

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading the JSON documents that the library returns, which are outside input:
// nothing here throws, whatever the text holds.

// A member read as a 32-bit signed integer: 0 when `object` has no such member;
// nullopt when `object` is not an object, or the member is not a number or lies
// outside the 32-bit signed range. A fraction is cut off towards zero.
std::optional<std::int32_t> Int32Member(const Json::Value& object, const char* name);

// A text member; empty when missing or not a string.
std::string StringMember(const Json::Value& object, const char* name);

// A member that must be an array when present: the array, an empty array when the
// member is missing, nullopt when it has another type.
std::optional<Json::Value> ArrayMember(const Json::Value& object, const char* name);
