#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The system's half of Cp936Codec: the conversion itself, without the sentences.
enum class Cp936Direction
{
    FromUtf8,
    ToUtf8,
};

enum class ConversionState
{
    Converted,
    Unconvertible, // `failedAt` is the offset of the first byte that does not convert
    NoConverter,   // the system has none for this direction
};

struct Conversion
{
    ConversionState state = ConversionState::Converted;
    std::string text;
    std::size_t failedAt = 0;
};

// `input` is never empty.
Conversion ConvertCp936(Cp936Direction direction, std::string_view input);
