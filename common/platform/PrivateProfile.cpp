#include "common/platform/PrivateProfile.h"

#include "common/platform/Cp936Codec.h"
#include "common/platform/FileCalls.h"
#include "common/platform/FileLock.h"
#include "common/platform/FileReplacement.h"
#include "common/platform/LineEnd.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

// The one translation unit that holds SimpleIni's implementation.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace
{

// A write reads and replaces the whole file, so reads and writes are serialised
// to keep one thread's write from being lost under another's.
std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

enum class FileState
{
    Loaded,
    Missing,
    Refused, // not readable, not a regular file, too large, or out of memory
};

struct LoadResult
{
    FileState state = FileState::Missing;
    std::string reason; // a sentence when refused
};

// Case-insensitive names, one value per key, and "key=value" lines when written.
std::unique_ptr<CSimpleIniA> NewProfile()
{
    auto ini = std::make_unique<CSimpleIniA>(false, false, false);
    ini->SetSpaces(false);
    return ini;
}

// SimpleIni ends its lines with the platform's line end; the file's own lines end as
// its existing lines do, or as the system's text files do for a new file.
class CLineEnds : public CSimpleIniA::OutputWriter
{
public:
    CLineEnds(std::string& content, LineEnd lineEnd) : m_content(content), m_lineEnd(lineEnd) {}

    void Write(const char* text) override
    {
        if (std::strcmp(text, SI_NEWLINE_A) == 0)
        {
            m_content += LineEndText(m_lineEnd);
        }
        else
        {
            m_content += text;
        }
    }

private:
    std::string& m_content;
    LineEnd m_lineEnd;
};

// The line end of a file's first line; nothing when it has no line end.
std::optional<LineEnd> LineEndOf(const std::string& data)
{
    const std::size_t end = data.find('\n');
    if (end == std::string::npos)
    {
        return std::nullopt;
    }
    return end > 0 && data[end - 1] == '\r' ? LineEnd::CrLf : LineEnd::Lf;
}

LoadResult Refused(std::string reason)
{
    return {FileState::Refused, std::move(reason)};
}

// The whole file, at most kMaxProfileBytes of it. Opened without waiting, so a
// named pipe in its place cannot hold the program up.
LoadResult ReadBounded(const std::string& filePath, std::string& data)
{
    const int fd = filecalls::OpenForReading(filePath);
    if (fd < 0)
    {
        if (errno == ENOENT)
        {
            return {};
        }
        return Refused(std::string("It cannot be opened: ") + std::strerror(errno) + ".");
    }
    std::uint64_t size = 0;
    LoadResult result{FileState::Loaded, {}};
    if (!filecalls::IsRegularFile(fd, size))
    {
        result = Refused("It is not a regular file.");
    }
    else if (size > kMaxProfileBytes)
    {
        result = Refused("It holds " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kMaxProfileBytes) + " a settings file may hold.");
    }
    else
    {
        // Reading stops one chunk past the limit, which tells a file that grew
        // since it was measured.
        char chunk[8192];
        while (data.size() <= kMaxProfileBytes)
        {
            const long long got = filecalls::ReadSome(fd, chunk, sizeof chunk);
            if (got < 0)
            {
                result = Refused(std::string("It cannot be read: ") + std::strerror(errno) + ".");
                break;
            }
            if (got == 0)
            {
                break;
            }
            data.append(chunk, static_cast<std::size_t>(got));
        }
        if (result.state == FileState::Loaded && data.size() > kMaxProfileBytes)
        {
            result = Refused("It grew beyond the " + std::to_string(kMaxProfileBytes) +
                             " bytes a settings file may hold while it was read.");
        }
    }
    filecalls::Close(fd);
    return result;
}

// `lineEnd`, when given, gets the line end of the file's lines, if it has any.
LoadResult LoadProfile(const std::string& filePath, CSimpleIniA& ini,
                       std::optional<LineEnd>* lineEnd = nullptr)
{
    try
    {
        std::string data;
        LoadResult result = ReadBounded(filePath, data);
        if (result.state != FileState::Loaded)
        {
            return result;
        }
        if (lineEnd)
        {
            *lineEnd = LineEndOf(data);
        }
        if (ini.LoadData(data.data(), data.size()) < 0)
        {
            return Refused("Its contents cannot be parsed.");
        }
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return Refused("There is not enough memory to read it.");
    }
}

void ReportRefused(const std::string& filePath, const std::string& reason)
{
    std::fprintf(stderr, "The settings file \"%s\" is not read, so the defaults are used. %s\n",
                 filePath.c_str(), reason.c_str());
}

// A name or value as the file holds it; nothing when it has no code page 936 form.
std::optional<std::string> ToFile(const std::string& utf8)
{
    CodecResult converted = Utf8ToCp936(utf8);
    if (!converted.ok)
    {
        return std::nullopt;
    }
    return std::move(converted.text);
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// One line on standard error: the operator is not told of a failed settings write,
// so this is where it shows.
bool ReportNotWritten(const std::string& filePath, const std::string& reason)
{
    std::fprintf(stderr, "The settings file \"%s\" is not written. %s\n", filePath.c_str(),
                 reason.c_str());
    return false;
}

} // namespace

struct CProfileReader::Content
{
    std::unique_ptr<CSimpleIniA> ini = NewProfile();

    // The stored bytes of a key; nothing when the section or key is missing.
    std::optional<std::string> Stored(const std::string& section, const std::string& key) const
    {
        const std::optional<std::string> fileSection = ToFile(section);
        const std::optional<std::string> fileKey = ToFile(key);
        if (!fileSection || !fileKey)
        {
            return std::nullopt;
        }
        const char* value = ini->GetValue(fileSection->c_str(), fileKey->c_str(), nullptr);
        if (!value)
        {
            return std::nullopt;
        }
        return std::string(value);
    }
};

