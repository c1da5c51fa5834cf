#include "common/console/InfoOptions.h"
#include "common/platform/StandardOutput.h"

#include <cstdio>
#include <string_view>

std::optional<int> PrintInfoOptions(int argc, char** argv, const ProgramInfo& info)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "--version")
        {
            ShowOutputInStartingConsole();
        }
        if (argument == "--help")
        {
            std::printf("Usage: %s [--help] [--version]\n\n%s\n\n"
                        "Options:\n"
                        "  --help     show this text\n"
                        "  --version  show the version\n",
                        info.pszName, info.pszAbout);
            return 0;
        }
        if (argument == "--version")
        {
            std::printf("%s %s\n", info.pszName, info.pszVersion);
            return 0;
        }
    }
    return std::nullopt;
}
