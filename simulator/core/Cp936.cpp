#include "simulator/core/Cp936.h"

#include <algorithm>

namespace
{

// ASCII is the same in both encodings, and most texts are nothing else.
bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::optional<std::string> DecodeCp936(std::string_view cp936)
{
    return IsAscii(cp936) ? std::string(cp936) : SystemDecodeCp936(cp936);
}

std::optional<std::string> EncodeCp936(std::string_view utf8)
{
    return IsAscii(utf8) ? std::string(utf8) : SystemEncodeCp936(utf8);
}
