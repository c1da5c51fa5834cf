#include "simulator/core/Project.h"

#include <array>

namespace
{

// The order fixes the numbers, so moving an entry changes the meaning of stored modes.
constexpr std::array<std::string_view, 5> kModeNames{"BlankCheck", "Verify", "Program", "Erase",
                                                     "Secure"};

} // namespace

std::string ProjectFuncModeName(int mode)
{
    if (mode < 1 || mode > static_cast<int>(kModeNames.size()))
    {
        return {};
    }
    return std::string(kModeNames[static_cast<size_t>(mode - 1)]);
}

int ProjectFuncModeFromName(std::string_view name)
{
    for (size_t i = 0; i < kModeNames.size(); ++i)
    {
        if (kModeNames[i] == name)
        {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}
