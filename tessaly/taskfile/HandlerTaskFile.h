#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The values of one handler task file. Texts are code page 936 bytes, kept as
// they are; converting them is the caller's business.
struct HandlerTask
{
    std::uint32_t nTotalPass = 0; // "Lot"
    std::int32_t bTapeEnable = 0; // "TapeIn", 0 or 1
    std::string strAdapterData;   // "AdapterData"
    std::string strTrayData;      // "TryData"
    std::string strTapeData;      // "TapeData"
    std::uint32_t nXPos = 0;      // "XPos"
    std::uint32_t nYPos = 0;      // "YPos"
};

// A handler task file holds a few hundred bytes; anything larger is not one.
inline constexpr std::uint64_t kMaxHandlerTaskFileSize = 1024 * 1024;

// The handler task file ".htask": one JSON object, written in the styled layout
// (members in key order, three-space indent, " : ", a line feed after each line).
class CHandlerTaskFile
{
public:
    static std::string Render(const HandlerTask& task);

    // Empty when the text is no JSON, its top level is no object, a number
    // member holds no unsigned 32-bit value, or a text member is missing or no
    // string. A missing number reads as 0, a missing "TapeIn" as off.
    static std::optional<HandlerTask> Parse(std::string_view text);

    // Replaces the file whole, or leaves it as it was and gives false.
    static bool Write(const std::string& path, const HandlerTask& task);
    // Empty when the path names no regular file, the file is larger than
    // kMaxHandlerTaskFileSize, cannot be read or does not parse.
    static std::optional<HandlerTask> Read(const std::string& path);
};
