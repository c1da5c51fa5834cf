#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Builds frame bodies and payloads: fields back to back, integers little-endian,
// a text as its bytes plus one zero byte, a blob as a u32 count and the bytes, a
// variant as a u8 tag (0 empty, 1 byte array) followed for tag 1 by a blob.
class CWireWriter
{
public:
    CWireWriter& U8(std::uint8_t value);
    CWireWriter& U16(std::uint16_t value);
    CWireWriter& U32(std::uint32_t value);
    CWireWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
    CWireWriter& Text(std::string_view text);
    CWireWriter& Raw(std::string_view bytes);
    CWireWriter& Blob(std::string_view bytes);
    CWireWriter& Variant(const std::optional<std::string>& bytes);

    const std::string& Bytes() const { return m_strBytes; }
    std::string Take() { return std::move(m_strBytes); }

private:
    std::string m_strBytes;
};
