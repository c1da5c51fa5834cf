/*
 * Converts a dialog text to code page 936 bytes, all or nothing.
 */
#include "corvane/app/WireText.h"

#include "common/platform/Cp936Codec.h"

std::optional<std::string> PayloadText(std::string_view utf8)
{
    CodecResult wire = Utf8ToCp936(utf8);
    if (!wire.ok)
    {
        return std::nullopt;
    }
    return std::move(wire.text);
}
