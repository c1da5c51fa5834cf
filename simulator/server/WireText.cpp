#include "simulator/server/WireText.h"

#include "simulator/core/Cp936.h"

#include <algorithm>

namespace sim
{
namespace
{

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string ToWire(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return Utf8ToCp936(utf8).value_or(std::string(utf8));
}

std::optional<std::string> FromWire(std::string_view cp936)
{
    if (IsAscii(cp936))
        return std::string(cp936);
    return Cp936ToUtf8(cp936);
}

} // namespace sim
