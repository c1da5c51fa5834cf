#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Texts cross the library's edge in code page 936, through buffers that the
// library fills and that Tessaly reads as outside input.

// A zeroed buffer of `size` bytes for one library call; null when it cannot be had.
std::unique_ptr<char[]> NewLibraryBuffer(std::size_t size);

// The text that the library wrote: up to its zero byte, or the whole buffer when
// it wrote none.
std::string BufferText(const char* buffer, std::size_t size);

// A library text for the log or a message box, in UTF-8. Bytes that are not code
// page 936 show as '?', so that no text is lost for a bad byte.
std::string LibraryTextToUtf8(std::string_view cp936);

// A text for the library; nullopt when a character has no code page 936 form.
std::optional<std::string> Utf8ToLibraryText(std::string_view utf8);
