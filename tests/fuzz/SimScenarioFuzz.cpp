// The simulator's scenario file is written by hand: any text gives the defaults
// or what it says, with one reason when it does not parse, and never a crash.

#include "simulator/core/Scenario.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const CScenario scenario = CScenario::FromText(text, &error, 60005);
    if (scenario.Sites().size() > 4096)
    {
        __builtin_trap();
    }
    for (const char* operation : {"LoadProject", "DoJob", "VX_GetStatus_Json", "YieldChange"})
    {
        scenario.Fault(operation);
    }
    return 0;
}
