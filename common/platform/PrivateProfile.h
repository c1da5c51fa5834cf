#pragma once

#include <cstddef>
#include <string>

// INI files with private-profile semantics: every call reads the file afresh, a
// missing file or key reads as the default, section and key names match without
// regard to letter case, and a write replaces one key while keeping the rest of
// the file. Names and values are UTF-8 here and code page 936 in the file.

// The value of a key, or `defaultValue` when the file, section or key is missing.
// Like a fixed buffer of `bufferSize` bytes, at most bufferSize - 1 bytes of the
// stored (code page 936) value are taken, never half a character.
std::string ReadProfileString(const std::string& section, const std::string& key,
                              const std::string& defaultValue, std::size_t bufferSize,
                              const std::string& filePath);

// The leading decimal integer of a key's value (optional sign); 0 when the value
// does not start with one; `defaultValue` when the key is missing.
int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& filePath);

// Writes "key=value" into the section, creating the file or section when needed
// and keeping every other line's content. The file is replaced atomically, so a
// failed write leaves the old file whole. Returns false when the value cannot be
// stored (not convertible to code page 936, or the file cannot be written).
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& filePath);
