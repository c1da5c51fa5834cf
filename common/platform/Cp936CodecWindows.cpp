#include "common/platform/Cp936Conversion.h"

#include <algorithm>
#include <optional>

#include <windows.h>

namespace
{

constexpr UINT kCp936 = 936;

// Bytes to UTF-16 in `codePage`, refusing any byte sequence that does not convert.
std::optional<std::wstring> Widen(UINT codePage, std::string_view bytes)
{
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0)
    {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                            length) != length)
    {
        return std::nullopt;
    }
    return wide;
}

// UTF-16 to bytes in `codePage`. Code page 936 has no refusing flag: a character it
// lacks comes out as the default character, which the system reports.
std::optional<std::string> Narrow(UINT codePage, std::wstring_view wide)
{
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    BOOL* const reportDefault = utf8 ? nullptr : &usedDefault;
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, reportDefault);
    if (length <= 0 || usedDefault)
    {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                            reportDefault) != length ||
        usedDefault)
    {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Convert(Cp936Direction direction, std::string_view input)
{
    const UINT from = direction == Cp936Direction::FromUtf8 ? CP_UTF8 : kCp936;
    const UINT to = direction == Cp936Direction::FromUtf8 ? kCp936 : CP_UTF8;
    const std::optional<std::wstring> wide = Widen(from, input);
    if (!wide)
    {
        return std::nullopt;
    }
    return Narrow(to, *wide);
}

// The bytes of the character that starts at `offset`, as its first byte announces them.
std::size_t CharacterWidth(Cp936Direction direction, std::string_view input, std::size_t offset)
{
    const auto byte = static_cast<unsigned char>(input[offset]);
    std::size_t width = 1;
    if (direction == Cp936Direction::ToUtf8)
    {
        width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
    }
    else if (byte >= 0xF0 && byte <= 0xF7)
    {
        width = 4;
    }
    else if (byte >= 0xE0)
    {
        width = byte <= 0xEF ? 3 : 1;
    }
    else if (byte >= 0xC0)
    {
        width = 2;
    }
    return std::min(width, input.size() - offset);
}

// The system's converter says only that a text failed, not where: each character
// is then converted on its own up to the first one that does not.
std::size_t FirstUnconvertible(Cp936Direction direction, std::string_view input)
{
    std::size_t offset = 0;
    while (offset < input.size())
    {
        const std::size_t width = CharacterWidth(direction, input, offset);
        if (!Convert(direction, input.substr(offset, width)))
        {
            return offset;
        }
        offset += width;
    }
    return input.size();
}

} // namespace

Conversion ConvertCp936(Cp936Direction direction, std::string_view input)
{
    Conversion result;
    if (!IsValidCodePage(kCp936))
    {
        result.state = ConversionState::NoConverter;
        return result;
    }
    if (std::optional<std::string> text = Convert(direction, input))
    {
        result.text = std::move(*text);
        return result;
    }
    result.state = ConversionState::Unconvertible;
    result.failedAt = FirstUnconvertible(direction, input);
    return result;
}
