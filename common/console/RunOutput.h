#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

// Where the lines of a runner go, from any thread, each one whole and flushed at once.
// Log lines go to standard output; the runner's own notes and the prompts go to
// standard error, or with JSON output to standard output as well, so that a
// reading machine sees one stream of objects {"time", "source", "text"}.
class CRunOutput
{
public:
    CRunOutput(bool timestamps, bool json, std::FILE* out = stdout, std::FILE* err = stderr);

    // A line of the workflow (source "log").
    void LogLine(std::string_view text);
    // A prompt that was asked and how it was answered (source "prompt").
    void PromptLine(std::string_view text);
    // A note of the runner itself (source "runner").
    void RunnerLine(std::string_view text);

private:
    void Write(std::FILE* plainStream, std::string_view source, std::string_view text);

    bool m_bTimestamps;
    bool m_bJson;
    std::FILE* m_out;
    std::FILE* m_err;
    std::mutex m_mutex;
};
