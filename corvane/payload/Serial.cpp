/*
 * Keeps a queue of bytes in one heap block: writes append behind the unread bytes, reads take from
 * the front. The unread part is m_dwResidue bytes starting at m_dwOffset, within a block of
 * m_dwSize. Writers first make room with IncreaseBuffer; readers copy out, then drop the bytes
 * with DeleteBuffer, which may move or free the block. Values carry no type marks, so they must be
 * read in the order and widths written.
 */
#include "corvane/payload/Serial.h"

#include "corvane/payload/VXException.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr std::uint64_t kBlock = 4096;

// n rounded up to whole blocks; 0 when that does not fit the 32-bit size, so a
// request near 4 GiB fails instead of wrapping round to a small block.
std::uint32_t BlockSizeFor(std::uint64_t n)
{
    // The mask needs kBlock to be a power of two: 1 gives 4096, 4097 gives 8192, and 0 stays 0.
    const std::uint64_t rounded = (n + kBlock - 1) & ~(kBlock - 1);
    return rounded > UINT32_MAX ? 0 : static_cast<std::uint32_t>(rounded);
}

} // namespace

CSerial::~CSerial()
{
    Release();
}

// Leaves offset, residue and size as they were; the caller must set them.
void CSerial::Release()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
}

// Moves the unread bytes to the front of a new zeroed block; `size` must be at least m_dwResidue.
// A failed allocation leaves the old block in use.
bool CSerial::MoveToNewBlock(std::uint32_t size)
{
    auto* pBlock = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (pBlock == nullptr)
    {
        return false;
    }
    if (m_dwResidue > 0)
    {
        std::memcpy(pBlock, m_pBuffer + m_dwOffset, m_dwResidue);
    }
    Release();
    m_pBuffer = pBlock;
    m_dwOffset = 0;
    m_dwSize = size;
    return true;
}

// Bytes already read take up room until a move: with offset 4000, residue 50 and size 4096, n =
// 100 needs 4150, so the 50 bytes move to the front of a new 4096-byte block.
int CSerial::IncreaseBuffer(std::uint32_t n)
{
    // 64-bit sums: a request near 4 GiB must not pass for one that fits.
    if (std::uint64_t(m_dwOffset) + m_dwResidue + n <= m_dwSize)
    {
        return 0;
    }
    const std::uint32_t size = BlockSizeFor(std::uint64_t(m_dwResidue) + n);
    if (size == 0)
    {
        WriteLog(2, "IncreaseBuffer Error: dwSize=0");
        return -1;
    }
    if (!MoveToNewBlock(size))
    {
        WriteLog(2, "Append Buffer Error: Malloc New Buffer Failed");
        return -1;
    }
    return 0;
}

int CSerial::DeleteBuffer(std::uint32_t n)
{
    if (n > m_dwResidue)
    {
        WriteLog(2, "Delete Buffer Error: Buffer Residue=%d, Delete Length=%d",
                 static_cast<int>(m_dwResidue), static_cast<int>(n));
        return -1;
    }
    m_dwOffset += n;
    m_dwResidue -= n;
    // Read bytes are merely skipped until the offset passes one block, which spares a copy on
    // every small read.
    if (m_dwOffset <= kBlock)
    {
        return 0;
    }
    const std::uint32_t size = BlockSizeFor(m_dwResidue);
    // Nothing is left unread, so the block is freed instead of moved.
    if (size == 0)
    {
        Clear();
        return 0;
    }
    if (!MoveToNewBlock(size))
    {
        WriteLog(2, "Delete Buffer Error: Malloc New Buffer Failed");
        return -1;
    }
    return 0;
}

void CSerial::Store(const void* pData, std::uint32_t n)
{
    if (IncreaseBuffer(n) != 0)
    {
        throw CVXException();
    }
    // With n = 0 there may be no block yet, and memcpy must not get a null pointer.
    if (n > 0)
    {
        std::memcpy(m_pBuffer + m_dwOffset + m_dwResidue, pData, n);
        m_dwResidue += n;
    }
}

