#pragma once

#include <optional>
#include <string>
#include <string_view>

// The edge between the dialog's UTF-8 texts and the code page 936 bytes that
// payloads carry.

// Texts of the server go to the screen through SiteDisplayText (corvane/sites).

// A field's text as a payload carries it; null when it has characters that code
// page 936 lacks.
std::optional<std::string> PayloadText(std::string_view utf8);
