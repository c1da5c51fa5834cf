#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a Windows library file (a PE image, such as Brenlow.dll) says of itself,
// read from its bytes without loading it: the machine it is built for, the names it
// exports, the libraries it imports and the file version of its version resource.
// Reads on any platform.
struct PeImage
{
    std::uint16_t machine = 0;
    std::vector<std::string> exportedNames;
    std::vector<std::string> importedLibraries;
    // "1.2.3.4", empty when the file has no version resource.
    std::string fileVersion;
};

// The image in `path`; nullopt with *error set ("the file cannot be read", "no PE
// image", ...) when the file is not one or is cut short.
std::optional<PeImage> ReadPeImage(const std::filesystem::path& path, std::string* error);

// "i386 (32-bit x86)", "x64", "ARM64", or the number in hexadecimal.
std::string MachineName(std::uint16_t machine);

// The machine value of 32-bit x86.
inline constexpr std::uint16_t kMachineI386 = 0x14c;
