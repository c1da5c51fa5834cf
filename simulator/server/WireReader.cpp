/*
 * Reads fields in sequence from a byte view by moving one position forward, integers low byte
 * first. The fixed-size reads and Raw compare their need with Remaining before they touch the
 * position; Blob and Variant are built from them and put the position back when a later part
 * fails. The view does not own its bytes, so the buffer must outlive the reader.
 */
#include "simulator/server/WireReader.h"

bool CWireReader::U8(std::uint8_t& value)
{
    if (Remaining() < 1)
    {
        return false;
    }
    value = static_cast<std::uint8_t>(m_bytes[m_nPos++]);
    return true;
}

bool CWireReader::U16(std::uint16_t& value)
{
    if (Remaining() < 2)
    {
        return false;
    }
    value = 0;
    for (int i = 0; i < 2; ++i)
    {
        value |=
            static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_bytes[m_nPos++]) << (8 * i));
    }
    return true;
}

bool CWireReader::U32(std::uint32_t& value)
{
    if (Remaining() < 4)
    {
        return false;
    }
    value = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The bytes 78 56 34 12 give 0x12345678.
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_bytes[m_nPos++]))
                 << (8 * i);
    }
    return true;
}

bool CWireReader::I32(std::int32_t& value)
{
    std::uint32_t raw = 0;
    if (!U32(raw))
    {
        return false;
    }
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool CWireReader::Text(std::string& text)
{
    const std::size_t end = m_bytes.find('\0', m_nPos);
    if (end == std::string_view::npos)
    {
        return false;
    }
    text.assign(m_bytes.substr(m_nPos, end - m_nPos));
    m_nPos = end + 1;
    return true;
}

bool CWireReader::Raw(std::size_t count, std::string& bytes)
{
    // Comparing with the rest, not adding count to the position, keeps a huge count from wrapping.
    if (Remaining() < count)
    {
        return false;
    }
    bytes.assign(m_bytes.substr(m_nPos, count));
    m_nPos += count;
    return true;
}

bool CWireReader::Blob(std::string& bytes)
{
    const std::size_t start = m_nPos;
    std::uint32_t count = 0;
    if (U32(count) && Raw(count, bytes))
    {
        return true;
    }
    m_nPos = start;
    return false;
}

bool CWireReader::Variant(std::optional<std::string>& value)
{
    const std::size_t start = m_nPos;
    std::uint8_t tag = 0;
    if (!U8(tag))
    {
        return false;
    }
    if (tag == 0)
    {
        value.reset();
        return true;
    }
    // Read into a local, so that a failed blob leaves value as it was.
    std::string bytes;
    if (tag == 1 && Blob(bytes))
    {
        value = std::move(bytes);
        return true;
    }
    m_nPos = start;
    return false;
}
