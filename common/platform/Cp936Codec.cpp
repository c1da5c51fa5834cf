#include "common/platform/Cp936Codec.h"

#include "common/platform/Cp936Conversion.h"

namespace
{

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp936 = "code page 936";

CodecResult Convert(Cp936Direction direction, std::string_view input)
{
    CodecResult result;
    if (input.empty())
    {
        result.ok = true;
        return result;
    }
    const bool toCp936 = direction == Cp936Direction::FromUtf8;
    const char* from = toCp936 ? kUtf8 : kCp936;
    const char* to = toCp936 ? kCp936 : kUtf8;
    Conversion converted = ConvertCp936(direction, input);
    switch (converted.state)
    {
    case ConversionState::Converted:
        result.ok = true;
        result.text = std::move(converted.text);
        break;
    case ConversionState::Unconvertible:
        result.error = std::string("The text cannot be converted from ") + from + " to " + to +
                       " at byte " + std::to_string(converted.failedAt) + ".";
        break;
    case ConversionState::NoConverter:
        result.error = std::string("The system has no converter from ") + from + " to " + to + ".";
        break;
    }
    return result;
}

} // namespace

CodecResult Utf8ToCp936(std::string_view utf8)
{
    return Convert(Cp936Direction::FromUtf8, utf8);
}

CodecResult Cp936ToUtf8(std::string_view cp936)
{
    return Convert(Cp936Direction::ToUtf8, cp936);
}

std::size_t Cp936PrefixLength(std::string_view cp936, std::size_t maxBytes)
{
    std::size_t length = 0;
    while (length < cp936.size())
    {
        const auto byte = static_cast<unsigned char>(cp936[length]);
        const bool lead = byte >= 0x81 && byte <= 0xFE && length + 1 < cp936.size();
        const std::size_t width = lead ? 2 : 1;
        if (length + width > maxBytes)
        {
            break;
        }
        length += width;
    }
    return length;
}
