// The simulated server's side of the connection: whatever a client sends is cut
// into frames, and each call's fields and each command's payload are read by the
// command table of a server with a project loaded and its sites connected. No
// bytes may crash it or make it read outside what it was sent.

#include "simulator/core/Scenario.h"
#include "simulator/core/ServerModel.h"
#include "simulator/server/CommandTable.h"
#include "simulator/server/FrameSplitter.h"
#include "simulator/server/WireReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace
{

constexpr std::uint8_t kKindCall = 1;

void HandleCall(CCommandTable& commands, const std::string& body)
{
    CWireReader reader(body);
    std::uint32_t seq = 0;
    std::string method;
    std::string name;
    std::optional<std::string> input;
    std::uint8_t want = 0;
    if (!reader.U32(seq) || !reader.Text(method) || method != "Command" || !reader.Text(name) ||
        !reader.Variant(input) || !reader.U8(want) || !commands.Knows(name))
    {
        return;
    }
    commands.SiteOf(name, input);
    commands.Run(name, input, CFaultSwitch{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CScenario scenario = CScenario::FromText("{}", nullptr);
    CServerModel model(scenario);
    CCommandTable commands(model, false);
    CFrameSplitter frames;
    frames.Append(std::string_view(reinterpret_cast<const char*>(data), size));
    for (;;)
    {
        std::uint8_t kind = 0;
        std::string body;
        if (frames.Next(kind, body) != CFrameSplitter::EResult::Frame)
        {
            break;
        }
        if (kind == kKindCall)
        {
            HandleCall(commands, body);
        }
    }
    return 0;
}
