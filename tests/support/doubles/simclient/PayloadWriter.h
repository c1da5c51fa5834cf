#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The tests' own payload builder, written apart from the server's so that the two
// check each other: fields back to back, integers little-endian, texts with a zero.
class CPayloadWriter
{
public:
    CPayloadWriter& U8(std::uint8_t value);
    CPayloadWriter& U16(std::uint16_t value);
    CPayloadWriter& U32(std::uint32_t value);
    CPayloadWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    CPayloadWriter& U64(std::uint64_t value);
    CPayloadWriter& Text(std::string_view text);
    CPayloadWriter& Raw(std::string_view bytes);

    const std::string& Bytes() const { return m_strBytes; }

private:
    std::string m_strBytes;
};
