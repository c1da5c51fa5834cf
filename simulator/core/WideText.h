#pragma once

#include <optional>
#include <string>
#include <string_view>

// Between the simulator's byte texts and the UTF-16 of the Windows calls, in a code
// page (65001 is UTF-8); nullopt for bytes or characters the page does not hold.
// Only the Windows halves use it.
std::optional<std::wstring> ToUtf16(unsigned codePage, std::string_view bytes);
std::optional<std::string> FromUtf16(unsigned codePage, std::wstring_view text);

// A UTF-8 path for the wide calls; a path that is no UTF-8 gives an empty one,
// which names no file.
std::wstring WidePath(const std::string& utf8);
