#include "common/platform/StandardOutput.h"

#include <unistd.h>

std::FILE* SetStandardOutputAside()
{
    const int outFd = dup(STDOUT_FILENO);
    if (outFd < 0)
    {
        return stdout;
    }
    std::FILE* stream = fdopen(outFd, "w");
    if (!stream)
    {
        close(outFd);
        return stdout;
    }
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    return stream;
}

void ShowOutputInStartingConsole() {}

// Nothing is changed here, so there is nothing to give back.
struct CUtf8ConsoleOutput::State
{
};

CUtf8ConsoleOutput::CUtf8ConsoleOutput() = default;

CUtf8ConsoleOutput::~CUtf8ConsoleOutput() = default;

void WriteText(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}
