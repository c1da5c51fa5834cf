#pragma once

#include <cstdint>

// A small deterministic generator (splitmix64): the same seed gives the same
// sequence on every platform and standard library.
class CRandom
{
public:
    explicit CRandom(std::uint64_t seed) : m_nState(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (m_nState += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double NextUnit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_nState;
};
