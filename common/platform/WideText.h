#pragma once

#include <string>
#include <string_view>

// The Windows halves' text at the system's edge: the programs' UTF-8 paths as the
// wide-character API takes them, and the system's wide texts back in UTF-8.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