// Writes the lowest byte first on any host: 0x01020304 with width 4 becomes 04 03 02 01. `width`
// is at most 8.
void CSerial::StoreValue(std::uint64_t value, std::uint32_t width)
{
    std::uint8_t bytes[8];
    for (std::uint32_t i = 0; i < width; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    Store(bytes, width);
}

CSerial& CSerial::AppendBuffer(const void* pData, std::uint32_t n)
{
    Store(pData, n);
    return *this;
}

CSerial& CSerial::operator<<(std::uint8_t value)
{
    Store(&value, 1);
    return *this;
}

CSerial& CSerial::operator<<(std::int32_t value)
{
    return *this << static_cast<std::uint32_t>(value);
}

CSerial& CSerial::operator<<(std::uint32_t value)
{
    StoreValue(value, 4);
    return *this;
}

CSerial& CSerial::operator<<(std::uint64_t value)
{
    StoreValue(value, 8);
    return *this;
}

CSerial& CSerial::operator<<(std::string_view text)
{
    // A text longer than the 32-bit size field can hold cannot be stored either.
    if (text.size() >= UINT32_MAX)
    {
        WriteLog(2, "IncreaseBuffer Error: dwSize=0");
        throw CVXException();
    }
    const auto n = static_cast<std::uint32_t>(text.size());
    // Room for text and ending zero is made in one step, so a failure stores no part of the text.
    if (IncreaseBuffer(n + 1) != 0)
    {
        throw CVXException();
    }
    std::uint8_t* pEnd = m_pBuffer + m_dwOffset + m_dwResidue;
    if (n > 0)
    {
        std::memcpy(pEnd, text.data(), n);
    }
    pEnd[n] = 0;
    m_dwResidue += n + 1;
    return *this;
}

// Reverses StoreValue for types of up to 4 bytes, the width of `read`. Too few bytes raise before
// any are taken.
template <typename T> void CSerial::TakeValue(T& value)
{
    constexpr std::uint32_t width = sizeof(T);
    if (m_pBuffer == nullptr || m_dwResidue < width)
    {
        WriteLog(2, "SerialOut Error: Buffer=%p,BytesResidue=%d OutBytes=%d",
                 static_cast<void*>(m_pBuffer), static_cast<int>(m_dwResidue),
                 static_cast<int>(width));
        throw CVXException();
    }
    std::uint32_t read = 0;
    for (std::uint32_t i = 0; i < width; ++i)
    {
        read |= std::uint32_t(m_pBuffer[m_dwOffset + i]) << (8 * i);
    }
    value = static_cast<T>(read);
    if (DeleteBuffer(width) != 0)
    {
        throw CVXException();
    }
}

CSerial& CSerial::operator>>(std::uint8_t& value)
{
    TakeValue(value);
    return *this;
}

CSerial& CSerial::operator>>(std::uint16_t& value)
{
    TakeValue(value);
    return *this;
}

CSerial& CSerial::operator>>(std::uint32_t& value)
{
    TakeValue(value);
    return *this;
}

CSerial& CSerial::operator>>(std::int32_t& value)
{
    std::uint32_t read = 0;
    // Leaves `value` unchanged when the read raises.
    *this >> read;
    value = static_cast<std::int32_t>(read);
    return *this;
}

CSerial& CSerial::operator>>(std::string& text)
{
    if (m_pBuffer == nullptr)
    {
        throw CVXException();
    }
    const std::uint8_t* pStart = m_pBuffer + m_dwOffset;
    const void* pZero = std::memchr(pStart, 0, m_dwResidue);
    const std::size_t length =
        pZero != nullptr ? static_cast<const std::uint8_t*>(pZero) - pStart : m_dwResidue;
    // Copied before the drop, since DeleteBuffer may free the block that pStart points into.
    text.assign(reinterpret_cast<const char*>(pStart), length);
    // Without a zero byte the drop fails and logs; the text is still the result.
    DeleteBuffer(static_cast<std::uint32_t>(length) + 1);
    return *this;
}

CSerial& CSerial::SerialOutBuffer(std::span<std::uint8_t, 32> dest)
{
    if (m_pBuffer == nullptr || m_dwResidue < dest.size())
    {
        WriteLog(2, "Serial Out Buffer Error: Buffer=%p,BytesResidue=%d OutBytes=%d",
                 static_cast<void*>(m_pBuffer), static_cast<int>(m_dwResidue),
                 static_cast<int>(dest.size()));
        throw CVXException();
    }
    std::memcpy(dest.data(), m_pBuffer + m_dwOffset, dest.size());
    if (DeleteBuffer(static_cast<std::uint32_t>(dest.size())) != 0)
    {
        throw CVXException();
    }
    return *this;
}

// Returns to the state without a block; the next byte stored allocates one again.
void CSerial::Clear()
{
    Release();
    m_dwOffset = 0;
    m_dwResidue = 0;
    m_dwSize = 0;
}
