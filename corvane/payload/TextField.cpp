#include "corvane/payload/TextField.h"

#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"

#include <cstring>

void ReadText(CSerial& payload, std::string& text)
{
    if (payload.UnreadCount() == 0)
    {
        throw CVXException();
    }
    const bool bEnded = std::memchr(payload.UnreadData(), 0, payload.UnreadCount()) != nullptr;
    payload >> text;
    // The buffer leaves a text without its zero byte unread; taking it here makes
    // a field after it find the data ended instead of reading the text's bytes.
    if (!bEnded)
    {
        payload.DeleteBuffer(payload.UnreadCount());
    }
}
