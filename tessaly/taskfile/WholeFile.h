#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Files read and written in one piece.

enum class WholeFileError
{
    None,
    NotReadable, // no regular file, or it cannot be opened or read
    TooLarge,    // larger than allowed, or no memory for its content
};

// Reads a regular file of at most `maxSize` bytes into `bytes`. Only regular
// files: opening a pipe blocks, and a device may never end.
WholeFileError ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes);

// Puts `bytes` in place of the file at `path` through a temporary file beside it,
// so that a failed write leaves an earlier file whole. A link is followed and
// stays; a file replaced keeps its access rights. False when nothing was replaced.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);