CProfileReader::CProfileReader(const std::string& filePath) : m_filePath(filePath)
{
    try
    {
        auto content = std::make_unique<Content>();
        LoadResult loaded;
        {
            const std::lock_guard lock(ProfileMutex());
            loaded = LoadProfile(filePath, *content->ini);
        }
        if (loaded.state == FileState::Refused)
        {
            ReportRefused(filePath, loaded.reason);
        }
        if (loaded.state == FileState::Loaded)
        {
            m_content = std::move(content);
        }
    }
    catch (const std::bad_alloc&)
    {
        ReportRefused(filePath, "There is not enough memory to read it.");
    }
}

CProfileReader::~CProfileReader() = default;

std::string CProfileReader::ReadString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue,
                                       std::size_t bufferSize) const
{
    try
    {
        const std::optional<std::string> stored =
            m_content ? m_content->Stored(section, key) : std::nullopt;
        if (!stored)
        {
            return defaultValue;
        }

        const std::size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
        const std::string_view kept(stored->data(), Cp936PrefixLength(*stored, limit));
        CodecResult converted = Cp936ToUtf8(kept);
        if (!converted.ok)
        {
            std::fprintf(stderr,
                         "The value of key \"%s\" in section \"%s\" of \"%s\" is not code "
                         "page 936 text, so the default is used. %s\n",
                         key.c_str(), section.c_str(), m_filePath.c_str(), converted.error.c_str());
            return defaultValue;
        }
        return std::move(converted.text);
    }
    catch (const std::bad_alloc&)
    {
        return defaultValue;
    }
}

int CProfileReader::ReadInt(const std::string& section, const std::string& key,
                            int defaultValue) const
{
    try
    {
        const std::optional<std::string> stored =
            m_content ? m_content->Stored(section, key) : std::nullopt;
        if (!stored)
        {
            return defaultValue;
        }

        // strtol reads the leading number and saturates at the range of long, which
        // is then narrowed with the same saturation.
        const long value = std::strtol(stored->c_str(), nullptr, 10);
        if (value > INT_MAX)
        {
            return INT_MAX;
        }
        if (value < INT_MIN)
        {
            return INT_MIN;
        }
        return static_cast<int>(value);
    }
    catch (const std::bad_alloc&)
    {
        return defaultValue;
    }
}

std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, std::size_t bufferSize,
                              const std::string& filePath)
{
    return CProfileReader(filePath).ReadString(section, key, defaultValue, bufferSize);
}

int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& filePath)
{
    return CProfileReader(filePath).ReadInt(section, key, defaultValue);
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& filePath,
                        LineEnd newFileLineEnd)
{
    return WriteProfileStrings(section, {{key, value}}, filePath, newFileLineEnd);
}

bool WriteProfileStrings(const std::string& section, const std::vector<ProfileEntry>& entries,
                         const std::string& filePath, LineEnd newFileLineEnd)
{
    try
    {
        const std::optional<std::string> fileSection = ToFile(section);
        std::vector<std::pair<std::string, std::string>> fileEntries;
        bool storable = fileSection && !HasLineBreak(section);
        for (const auto& [key, value] : entries)
        {
            // A line break would end the line early and turn the rest into another entry.
            std::optional<std::string> fileKey = ToFile(key);
            std::optional<std::string> fileValue = ToFile(value);
            storable = storable && !key.empty() && !HasLineBreak(key) && !HasLineBreak(value) &&
                       fileKey && fileValue;
            if (storable)
            {
                fileEntries.emplace_back(std::move(*fileKey), std::move(*fileValue));
            }
        }
        if (!storable)
        {
            return ReportNotWritten(filePath, "A name is empty, or a name or value holds a "
                                              "line break or has no code page 936 form.");
        }

        // A file that exists but is not read is left alone rather than replaced. The
        // reader, which every program runs before it writes, has said why.
        const filecalls::FileKind kind = filecalls::KindOf(filePath);
        if (kind == filecalls::FileKind::Folder || kind == filecalls::FileKind::Other)
        {
            return false;
        }
        const std::lock_guard lock(ProfileMutex());
        // Other processes change the file the same way: each one reads, changes and
        // replaces it while holding the file's lock, so no change is lost and the
        // file always holds one writer's whole set of keys.
        const CFileLock fileLock(filePath);
        if (!fileLock.IsLocked())
        {
            return ReportNotWritten(filePath, std::string("It cannot be opened and locked: ") +
                                                  std::strerror(fileLock.Error()) + ".");
        }
        const auto ini = NewProfile();
        std::optional<LineEnd> fileLineEnd;
        if (LoadProfile(filePath, *ini, &fileLineEnd).state == FileState::Refused)
        {
            return false;
        }
        for (const auto& [key, value] : fileEntries)
        {
            if (ini->SetValue(fileSection->c_str(), key.c_str(), value.c_str()) < 0)
            {
                return ReportNotWritten(filePath, "There is not enough memory to change it.");
            }
        }
        std::string content;
        CLineEnds writer(content, fileLineEnd.value_or(newFileLineEnd));
        if (ini->Save(writer) < 0)
        {
            return ReportNotWritten(filePath, "There is not enough memory to change it.");
        }
        if (!ReplaceFileContent(filePath, content))
        {
            return ReportNotWritten(filePath, std::string(std::strerror(errno)) + ".");
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return ReportNotWritten(filePath, "There is not enough memory to change it.");
    }
}
