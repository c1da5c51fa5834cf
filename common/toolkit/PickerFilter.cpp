/*
 * Parses a '|' separated filter into name and pattern pairs, and rewrites those pairs in Qt's
 * filter form. The second function builds on the first, so both pair names with patterns alike.
 */
#include "common/toolkit/PickerFilter.h"

#include <sstream>

namespace
{

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    // getline yields no part after a final separator: "a||" gives "a" and one empty part.
    while (std::getline(stream, part, separator))
    {
        parts.push_back(part);
    }
    return parts;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<PickerFilterEntry> PickerFilterEntries(const std::string& filter)
{
    const std::vector<std::string> parts = Split(filter, '|');
    std::vector<PickerFilterEntry> entries;
    // "A|*.a|B|*.b||" splits into five parts; the pairs start at 0 and 2, and the unpaired fifth
    // is left out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        if (!parts[i].empty() || !parts[i + 1].empty())
        {
            entries.push_back({parts[i], parts[i + 1]});
        }
    }
    return entries;
}

std::string PickerFilterToQt(const std::string& filter)
{
    std::string result;
    for (const auto& [name, entryPatterns] : PickerFilterEntries(filter))
    {
        std::string patterns;
        for (const std::string& piece : Split(entryPatterns, ';'))
        {
            std::string pattern = Trimmed(piece);
            if (pattern.empty())
            {
                continue;
            }
            // In Qt "*.*" would match only names that contain a dot.
            if (pattern == "*.*")
            {
                pattern = "*";
            }
            if (!patterns.empty())
            {
                patterns += ' ';
            }
            patterns += pattern;
        }
        // An entry without a usable pattern is dropped, name included.
        if (patterns.empty())
        {
            continue;
        }
        if (!result.empty())
        {
            result += ";;";
        }
        result += name + " (" + patterns + ")";
    }
    return result;
}
