/*
 * Carries text between the library's buffers and Tessaly's strings: a zeroed buffer is filled by a
 * call, cut at its zero byte and converted between code page 936 and UTF-8.
 */
#include "tessaly/mes/LibraryText.h"

#include "common/platform/Cp936Codec.h"

#include <algorithm>
#include <cstring>
#include <new>

std::unique_ptr<char[]> NewLibraryBuffer(std::size_t size)
{
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]());
}

std::string BufferText(const char* buffer, std::size_t size)
{
    const char* end = std::find(buffer, buffer + size, '\0');
    return std::string(buffer, end);
}

std::string LibraryTextToUtf8(std::string_view cp936)
{
    CodecResult converted = Cp936ToUtf8(cp936);
    if (converted.ok)
    {
        return std::move(converted.text);
    }
    // One bad byte brings the whole text here, so each byte from 0x80 up becomes '?', and a
    // two-byte character shows as two of them.
    std::string shown(cp936);
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; },
        '?');
    return shown;
}

std::optional<std::string> Utf8ToLibraryText(std::string_view utf8)
{
    CodecResult converted = Utf8ToCp936(utf8);
    if (!converted.ok)
    {
        return std::nullopt;
    }
    return std::move(converted.text);
}
