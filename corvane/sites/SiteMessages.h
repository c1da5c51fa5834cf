#pragma once

#include "common/toolkit/WindowMessage.h"

#include <cstdint>

// Corvane's private window messages, posted by the event dispatch.
// To a site panel:
inline constexpr std::uint32_t WM_SITE_PROGRESS = 0x401;  // wParam current, lParam total
inline constexpr std::uint32_t WM_SITE_STATUS = 0x403;    // wParam first value, lParam status
inline constexpr std::uint32_t WM_SITE_JOBRESULT = 0x404; // wParam first value, lParam result
// To the main dialog:
inline constexpr std::uint32_t WM_SVC1_PROGRESS = 0x501; // wParam current, lParam total
inline constexpr std::uint32_t WM_SVC2_PROGRESS = 0x502;
// wParam the byte count; the bytes travel as the message's payload, which the
// receiver owns.
inline constexpr std::uint32_t WM_CUSTOM_UID = 0x511;
inline constexpr std::uint32_t WM_CUSTOM_MARGIN = 0x512;
