#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A first-in first-out byte store: appends go behind the unread bytes, reads take
// them off the front. Blocks are multiples of 4096 bytes; once more than 4096 bytes
// were read the unread rest moves to a block of its own size. A block that cannot
// be had raises std::bad_alloc, which aborts the whole file operation.
class CByteBuffer
{
public:
    static constexpr std::uint32_t kBlockSize = 4096;

    // Makes room for `n` more bytes behind the unread ones.
    void Reserve(std::uint32_t n);
    // Four bytes, little-endian.
    void AppendInt(std::int32_t value);
    // The bytes and one zero byte.
    void AppendString(std::string_view text);
    void AppendBytes(std::string_view bytes);

    // Takes `n`, at most the unread length, off the front.
    void Consume(std::uint32_t n);
    // Four little-endian bytes, or what is left as the low-order bytes; false when
    // nothing is left.
    bool ReadInt(std::int32_t& value);
    // Up to the next zero byte, or the rest when no zero byte follows; false when
    // nothing is left.
    bool ReadString(std::string& text);

    // The unread bytes.
    std::string_view Unread() const;
    std::uint32_t Length() const { return m_nLength; }
    std::uint32_t ReadPos() const { return m_nReadPos; }
    std::uint32_t Capacity() const { return m_nCapacity; }

private:
    // Stores `bytes` and reserves `extra` bytes behind them, all counted as unread.
    void Append(std::string_view bytes, std::uint32_t extra);
    // Moves the unread bytes to the start of a new block of `capacity` bytes.
    void MoveToBlock(std::uint32_t capacity);
    std::uint8_t* End() { return m_pData.get() + m_nReadPos + m_nLength; }

    std::unique_ptr<std::uint8_t[]> m_pData;
    std::uint32_t m_nReadPos = 0;
    std::uint32_t m_nLength = 0;
    std::uint32_t m_nCapacity = 0;
};
