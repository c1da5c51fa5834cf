#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

namespace sim
{

// Renders with three spaces of indentation and the bytes of texts kept (no
// \u escapes), followed by one line feed.
std::string RenderJson(const Json::Value& value);
// nullopt when the text is no JSON.
std::optional<Json::Value> ParseJson(std::string_view text);

} // namespace sim
