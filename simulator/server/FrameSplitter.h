#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Cuts the byte stream of the loopback connection into frames: a u32 length of
// everything that follows, a u8 kind, the body. A length that cannot hold a kind
// or exceeds the limit means the peer does not speak the protocol.
class CFrameSplitter
{
public:
    static constexpr std::uint32_t MaxFrameLength = 16u * 1024u * 1024u;

    enum class EResult
    {
        Incomplete,
        Frame,
        Invalid,
    };

    void Append(std::string_view bytes) { m_strPending.append(bytes); }
    // On Frame, kind and body hold the next frame, which is consumed.
    EResult Next(std::uint8_t& kind, std::string& body);

    // The wire form of one frame.
    static std::string Frame(std::uint8_t kind, std::string_view body);

private:
    std::string m_strPending;
    std::size_t m_nPos = 0;
};
