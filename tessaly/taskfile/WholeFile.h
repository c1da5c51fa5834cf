#pragma once

#include <cstdint>
#include <string>

// Files read in one piece (they are written with ReplaceFileContent).

enum class WholeFileError
{
    None,
    NotReadable, // no regular file, or it cannot be opened or read
    TooLarge,    // larger than allowed, or no memory for its content
};

// Reads a regular file (its path in UTF-8) of at most `maxSize` bytes into `bytes`. Only regular
// files: opening a pipe blocks, and a device may never end.
WholeFileError ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes);
