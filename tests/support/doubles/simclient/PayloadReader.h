#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Reads a payload the way the programs do, field by field from the front. A field
// that the bytes do not hold throws, so a test sees a short reply as a failure.
class CPayloadReader
{
public:
    struct CShort : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    // Keeps its own copy, so a reader made from a temporary stays valid.
    explicit CPayloadReader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::string Text();
    std::string Raw(std::size_t count);

    std::size_t Remaining() const { return m_bytes.size() - m_nPos; }

private:
    std::string m_bytes;
    std::size_t m_nPos = 0;
};
