#pragma once

#include "common/automation/Variant.h"

#include <oaidl.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Between the program's own variants and the system's automation variants, for the
// kinds that the service control passes: empty, VT_I4, VT_UI4, VT_BOOL (read as a
// VT_I4 of 0 or 1), VT_BSTR (UTF-8 here, UTF-16 there) and the byte array
// (VT_ARRAY | VT_UI1, one dimension; here always with lower bound 0). Each
// conversion makes a deep copy that the caller frees (VariantClear on either side);
// on failure the output is left empty.
namespace comvariant
{

// S_OK, E_OUTOFMEMORY, or DISP_E_BADVARTYPE for a kind not listed above (a
// reference included).
HRESULT ToCom(const automation::Variant& value, VARIANT& out);
// S_OK, E_OUTOFMEMORY, DISP_E_BADVARTYPE for a kind not listed above (an array of
// anything but bytes included), or DISP_E_TYPEMISMATCH for a VT_ARRAY | VT_UI1 whose
// array is not one dimension of bytes. A VT_BYREF | VT_VARIANT is followed to the
// variant it names.
HRESULT FromCom(const VARIANT& value, automation::Variant& out);

// The bytes of exactly a VT_ARRAY | VT_UI1, whatever its lower bound, into `bytes`:
// S_OK; S_FALSE and no bytes for any other kind, a reference included; E_OUTOFMEMORY,
// or DISP_E_TYPEMISMATCH for an array that is not one dimension of bytes. Only the
// system's functions are used, so any thread may read.
HRESULT ReadBytes(const VARIANT& value, std::vector<std::uint8_t>& bytes);
// A copy of `bytes` as the system's byte array (lower bound 0): S_OK or E_OUTOFMEMORY
// (`out` then empty).
HRESULT ToComBytes(std::span<const std::uint8_t> bytes, VARIANT& out);
// A copy of `bytes` as the program's byte array (lower bound 0): S_OK or E_OUTOFMEMORY
// (`out` then empty).
HRESULT ToProgramBytes(std::span<const std::uint8_t> bytes, automation::Variant& out);

// UTF-8 to a system string (SysAllocStringLen); null when memory runs out.
BSTR ToBstr(std::string_view text);
// A system string (null: empty) as UTF-8.
std::string FromBstr(const BSTR text);

} // namespace comvariant
