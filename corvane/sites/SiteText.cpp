#include "corvane/sites/SiteText.h"

#include "common/platform/Cp936Codec.h"

#include <cstdio>

std::string SiteDisplayText(std::string_view cp936)
{
    CodecResult whole = Cp936ToUtf8(cp936);
    if (whole.ok)
    {
        return whole.text;
    }

    std::string text;
    std::size_t i = 0;
    while (i < cp936.size())
    {
        const auto lead = static_cast<unsigned char>(cp936[i]);
        const std::size_t width = lead >= 0x81 && lead <= 0xFE && i + 1 < cp936.size() ? 2 : 1;
        const CodecResult part = Cp936ToUtf8(cp936.substr(i, width));
        if (part.ok)
        {
            text += part.text;
            i += width;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
        text += escaped;
        ++i;
    }
    return text;
}
