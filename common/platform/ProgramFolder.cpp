#include "common/platform/ProgramFolder.h"

#include <filesystem>

std::string ProgramFolder()
{
    // '/' everywhere, and the system's own separator where it differs ('\' on Windows).
    const std::string separators{'/',
                                 static_cast<char>(std::filesystem::path::preferred_separator)};
    const std::string path = ProgramFilePath();
    const std::size_t cut = path.find_last_of(separators);
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}
