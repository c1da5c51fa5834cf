#pragma once

#include <string_view>

// How the lines of a text file end.
enum class LineEnd
{
    Lf,   // "\n"
    CrLf, // "\r\n"
};

// The line end of the system's own text files: "\r\n" on Windows, "\n" elsewhere.
LineEnd SystemLineEnd();

constexpr std::string_view LineEndText(LineEnd lineEnd)
{
    return lineEnd == LineEnd::CrLf ? std::string_view("\r\n") : std::string_view("\n");
}
