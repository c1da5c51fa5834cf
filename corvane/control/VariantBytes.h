#pragma once

#include "common/automation/Variant.h"

class CSerial;

// Conversions between payload buffers and byte-array variants, used by every
// command and reply, and by events that come as variants. Failures print a
// diagnostic on standard output; the operator sees what the calling operation
// shows for -1.

// Puts a copy of the payload's unread bytes into `out` as a byte array with lower
// bound 0 (zero elements for an empty payload); the payload is not consumed.
// 0, or -1 when the array cannot be made or locked (`out` is then untouched).
int BytesToVariant(const CSerial& payload, automation::Variant& out);

// Appends the bytes of a byte-array variant to `reply`. Anything else, a
// by-reference array included, and a null pointer append nothing and give 0.
// -1 when the bounds or the data cannot be read. The variant stays as it is.
// Raises CVXException when `reply` cannot grow.
int VariantToBytes(const automation::Variant* pIn, CSerial& reply);
