#pragma once

// The classes of the probe's double (probe_double.dll). A test registers them
// itself, under these test-only class identifiers, with the threading model it wants.
namespace probedouble
{

// Described by its type library (through IProvideClassInfo), which differs from what
// Corvane calls.
inline constexpr const wchar_t* kMismatched = L"{3E0DC935-90BD-48CD-A25A-8165BCCF4FB8}";
// An IDispatch that tells nothing of itself.
inline constexpr const wchar_t* kUntyped = L"{43111060-236C-4B90-A510-FD149E4EA7BC}";
// Licensed: its factory (IClassFactory2) makes nothing on a machine without the
// licence, and has no run-time key to give.
inline constexpr const wchar_t* kLicensed = L"{5B079926-E884-4547-8579-3EC89631E7C1}";

} // namespace probedouble
