#pragma once

#include <cstdint>
#include <string_view>

// The 64-bit checksum of a project's data: FNV-1a over the bytes of every data
// file, in the order the files are given.
class CChecksum64
{
public:
    void Update(std::string_view bytes);
    std::uint64_t Value() const { return m_nValue; }

private:
    std::uint64_t m_nValue = 0xcbf29ce484222325ULL;
};
