// Feeds random bytes to CSerial and runs a random chain of operations on them:
// nothing may crash, read outside the block, leak, or break the buffer's
// invariant. The first byte says how many of the following bytes are operations;
// the rest is the payload, appended in pieces as the operations ask.

#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

void CheckInvariant(const CSerial& s)
{
    if (std::uint64_t(s.Offset()) + s.UnreadCount() > s.Size())
    {
        __builtin_trap();
    }
    if (s.Buffer() == nullptr)
    {
        if (s.Size() != 0 || s.UnreadCount() != 0)
        {
            __builtin_trap();
        }
        return;
    }
    // The bytes right behind the unread ones (a bounded stretch, to keep runs fast).
    const std::uint32_t end = s.Offset() + s.UnreadCount();
    for (std::uint32_t i = end; i < s.Size() && i < end + 256; ++i)
    {
        if (s.Buffer()[i] != 0)
        {
            __builtin_trap();
        }
    }
}

// Formats every text, so that the format arguments are exercised too.
void Sink(void* pUser, int, const char* pszText)
{
    *static_cast<std::size_t*>(pUser) += std::strlen(pszText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    std::size_t logged = 0;
    CLogMsg::SetLogSink(&Sink, &logged);

    const std::size_t opCount = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* ops = data + 1;
    const std::uint8_t* payload = ops + opCount;
    std::size_t payloadLeft = size - 1 - opCount;

    CSerial s;
    // Everything first, so that an empty chain still reads.
    if (opCount == 0)
    {
        s.AppendBuffer(payload, static_cast<std::uint32_t>(payloadLeft));
    }
    for (std::size_t i = 0; i < opCount; ++i)
    {
        const std::uint8_t op = ops[i];
        try
        {
            switch (op % 12)
            {
            case 0:
            {
                std::uint8_t v;
                s >> v;
                break;
            }
            case 1:
            {
                std::uint16_t v;
                s >> v;
                break;
            }
            case 2:
            {
                std::uint32_t v;
                s >> v;
                break;
            }
            case 3:
            {
                std::int32_t v;
                s >> v;
                break;
            }
            case 4:
            {
                std::string text;
                s >> text;
                if (text.size() > s.Size())
                {
                    __builtin_trap();
                }
                break;
            }
            case 5:
            {
                std::uint8_t block[32];
                s.SerialOutBuffer(block);
                break;
            }
            case 6:
                s.DeleteBuffer(std::uint32_t(op) * 37);
                break;
            case 7:
            case 8:
            {
                // Append the next piece of the payload, its length from the op.
                const std::size_t n = std::min<std::size_t>(payloadLeft, std::size_t(op) * 41);
                s.AppendBuffer(payload, static_cast<std::uint32_t>(n));
                payload += n;
                payloadLeft -= n;
                break;
            }
            case 9:
            {
                const std::size_t n = std::min<std::size_t>(payloadLeft, op);
                s << std::string(reinterpret_cast<const char*>(payload), n);
                payload += n;
                payloadLeft -= n;
                break;
            }
            case 10:
                s << std::uint32_t(op) << std::uint8_t(op) << std::uint64_t(0);
                break;
            case 11:
                if (op & 0x80)
                {
                    s.Clear();
                }
                else if (op & 0x40)
                {
                    // Sizes that do not fit 32 bits.
                    s.IncreaseBuffer(0xFFFFFFFFu - op);
                }
                else
                {
                    s.IncreaseBuffer(std::uint32_t(op) << 12);
                }
                break;
            }
        }
        catch (const CVXException&)
        {
        }
        CheckInvariant(s);
    }
    CLogMsg::SetLogSink(nullptr, nullptr);
    return 0;
}
