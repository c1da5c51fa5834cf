/*
 * Passes both directions to the Cp936 codec; only encoding has a fallback.
 */
#include "simulator/server/WireText.h"

#include "simulator/core/Cp936.h"

std::string ToWire(std::string_view utf8)
{
    return EncodeCp936(utf8).value_or(std::string(utf8));
}

std::optional<std::string> FromWire(std::string_view cp936)
{
    return DecodeCp936(cp936);
}
