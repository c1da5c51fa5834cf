#pragma once

#include <string>

class CSerial;

// Reads one text field: raises CVXException when the payload has ended, which the
// buffer's own text read does not (it gives an empty text). A text without its
// zero byte takes the rest of the payload.
void ReadText(CSerial& payload, std::string& text);
