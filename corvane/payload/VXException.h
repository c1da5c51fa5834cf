#pragma once

#include "corvane/payload/LogMsg.h"

// Raised by value when a CSerial operation fails: an append that cannot grow the
// buffer, or a read of more bytes than are unread. It carries no data.
class CVXException : public CLogMsg
{
};
