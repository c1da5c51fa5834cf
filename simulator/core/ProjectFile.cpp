#include "simulator/core/ProjectFile.h"

#include "simulator/core/Checksum64.h"
#include "simulator/core/RegularFile.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

// Keeps line feeds and tabs out of the values, where they would end the line or split a field. The
// backslash is doubled so that a literal backslash followed by n is not read back as a line feed.
std::string Escape(std::string_view text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
        {
            return std::nullopt;
        }
        switch (text[i])
        {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Pads to 16 digits, so 255 gives 0x00000000000000FF. FileCheckLine compares as text, so the form
// must not vary.
std::string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, value);
    return text;
}

template <typename T> std::optional<T> Number(std::string_view text, int base = 10)
{
    if (base == 16)
    {
        if (text.substr(0, 2) != "0x")
        {
            return std::nullopt;
        }
        text.remove_prefix(2);
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

// Used for writing and for checking, so both sides agree on the line to the byte, its line feed
// included.
std::string FileCheckLine(const std::string& body)
{
    CChecksum64 check;
    check.Update(body);
    return "FileCheck=" + Hex(check.Value()) + "\n";
}

} // namespace

std::string CProjectFile::Render(const CProject& project)
{
    std::string body = std::string(kMagic) + "\n";
    body += "Chip=" + Escape(project.m_strChip) + "\n";
    body += "Adapter=" + Escape(project.m_strAdapter) + "\n";
    for (const CDataFile& file : project.m_dataFiles)
    {
        body += "DataFile=" + std::to_string(file.m_nSize) + "\t" + Escape(file.m_strPath) + "\n";
    }
    body += "PartitionTable=" + Escape(project.m_strPartitionTable) + "\n";
    body += "FuncMode=" + std::to_string(project.m_nFuncMode) + "\n";
    body += "TaskCount=" + std::to_string(project.m_nTaskCount) + "\n";
    for (const auto& [field, nameValue] : project.m_properties)
    {
        body += "Property=" + Escape(field) + "\t" + Escape(nameValue) + "\n";
    }
    body += "Checksum=" + Hex(project.m_nChecksum) + "\n";
    return body + FileCheckLine(body);
}

std::optional<CProject> CProjectFile::Parse(const std::string& text, std::string* error)
{
    const auto fail = [error](const std::string& reason) -> std::optional<CProject>
    {
        if (error)
        {
            *error = reason;
        }
        return std::nullopt;
    };
    const size_t checkAt = text.rfind("FileCheck=");
    if (text.rfind(std::string(kMagic) + "\n", 0) != 0 || checkAt == std::string::npos)
    {
        return fail("the file is no project file");
    }
    const std::string body = text.substr(0, checkAt);
    if (text.substr(checkAt) != FileCheckLine(body))
    {
        return fail("the project file is damaged");
    }

    CProject project;
    std::istringstream lines(body);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line))
    {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
        {
            return fail("the project file has a line without a key");
        }
        const std::string key = line.substr(0, eq);
        const std::string_view value = std::string_view(line).substr(eq + 1);
        const size_t tab = value.find('\t');
        bool ok = true;
        if (key == "Chip" || key == "Adapter" || key == "PartitionTable")
        {
            const auto text = Unescape(value);
            ok = text.has_value();
            if (ok)
            {
                (key == "Chip"      ? project.m_strChip
                 : key == "Adapter" ? project.m_strAdapter
                                    : project.m_strPartitionTable) = *text;
            }
        }
        else if (key == "DataFile" && tab != std::string_view::npos)
        {
            const auto size = Number<std::uint64_t>(value.substr(0, tab));
            const auto path = Unescape(value.substr(tab + 1));
            ok = size && path;
            if (ok)
            {
                project.m_dataFiles.push_back({*path, *size});
            }
        }
        else if (key == "Property" && tab != std::string_view::npos)
        {
            const auto field = Unescape(value.substr(0, tab));
            const auto nameValue = Unescape(value.substr(tab + 1));
            ok = field && nameValue;
            if (ok)
            {
                project.m_properties.emplace_back(*field, *nameValue);
            }
        }
        else if (key == "FuncMode" || key == "TaskCount")
        {
            const auto number = Number<int>(value);
            ok = number.has_value();
            if (ok)
            {
                (key == "FuncMode" ? project.m_nFuncMode : project.m_nTaskCount) = *number;
            }
        }
        else if (key == "Checksum")
        {
            const auto number = Number<std::uint64_t>(value, 16);
            ok = number.has_value();
            if (ok)
            {
                project.m_nChecksum = *number;
            }
        }
        else
        {
            ok = false;
        }
        if (!ok)
        {
            return fail("the project file has a bad line " + key);
        }
    }
    return project;
}

bool CProjectFile::Write(const std::string& path, const CProject& project, std::string* error)
{
    CRegularFile file;
    if (!file.OpenWrite(path, error))
    {
        return false;
    }
    if (file.WriteAll(Render(project)))
    {
        return true;
    }
    if (error)
    {
        *error = "cannot write the project file " + path;
    }
    return false;
}

std::optional<CProject> CProjectFile::Read(const std::string& path, std::string* error)
{
    std::string reason;
    const auto text = CRegularFile::ReadAll(path, CRegularFile::kTextLimit, &reason);
    if (!text)
    {
        if (error)
        {
            *error = "cannot read the project file: " + reason;
        }
        return std::nullopt;
    }
    return Parse(*text, error);
}

std::optional<std::uint64_t> CProjectFile::DataChecksum(std::vector<CDataFile>& files,
                                                        std::string* error)
{
    CChecksum64 check;
    for (CDataFile& data : files)
    {
        CRegularFile file;
        std::string reason;
        if (!file.OpenRead(data.m_strPath, CRegularFile::kDataLimit, &reason))
        {
            if (error)
            {
                *error = "cannot open the data file: " + reason;
            }
            return std::nullopt;
        }
        data.m_nSize = 0;
        char chunk[1 << 16];
        long count = 0;
        while ((count = file.Read(chunk, sizeof chunk)) > 0 &&
               data.m_nSize <= CRegularFile::kDataLimit)
        {
            check.Update(std::string_view(chunk, static_cast<size_t>(count)));
            data.m_nSize += static_cast<std::uint64_t>(count);
        }
        if (count < 0 || data.m_nSize > CRegularFile::kDataLimit)
        {
            if (error)
            {
                *error = "cannot read the data file " + data.m_strPath;
            }
            return std::nullopt;
        }
    }
    return check.Value();
}
