/*
 * Picks one spoiling rule per kind and works on a copy of the raw bytes, never parsing them.
 */
#include "simulator/server/Malformer.h"

#include <algorithm>

std::string CMalformer::Apply(EMalformed kind, const std::string& payload)
{
    switch (kind)
    {
    case EMalformed::None:
        return payload;
    case EMalformed::NotJson:
        return std::string("#garbled#");
    case EMalformed::Truncated:
        return payload.substr(0, payload.size() / 2);
    case EMalformed::FullBuffer:
    {
        // An empty payload has no zero bytes to replace, so 64 question marks stand in for it.
        std::string filled = payload.empty() ? std::string(64, '?') : payload;
        std::replace(filled.begin(), filled.end(), '\0', '?');
        return filled;
    }
    case EMalformed::MissingMember:
        return payload.substr(0, payload.size() >= 4 ? payload.size() - 4 : 0);
    case EMalformed::WrongType:
    {
        std::string spoilt = payload;
        // Pads short payloads first: one of two bytes grows to four, so the replacement below
        // covers exactly four.
        spoilt.resize(std::max<std::size_t>(spoilt.size(), 4), '\0');
        spoilt.replace(0, 4, "\xFF\xFF\xFF\x7F", 4);
        return spoilt;
    }
    }
    return payload;
}
