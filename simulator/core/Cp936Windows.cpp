#include "simulator/core/Cp936.h"

#include "simulator/core/WideText.h"

#include <windows.h>

namespace
{

constexpr unsigned kCodePage936 = 936;

} // namespace

std::optional<std::string> SystemDecodeCp936(std::string_view cp936)
{
    const auto text = ToUtf16(kCodePage936, cp936);
    return text ? FromUtf16(CP_UTF8, *text) : std::nullopt;
}

std::optional<std::string> SystemEncodeCp936(std::string_view utf8)
{
    const auto text = ToUtf16(CP_UTF8, utf8);
    return text ? FromUtf16(kCodePage936, *text) : std::nullopt;
}
