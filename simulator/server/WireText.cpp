/*
 * Converts texts between UTF-8 and code page 936 by way of the core converters.
 */
#include "simulator/server/WireText.h"

#include "simulator/core/Cp936.h"

namespace sim
{

std::string ToWire(std::string_view utf8)
{
    return Utf8ToCp936(utf8).value_or(std::string(utf8));
}

std::optional<std::string> FromWire(std::string_view cp936)
{
    return Cp936ToUtf8(cp936);
}

} // namespace sim
