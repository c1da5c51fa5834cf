#include "common/platform/SystemError.h"

#include "common/platform/WideText.h"

#include <cerrno>

#include <windows.h>

std::string SystemErrorText(unsigned long code, const std::string& insert)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text)
    {
        return "Error " + std::to_string(code) + ".";
    }
    std::wstring_view wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    {
        wide.remove_suffix(1);
    }
    std::string utf8 = Utf8FromWide(wide);
    LocalFree(text);
    for (std::size_t at = utf8.find("%1"); at != std::string::npos; at = utf8.find("%1", at))
    {
        utf8.replace(at, 2, insert);
        at += insert.size();
    }
    return utf8;
}

int ErrnoFromSystemError(unsigned long code)
{
    switch (code)
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_TIMEOUT:
        return ETIMEDOUT;
    default:
        return EIO;
    }
}
