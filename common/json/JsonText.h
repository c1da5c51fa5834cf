#pragma once

#include <json/value.h>

#include <optional>
#include <string_view>

// Parses a JSON text that comes from outside (a file, the library); nullopt when it
// is not JSON. Never throws, whatever the text holds: the reader throws instead of
// failing on some texts, such as nesting too deep.
std::optional<Json::Value> ParseJson(std::string_view text);
