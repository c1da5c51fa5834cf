#pragma once

#include "common/platform/LineEnd.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// INI files with private-profile semantics: a missing file or key reads as the
// default, section and key names match without regard to letter case, and a write
// replaces one key while keeping the rest of the file. Names and values are UTF-8
// here and code page 936 in the file.
//
// A settings file is a few hundred bytes. One larger than kMaxProfileBytes, or one
// that is not a regular file, is not read: its keys read as their defaults (with
// one line on standard error) and writes to it fail, so the file stays as it is.

constexpr std::size_t kMaxProfileBytes = 1024 * 1024;

// Reads a settings file once and then answers any number of key reads from it,
// so that reading all of a program's settings costs one read of the file.
class CProfileReader
{
public:
    explicit CProfileReader(const std::string& filePath);
    ~CProfileReader();
    CProfileReader(const CProfileReader&) = delete;
    CProfileReader& operator=(const CProfileReader&) = delete;

    // The value of a key, or `defaultValue` when the file, section or key is
    // missing. Like a fixed buffer of `bufferSize` bytes, at most bufferSize - 1
    // bytes of the stored (code page 936) value are taken, never half a character.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue, std::size_t bufferSize) const;

    // The leading decimal integer of a key's value (optional sign); 0 when the
    // value does not start with one; `defaultValue` when the key is missing.
    int ReadInt(const std::string& section, const std::string& key, int defaultValue) const;

private:
    struct Content;

    std::string m_filePath;
    std::unique_ptr<Content> m_content; // null: nothing read, every key has its default
};

// One key read from the file afresh; see CProfileReader for the rules.
std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, std::size_t bufferSize,
                              const std::string& filePath);
int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& filePath);

// Writes "key=value" into the section, creating the file or section when needed
// and keeping every other line's content. The lines end as the file's first line
// does (LF stays LF, CRLF stays CRLF); a new file's, or one without a line end, with
// `newFileLineEnd`. The file is replaced with
// ReplaceFileContent under the file's lock (CFileLock), so a failed write leaves
// the old file whole and writers in other processes take turns. Returns false,
// with one line on standard error, when the value cannot be stored (not
// convertible to code page 936, or the file cannot be read or written).
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& filePath,
                        LineEnd newFileLineEnd = SystemLineEnd());

// A key and its value.
using ProfileEntry = std::pair<std::string, std::string>;

// Writes every entry into the section in one change of the file, in their order
// (new keys are added in it), as WriteProfileString does for one: either all of
// them are written or none.
bool WriteProfileStrings(const std::string& section, const std::vector<ProfileEntry>& entries,
                         const std::string& filePath, LineEnd newFileLineEnd = SystemLineEnd());
