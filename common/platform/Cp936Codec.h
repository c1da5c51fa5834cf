#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Result of a conversion: on success `ok` is true and `text` holds the converted
// bytes; on failure `ok` is false, `text` is empty and `error` says, in a sentence,
// where the input stopped converting.
struct CodecResult
{
    bool ok = false;
    std::string text;
    std::string error;
};

// UTF-8 (inside the programs) to code page 936 (every outside edge) and back.
CodecResult Utf8ToCp936(std::string_view utf8);
CodecResult Cp936ToUtf8(std::string_view cp936);

// Length of the longest start of `cp936` that has at most `maxBytes` bytes and
// does not end between the two bytes of a double-byte character (lead byte
// 0x81 to 0xFE followed by its trail byte).
std::size_t Cp936PrefixLength(std::string_view cp936, std::size_t maxBytes);
