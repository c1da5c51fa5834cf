#include "simulator/core/Checksum64.h"

void CChecksum64::Update(std::string_view bytes)
{
    for (const char c : bytes)
    {
        // Unsigned first, or bytes from 0x80 up would sign-extend into the high bits.
        m_nValue ^= static_cast<unsigned char>(c);
        m_nValue *= 0x100000001b3ULL;
    }
}
