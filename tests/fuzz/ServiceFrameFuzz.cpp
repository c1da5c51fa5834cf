// The bytes the server program sends: the frame reader takes frames off the front
// of the inbox until it needs more bytes or finds the stream broken. It must never
// crash, never take a frame that did not fill its length, and always make progress.

#include "common/loopback/ServiceFrame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray inbox(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (;;)
    {
        const qsizetype before = inbox.size();
        serviceframe::ServerFrame frame;
        const serviceframe::TakeResult result = serviceframe::TakeServerFrame(inbox, frame);
        if (result != serviceframe::TakeResult::Taken)
        {
            break;
        }
        if (inbox.size() >= before ||
            (frame.kind != serviceframe::KIND_RETURN && frame.kind != serviceframe::KIND_EVENT))
        {
            __builtin_trap();
        }
    }
    return 0;
}
