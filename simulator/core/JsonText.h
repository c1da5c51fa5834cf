#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

// Renders with three spaces of indentation and the bytes of texts kept (no
// \u escapes), followed by one line feed.
std::string RenderJsonText(const Json::Value& value);
// nullopt when the text is no JSON.
std::optional<Json::Value> ParseJsonText(std::string_view text);
