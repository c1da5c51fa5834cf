#pragma once

#include "simulator/core/Project.h"

#include <optional>
#include <string>

// The simulator's own project file: a text file, UTF-8, one "Key=Value" line
// each after the magic line, values escaped (\\, \n, \r, \t), and a last line
// "FileCheck=" with the CChecksum64 of every line before it, so a damaged file
// is refused on load.
class CProjectFile
{
public:
    static constexpr const char* kMagic = "OrvantaSimProject 1";

    static std::string Render(const CProject& project);
    // nullopt with the reason in *error when the text is no intact project file.
    static std::optional<CProject> Parse(const std::string& text, std::string* error);

    static bool Write(const std::string& path, const CProject& project, std::string* error);
    static std::optional<CProject> Read(const std::string& path, std::string* error);

    // The checksum of the data files as they are now on disk; nullopt with the
    // reason when one cannot be read. Fills in each file's size.
    static std::optional<std::uint64_t> DataChecksum(std::vector<CDataFile>& files,
                                                     std::string* error);
};
