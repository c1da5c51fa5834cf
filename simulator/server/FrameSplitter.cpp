#include "simulator/server/FrameSplitter.h"

#include "simulator/server/WireReader.h"
#include "simulator/server/WireWriter.h"

CFrameSplitter::EResult CFrameSplitter::Next(std::uint8_t& kind, std::string& body)
{
    CWireReader reader(std::string_view(m_strPending).substr(m_nPos));
    std::uint32_t length = 0;
    if (!reader.U32(length))
    {
        return EResult::Incomplete;
    }
    if (length < 1 || length > MaxFrameLength)
    {
        return EResult::Invalid;
    }
    if (reader.Remaining() < length)
    {
        return EResult::Incomplete;
    }
    reader.U8(kind);
    reader.Raw(length - 1, body);
    m_nPos += 4 + length;
    // Drop consumed bytes once they outweigh what is left, so the buffer stays small
    // without moving bytes after every frame.
    if (m_nPos == m_strPending.size())
    {
        m_strPending.clear();
        m_nPos = 0;
    }
    else if (m_nPos > 4096 && m_nPos * 2 > m_strPending.size())
    {
        m_strPending.erase(0, m_nPos);
        m_nPos = 0;
    }
    return EResult::Frame;
}

std::string CFrameSplitter::Frame(std::uint8_t kind, std::string_view body)
{
    CWireWriter writer;
    // The length counts the kind byte, so an empty body gives 1, the smallest length Next accepts.
    writer.U32(static_cast<std::uint32_t>(body.size() + 1)).U8(kind).Raw(body);
    return writer.Take();
}
