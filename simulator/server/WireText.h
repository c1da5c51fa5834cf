#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts cross the connection in code page 936 and live as UTF-8 inside. A text
// that has no code page 936 form goes out as it is.
std::string ToWire(std::string_view utf8);
// nullopt when the bytes are no code page 936.
std::optional<std::string> FromWire(std::string_view cp936);
