#include "simulator/core/WideText.h"

#include <climits>
#include <windows.h>

std::optional<std::wstring> ToUtf16(unsigned codePage, std::string_view bytes)
{
    if (bytes.empty())
    {
        return std::wstring();
    }
    if (bytes.size() > INT_MAX)
    {
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    const int count =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (count <= 0)
    {
        return std::nullopt;
    }
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(),
                            count) != count)
    {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> FromUtf16(unsigned codePage, std::wstring_view text)
{
    if (text.empty())
    {
        return std::string();
    }
    if (text.size() > INT_MAX / 4)
    {
        return std::nullopt;
    }
    const int size = static_cast<int>(text.size());
    // UTF-8 refuses unpaired surrogates; another page refuses what it would only
    // approximate or replace with its default character.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* pUsedDefault = utf8 ? nullptr : &usedDefault;
    const int count =
        WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, pUsedDefault);
    if (count <= 0 || usedDefault)
    {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), count, nullptr,
                            pUsedDefault) != count ||
        usedDefault)
    {
        return std::nullopt;
    }
    return bytes;
}

std::wstring WidePath(const std::string& utf8)
{
    return ToUtf16(CP_UTF8, utf8).value_or(std::wstring());
}
