/*
 * Takes little-endian fields off the front of a payload. The integers are all built on U8 and so
 * on Raw, whose length check covers them too.
 */
#include "tests/support/doubles/simclient/PayloadReader.h"

std::uint8_t CPayloadReader::U8()
{
    return static_cast<std::uint8_t>(Raw(1)[0]);
}

std::uint16_t CPayloadReader::U16()
{
    const std::uint16_t low = U8();
    // The low byte is read in its own statement because the operands of | have no fixed order;
    // bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(low | (U8() << 8));
}

std::uint32_t CPayloadReader::U32()
{
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
}

std::string CPayloadReader::Text()
{
    const std::size_t end = m_bytes.find('\0', m_nPos);
    if (end == std::string_view::npos)
    {
        throw CShort("text without its zero byte");
    }
    std::string text = m_bytes.substr(m_nPos, end - m_nPos);
    m_nPos = end + 1;
    return text;
}

std::string CPayloadReader::Raw(std::size_t count)
{
    if (Remaining() < count)
    {
        throw CShort("payload ends before the field");
    }
    std::string bytes = m_bytes.substr(m_nPos, count);
    m_nPos += count;
    return bytes;
}
