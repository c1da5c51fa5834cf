#include "common/platform/ProgramFolder.h"

#include "common/platform/WideText.h"

#include <vector>

#include <windows.h>

std::string ProgramFilePath()
{
    // The call cuts the path short without saying how long it is, so grow until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
        {
            return {};
        }
        if (length < buffer.size())
        {
            return Utf8FromWide(std::wstring_view(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}
