#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Takes frame bodies and payloads apart in the layout CWireWriter writes. Every
// read reports whether the field was complete; a failed read consumes nothing, so
// a short or garbled payload is answered with an error instead of a guess.
class CWireReader
{
public:
    explicit CWireReader(std::string_view bytes) : m_bytes(bytes) {}

    bool U8(std::uint8_t& value);
    bool U16(std::uint16_t& value);
    bool U32(std::uint32_t& value);
    bool I32(std::int32_t& value);
    // A text must end with its zero byte inside the remaining bytes.
    bool Text(std::string& text);
    bool Raw(std::size_t count, std::string& bytes);
    bool Blob(std::string& bytes);
    // An empty variant gives nullopt in value; an unknown tag fails the read.
    bool Variant(std::optional<std::string>& value);

    std::size_t Remaining() const { return m_bytes.size() - m_nPos; }
    bool AtEnd() const { return Remaining() == 0; }

private:
    std::string_view m_bytes;
    std::size_t m_nPos = 0;
};
