#pragma once

#include "corvane/payload/LogMsg.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The payload buffer of every command, reply and event: fields are appended in
// wire order and read from the front in the same order. Integers are
// little-endian, a text is its bytes (code page 936, unconverted) and one zero
// byte. Storage grows in 4096-byte blocks that count only the unread bytes and is
// compacted once more than 4096 bytes were read from the front, so a reply of up
// to 4 KiB is never moved. Appends that cannot grow and reads of missing bytes
// raise CVXException; the texts go to WriteLog at level 2.
class CSerial : public CLogMsg
{
public:
    CSerial() = default;
    ~CSerial() override;

    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // Room for n more bytes after the unread ones. 0, or -1 when the size does not
    // fit 32 bits or the block cannot be allocated (the buffer stays as it was).
    int IncreaseBuffer(std::uint32_t n);
    // Drops n bytes from the front. 0, or -1 when fewer are unread (nothing changes)
    // or the compacted block cannot be allocated.
    int DeleteBuffer(std::uint32_t n);

    CSerial& AppendBuffer(const void* pData, std::uint32_t n);

    CSerial& operator<<(std::uint8_t value);
    CSerial& operator<<(std::int32_t value);
    CSerial& operator<<(std::uint32_t value);
    CSerial& operator<<(std::uint64_t value);
    // All of the text's bytes, then one zero byte.
    CSerial& operator<<(std::string_view text);
    CSerial& operator<<(const char* pszText) { return *this << std::string_view(pszText); }
    // A char would silently become a 32-bit value: write a byte or a text instead.
    CSerial& operator<<(char) = delete;

    CSerial& operator>>(std::uint8_t& value);
    CSerial& operator>>(std::uint16_t& value);
    CSerial& operator>>(std::uint32_t& value);
    CSerial& operator>>(std::int32_t& value);
    // The unread bytes up to the first zero byte (all of them when there is none).
    // Raises only when there is no storage at all.
    CSerial& operator>>(std::string& text);

    // Reads a raw block of exactly 32 bytes.
    CSerial& SerialOutBuffer(std::span<std::uint8_t, 32> dest);

    // Releases the storage; all counters 0.
    void Clear();

    // The unread range, readable without consuming it; null when there is no storage.
    const std::uint8_t* UnreadData() const { return m_pBuffer ? m_pBuffer + m_dwOffset : nullptr; }
    std::uint32_t UnreadCount() const { return m_dwResidue; }

    const std::uint8_t* Buffer() const { return m_pBuffer; }
    std::uint32_t Offset() const { return m_dwOffset; }
    std::uint32_t Size() const { return m_dwSize; }

private:
    // Moves the unread bytes to the start of a new zero-filled block of `size`.
    bool MoveToNewBlock(std::uint32_t size);
    void Release();
    // Stores n bytes right after the unread ones, growing first.
    void Store(const void* pData, std::uint32_t n);
    // Stores the low `width` bytes of `value`, little-endian.
    void StoreValue(std::uint64_t value, std::uint32_t width);
    // Reads a little-endian value of its own width from the front into `value`,
    // then drops those bytes; when only the drop fails, `value` is already set.
    template <typename T> void TakeValue(T& value);

    std::uint8_t* m_pBuffer = nullptr;
    std::uint32_t m_dwOffset = 0;
    std::uint32_t m_dwResidue = 0;
    std::uint32_t m_dwSize = 0;
};
