#pragma once

#include <cstdint>
#include <filesystem>

// Gives an existing file the size without writing its bytes or taking the disk space
// for them, so that a file can claim far more than the disk holds. The runtime's
// std::filesystem::resize_file refuses that on Windows (it checks the free space).
// False when the system refused.
bool ResizeSparse(const std::filesystem::path& path, std::uint64_t size);
