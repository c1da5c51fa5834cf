#pragma once

#include <optional>
#include <string>
#include <string_view>

// Code page 936 at the simulator's edges: every text in and out of its fronts.
// Both give nullopt for bytes that are not valid in the source encoding.
std::optional<std::string> DecodeCp936(std::string_view cp936);
std::optional<std::string> EncodeCp936(std::string_view utf8);

// The system's converter (iconv, or the Windows one), for texts that are not
// plain ASCII.
std::optional<std::string> SystemDecodeCp936(std::string_view cp936);
std::optional<std::string> SystemEncodeCp936(std::string_view utf8);
