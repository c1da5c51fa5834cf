#pragma once

#include <cstdint>

// Device counts of a lot, or of a stretch of it.
struct CYield
{
    std::int64_t m_nTotal = 0;
    std::int64_t m_nPass = 0;
    std::int64_t m_nFail = 0;
};
