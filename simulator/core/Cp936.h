#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim
{

// Code page 936 at the simulator's edges: every text in and out of its fronts.
// Both give nullopt for bytes that are not valid in the source encoding.
std::optional<std::string> Cp936ToUtf8(std::string_view cp936);
std::optional<std::string> Utf8ToCp936(std::string_view utf8);

namespace detail
{

// The system's converter (iconv, or the Windows one), for texts that are not
// plain ASCII.
std::optional<std::string> SystemCp936ToUtf8(std::string_view cp936);
std::optional<std::string> SystemUtf8ToCp936(std::string_view utf8);

} // namespace detail

} // namespace sim
