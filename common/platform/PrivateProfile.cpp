#include "common/platform/PrivateProfile.h"

#include "common/platform/Cp936Codec.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

// The one translation unit that holds SimpleIni's implementation.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace
{

// Every call reads and writes the whole file, so calls are serialised to keep one
// thread's write from being lost under another's.
std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

enum class FileState
{
    Loaded,
    Missing,
    Unreadable,
};

// Case-insensitive names, one value per key, and "key=value" lines when written.
std::unique_ptr<CSimpleIniA> NewProfile()
{
    auto ini = std::make_unique<CSimpleIniA>(false, false, false);
    ini->SetSpaces(false);
    return ini;
}

FileState LoadProfile(const std::string& filePath, CSimpleIniA& ini)
{
    std::FILE* file = std::fopen(filePath.c_str(), "rb");
    if (!file)
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;

    std::string data;
    char chunk[8192];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || ini.LoadData(data.data(), data.size()) < 0)
        return FileState::Unreadable;
    return FileState::Loaded;
}

// A name or value as the file holds it; nothing when it has no code page 936 form.
std::optional<std::string> ToFile(const std::string& utf8)
{
    CodecResult converted = Utf8ToCp936(utf8);
    if (!converted.ok)
        return std::nullopt;
    return std::move(converted.text);
}

// The stored bytes of a key; nothing when the file, section or key is missing.
std::optional<std::string> ReadStored(const std::string& section, const std::string& key,
                                      const std::string& filePath)
{
    const std::optional<std::string> fileSection = ToFile(section);
    const std::optional<std::string> fileKey = ToFile(key);
    if (!fileSection || !fileKey)
        return std::nullopt;

    const auto ini = NewProfile();
    if (LoadProfile(filePath, *ini) != FileState::Loaded)
        return std::nullopt;
    const char* value = ini->GetValue(fileSection->c_str(), fileKey->c_str(), nullptr);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, std::size_t bufferSize,
                              const std::string& filePath)
{
    const std::lock_guard lock(ProfileMutex());
    const std::optional<std::string> stored = ReadStored(section, key, filePath);
    if (!stored)
        return defaultValue;

    const std::size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    const std::string_view kept(stored->data(), Cp936PrefixLength(*stored, limit));
    CodecResult converted = Cp936ToUtf8(kept);
    if (!converted.ok)
    {
        std::fprintf(stderr,
                     "The value of key \"%s\" in section \"%s\" of \"%s\" is not code "
                     "page 936 text, so the default is used. %s\n",
                     key.c_str(), section.c_str(), filePath.c_str(), converted.error.c_str());
        return defaultValue;
    }
    return std::move(converted.text);
}

int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& filePath)
{
    const std::lock_guard lock(ProfileMutex());
    const std::optional<std::string> stored = ReadStored(section, key, filePath);
    if (!stored)
        return defaultValue;

    // strtol reads the leading number and saturates at the range of long, which
    // is then narrowed with the same saturation.
    const long value = std::strtol(stored->c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& filePath)
{
    // A line break would end the line early and turn the rest into another entry.
    if (key.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    const std::optional<std::string> fileSection = ToFile(section);
    const std::optional<std::string> fileKey = ToFile(key);
    const std::optional<std::string> fileValue = ToFile(value);
    if (!fileSection || !fileKey || !fileValue)
        return false;

    const std::lock_guard lock(ProfileMutex());
    const auto ini = NewProfile();
    // A file that exists but cannot be read is left alone rather than replaced.
    if (LoadProfile(filePath, *ini) == FileState::Unreadable)
        return false;
    if (ini->SetValue(fileSection->c_str(), fileKey->c_str(), fileValue->c_str()) < 0)
        return false;
    std::string content;
    if (ini->Save(content) < 0)
        return false;

    QSaveFile file(QFile::decodeName(filePath.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(content.size());
    if (file.write(content.data(), size) != size)
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
