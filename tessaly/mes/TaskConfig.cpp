/*
 * Turns a job's function mode number into its name by table lookup.
 */
#include "tessaly/mes/TaskConfig.h"

#include <array>

std::string FuncModeName(std::int32_t mode)
{
    static constexpr std::array<const char*, 5> kNames = {"BlankCheck", "Verify", "Program",
                                                          "Erase", "Secure"};
    if (mode < 1 || mode > static_cast<std::int32_t>(kNames.size()))
    {
        return {};
    }
    // Modes count from 1: mode 3 reads index 2, "Program".
    return kNames[static_cast<std::size_t>(mode - 1)];
}
