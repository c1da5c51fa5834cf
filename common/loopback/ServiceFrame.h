#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

// The frames between the service control and its server process on loopback:
// length (u32, of all that follows), kind (u8), body. Integers little-endian; a
// text is its bytes and one zero byte; a blob a u32 count and the bytes; a variant
// a u8 tag (0 empty, 1 byte array) followed, for a byte array, by a blob.
namespace serviceframe
{

constexpr std::uint8_t KIND_CALL = 1;
constexpr std::uint8_t KIND_RETURN = 2;
constexpr std::uint8_t KIND_EVENT = 3;
constexpr std::uint8_t KIND_EVENT_RESULT = 4;

// Payloads are small; a longer frame is a broken stream, not a message.
constexpr std::uint32_t kMaxFrameLength = 16u * 1024 * 1024;

struct WireVariant
{
    bool bBytes = false; // false: empty
    QByteArray bytes;
};

QByteArray CommandCall(std::uint32_t seq, const std::string& strName, const WireVariant& input,
                       bool bWantOutput);
QByteArray SetMonitorCall(std::uint32_t seq, std::int32_t on);
QByteArray StopServerCall(std::uint32_t seq);
QByteArray EventResult(std::uint32_t seq, std::int32_t result);

// A frame from the server: a return (seq, result, data) or an event (seq, name,
// data).
struct ServerFrame
{
    std::uint8_t kind = 0;
    std::uint32_t seq = 0;
    std::int32_t result = 0;
    std::string strName;
    WireVariant data;
};

enum class TakeResult
{
    Incomplete, // wait for more bytes
    Taken,
    Malformed, // the stream cannot be trusted any more
};

// Takes the first whole frame off the front of `inbox`. A frame whose length is
// out of bounds, whose kind is not a return or an event, or whose fields do not
// fill its length exactly is malformed.
TakeResult TakeServerFrame(QByteArray& inbox, ServerFrame& frame);

} // namespace serviceframe
