#pragma once

#include <optional>
#include <string>
#include <string_view>

// The edge between the dialog's UTF-8 texts and the code page 936 bytes that
// payloads carry.

// A text of the server (code page 936) as the log and the message boxes show it;
// bytes that are not code page 936 are shown as hexadecimal digits in angle
// brackets, so that nothing is lost and no broken text reaches the window.
std::string ShownText(std::string_view cp936);

// A field's text as a payload carries it; null when it has characters that code
// page 936 lacks.
std::optional<std::string> PayloadText(std::string_view utf8);
