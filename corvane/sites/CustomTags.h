#pragma once

#include <cstdint>

// Tags of the custom commands that a site panel sends with "DoCustom"; the
// results come back as "DoCustom" events carrying the same tag.
inline constexpr std::int32_t TAG_UNIQUEID = 0x20000300;   // data: the 32-bit value 255
inline constexpr std::int32_t TAG_MARGINTEST = 0x20000800; // no data
