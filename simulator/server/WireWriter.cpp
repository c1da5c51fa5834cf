/*
 * Appends each field to one growing string and returns the writer, so that calls can be chained.
 * The larger fields are composed from U8, U32 and Raw, which keeps the byte order in one place.
 */
#include "simulator/server/WireWriter.h"

CWireWriter& CWireWriter::U8(std::uint8_t value)
{
    m_strBytes.push_back(static_cast<char>(value));
    return *this;
}

CWireWriter& CWireWriter::U16(std::uint16_t value)
{
    // Low byte first: 0x1234 is stored as 34 12.
    U8(static_cast<std::uint8_t>(value & 0xFF));
    return U8(static_cast<std::uint8_t>(value >> 8));
}

CWireWriter& CWireWriter::U32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        U8(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
    return *this;
}

CWireWriter& CWireWriter::Text(std::string_view text)
{
    // The text must hold no zero byte, at which CWireReader::Text would stop.
    m_strBytes.append(text);
    return U8(0);
}

CWireWriter& CWireWriter::Raw(std::string_view bytes)
{
    m_strBytes.append(bytes);
    return *this;
}

CWireWriter& CWireWriter::Blob(std::string_view bytes)
{
    U32(static_cast<std::uint32_t>(bytes.size()));
    return Raw(bytes);
}

CWireWriter& CWireWriter::Variant(const std::optional<std::string>& bytes)
{
    if (!bytes)
    {
        return U8(0);
    }
    U8(1);
    return Blob(*bytes);
}
