#include "common/loopback/ServiceFrame.h"

#include <cstring>

namespace serviceframe
{

namespace
{

void PutU32(QByteArray& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.append(static_cast<char>(value >> (8 * i)));
    }
}

void PutText(QByteArray& out, const std::string& text)
{
    out.append(text.data(), static_cast<qsizetype>(text.size()));
    out.append('\0');
}

void PutVariant(QByteArray& out, const WireVariant& value)
{
    out.append(static_cast<char>(value.bBytes ? 1 : 0));
    if (value.bBytes)
    {
        PutU32(out, static_cast<std::uint32_t>(value.bytes.size()));
        out.append(value.bytes);
    }
}

QByteArray Frame(std::uint8_t kind, const QByteArray& body)
{
    QByteArray frame;
    PutU32(frame, static_cast<std::uint32_t>(body.size() + 1));
    frame.append(static_cast<char>(kind));
    frame.append(body);
    return frame;
}

QByteArray CallHead(std::uint32_t seq, const char* pszMethod)
{
    QByteArray body;
    PutU32(body, seq);
    PutText(body, pszMethod);
    return body;
}

// Reads fields of one frame body; every read fails once the body runs short.
class CBodyReader
{
public:
    CBodyReader(const char* pData, std::size_t size) : m_pData(pData), m_size(size) {}

    bool U8(std::uint8_t& value)
    {
        if (m_size - m_pos < 1)
        {
            return false;
        }
        value = static_cast<std::uint8_t>(m_pData[m_pos++]);
        return true;
    }

    bool U32(std::uint32_t& value)
    {
        if (m_size - m_pos < 4)
        {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            value |= std::uint32_t(static_cast<std::uint8_t>(m_pData[m_pos++])) << (8 * i);
        }
        return true;
    }

    bool Text(std::string& text)
    {
        const void* pZero = std::memchr(m_pData + m_pos, 0, m_size - m_pos);
        if (pZero == nullptr)
        {
            return false;
        }
        const std::size_t length = static_cast<const char*>(pZero) - (m_pData + m_pos);
        text.assign(m_pData + m_pos, length);
        m_pos += length + 1;
        return true;
    }

    bool Variant(WireVariant& value)
    {
        std::uint8_t tag = 0;
        if (!U8(tag) || tag > 1)
        {
            return false;
        }
        value.bBytes = tag == 1;
        value.bytes.clear();
        if (!value.bBytes)
        {
            return true;
        }
        std::uint32_t count = 0;
        if (!U32(count) || count > m_size - m_pos)
        {
            return false;
        }
        value.bytes = QByteArray(m_pData + m_pos, static_cast<qsizetype>(count));
        m_pos += count;
        return true;
    }

    bool AtEnd() const { return m_pos == m_size; }

private:
    const char* m_pData;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

QByteArray CommandCall(std::uint32_t seq, const std::string& strName, const WireVariant& input,
                       bool bWantOutput)
{
    QByteArray body = CallHead(seq, "Command");
    PutText(body, strName);
    PutVariant(body, input);
    body.append(static_cast<char>(bWantOutput ? 1 : 0));
    return Frame(KIND_CALL, body);
}

QByteArray SetMonitorCall(std::uint32_t seq, std::int32_t on)
{
    QByteArray body = CallHead(seq, "SetMonitor");
    PutU32(body, static_cast<std::uint32_t>(on));
    return Frame(KIND_CALL, body);
}

QByteArray StopServerCall(std::uint32_t seq)
{
    return Frame(KIND_CALL, CallHead(seq, "StopServer"));
}

QByteArray EventResult(std::uint32_t seq, std::int32_t result)
{
    QByteArray body;
    PutU32(body, seq);
    PutU32(body, static_cast<std::uint32_t>(result));
    return Frame(KIND_EVENT_RESULT, body);
}

TakeResult TakeServerFrame(QByteArray& inbox, ServerFrame& frame)
{
    if (inbox.size() < 4)
    {
        return TakeResult::Incomplete;
    }
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
    {
        length |= std::uint32_t(static_cast<std::uint8_t>(inbox[i])) << (8 * i);
    }
    if (length < 1 || length > kMaxFrameLength)
    {
        return TakeResult::Malformed;
    }
    if (std::uint64_t(inbox.size()) - 4 < length)
    {
        return TakeResult::Incomplete;
    }
    CBodyReader reader(inbox.constData() + 4, length);
    frame = ServerFrame{};
    bool bRead = reader.U8(frame.kind) && reader.U32(frame.seq);
    if (bRead && frame.kind == KIND_RETURN)
    {
        std::uint32_t result = 0;
        bRead = reader.U32(result) && reader.Variant(frame.data);
        frame.result = static_cast<std::int32_t>(result);
    }
    else if (bRead && frame.kind == KIND_EVENT)
    {
        bRead = reader.Text(frame.strName) && reader.Variant(frame.data);
    }
    else
    {
        bRead = false;
    }
    if (!bRead || !reader.AtEnd())
    {
        return TakeResult::Malformed;
    }
    inbox.remove(0, 4 + static_cast<qsizetype>(length));
    return TakeResult::Taken;
}

} // namespace serviceframe
