/*
 * Appends fields to one byte string. Wider integers are split in halves down to U8, low half
 * first, and each call returns the writer so that calls chain.
 */
#include "tests/support/doubles/simclient/PayloadWriter.h"

CPayloadWriter& CPayloadWriter::U8(std::uint8_t value)
{
    m_strBytes.push_back(static_cast<char>(value));
    return *this;
}

CPayloadWriter& CPayloadWriter::U16(std::uint16_t value)
{
    // Chained calls run left to right, so 0x1234 is stored as 34 12.
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

CPayloadWriter& CPayloadWriter::U32(std::uint32_t value)
{
    return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
}

CPayloadWriter& CPayloadWriter::U64(std::uint64_t value)
{
    return U32(static_cast<std::uint32_t>(value)).U32(static_cast<std::uint32_t>(value >> 32));
}

CPayloadWriter& CPayloadWriter::Text(std::string_view text)
{
    m_strBytes.append(text);
    return U8(0);
}

CPayloadWriter& CPayloadWriter::Raw(std::string_view bytes)
{
    m_strBytes.append(bytes);
    return *this;
}
