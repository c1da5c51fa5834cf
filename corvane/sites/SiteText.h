#pragma once

#include <string>
#include <string_view>

// A code page 936 text from the server as UTF-8 for the screen. Bytes that are
// not code page 936 are shown as "\xNN", so that nothing the server sent is hidden.
std::string SiteDisplayText(std::string_view cp936);
