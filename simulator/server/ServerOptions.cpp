/*
 * Reads the arguments from left to right as pairs of a name and a value, filling one options
 * object. The first error ends the parsing with its sentence in *error. A repeated option
 * overwrites its earlier value.
 */
#include "simulator/server/ServerOptions.h"

#include <charconv>

namespace
{

// Accepts only a text that is a number from end to end: "80x" stops at the x and is refused, as
// are an empty text and "+80".
std::optional<int> Number(const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<CServerOptions> CServerOptions::Parse(const std::vector<std::string>& args,
                                                    std::string* error)
{
    CServerOptions options;
    bool bPortSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& name = args[i];
        // Checked before the name is looked at, so even an unknown option in last place is
        // reported as lacking a value.
        if (i + 1 >= args.size())
        {
            *error = "The option " + name + " needs a value.";
            return std::nullopt;
        }
        // Steps past the value, which is taken as it stands even when it looks like an option.
        const std::string& value = args[++i];
        if (name == "--port")
        {
            const auto port = Number(value, 1, 65535);
            if (!port)
            {
                *error = "The port must be a number from 1 to 65535, not \"" + value + "\".";
                return std::nullopt;
            }
            options.m_nPort = *port;
            bPortSeen = true;
        }
        else if (name == "--demo")
        {
            const auto demo = Number(value, 0, 1);
            if (!demo)
            {
                *error = "The demo mode must be 0 or 1, not \"" + value + "\".";
                return std::nullopt;
            }
            options.m_bDemo = *demo == 1;
        }
        else if (name == "--accept-timeout-ms")
        {
            const auto timeout = Number(value, 1, 24 * 3600 * 1000);
            if (!timeout)
            {
                *error = "The accept timeout must be a positive number of milliseconds, not \"" +
                         value + "\".";
                return std::nullopt;
            }
            options.m_nAcceptTimeoutMs = *timeout;
        }
        else if (name == "--scenario-dir")
        {
            options.m_strScenarioDir = value;
        }
        else
        {
            *error = "The option " + name + " is not known.";
            return std::nullopt;
        }
    }
    // Checked after the loop because the options may come in any order.
    if (!bPortSeen)
    {
        *error = "The port must be given with --port.";
        return std::nullopt;
    }
    return options;
}
