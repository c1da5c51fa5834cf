/*
 * Keeps the unread bytes as one contiguous run inside a single heap block, described by the read
 * position and the unread length. Appending goes through Reserve and reading through Consume, and
 * both may move that run to the front of a new block. A pointer or view into the block, such as
 * the one Unread gives, must therefore not be used after the next append or consume.
 */
#include "tessaly/taskfile/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace
{

// Whole blocks for `bytes`, with at least one byte to spare.
std::uint32_t BlocksFor(std::uint64_t bytes)
{
    // The division rounds down and the added block rounds up again: 4095 bytes give 4096, while
    // 4096 bytes give 8192.
    const std::uint64_t size = (bytes / CByteBuffer::kBlockSize + 1) * CByteBuffer::kBlockSize;
    // Sizes are 32-bit; a store that would outgrow them is out of memory.
    if (size > std::numeric_limits<std::uint32_t>::max())
    {
        throw std::bad_alloc();
    }
    return static_cast<std::uint32_t>(size);
}

} // namespace

void CByteBuffer::Reserve(std::uint32_t n)
{
    // Bytes already read still take up room in front. With capacity 4096, read position 4000 and
    // 50 unread bytes, 100 more do not fit (4150), so the 50 move to the front of a new block. The
    // 64-bit sum cannot wrap.
    if (std::uint64_t{m_nReadPos} + m_nLength + n <= m_nCapacity)
    {
        return;
    }
    MoveToBlock(BlocksFor(std::uint64_t{m_nLength} + n));
}

void CByteBuffer::AppendInt(std::int32_t value)
{
    Reserve(4);
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint8_t* end = End();
    for (int i = 0; i < 4; ++i)
    {
        end[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    m_nLength += 4;
}

void CByteBuffer::AppendString(std::string_view text)
{
    // Append counts the extra byte but leaves it uninitialised, so the zero has to be stored right
    // after. A zero inside the text is written too, and ReadString would stop there.
    Append(text, 1);
    *(End() - 1) = 0;
}

void CByteBuffer::AppendBytes(std::string_view bytes)
{
    Append(bytes, 0);
}

void CByteBuffer::Consume(std::uint32_t n)
{
    n = std::min(n, m_nLength);
    m_nReadPos += n;
    m_nLength -= n;
    if (m_nReadPos > kBlockSize)
    {
        MoveToBlock(BlocksFor(m_nLength));
    }
}

bool CByteBuffer::ReadInt(std::int32_t& value)
{
    if (m_nLength == 0)
    {
        return false;
    }
    // With only the bytes 34 12 (hex) left, the value is 0x1234 and the upper half stays zero.
    const std::uint32_t count = std::min<std::uint32_t>(4, m_nLength);
    const std::uint8_t* start = m_pData.get() + m_nReadPos;
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        bits |= std::uint32_t{start[i]} << (8 * i);
    }
    value = static_cast<std::int32_t>(bits);
    Consume(count);
    return true;
}

bool CByteBuffer::ReadString(std::string& text)
{
    if (m_nLength == 0)
    {
        return false;
    }
    const std::string_view unread = Unread();
    const std::size_t zero = unread.find('\0');
    if (zero == std::string_view::npos)
    {
        text.assign(unread);
        Consume(m_nLength);
        return true;
    }
    // The view points into the block, so the text is copied out before Consume, which may free
    // that block.
    text.assign(unread.substr(0, zero));
    Consume(static_cast<std::uint32_t>(zero) + 1);
    return true;
}

std::string_view CByteBuffer::Unread() const
{
    if (m_nLength == 0)
    {
        return {};
    }
    return {reinterpret_cast<const char*>(m_pData.get()) + m_nReadPos, m_nLength};
}

void CByteBuffer::Append(std::string_view bytes, std::uint32_t extra)
{
    // Checked first so that size + extra cannot wrap around.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - extra)
    {
        throw std::bad_alloc();
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    Reserve(size + extra);
    if (size != 0)
    {
        std::memcpy(End(), bytes.data(), size);
    }
    m_nLength += size + extra;
}

void CByteBuffer::MoveToBlock(std::uint32_t capacity)
{
    // Allocated before a member changes, so a throw leaves the buffer as it was. The capacity must
    // be at least the unread length.
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (m_nLength != 0)
    {
        std::memcpy(block.get(), m_pData.get() + m_nReadPos, m_nLength);
    }
    m_pData = std::move(block);
    m_nCapacity = capacity;
    m_nReadPos = 0;
}
