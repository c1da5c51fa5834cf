#pragma once

#include <QByteArray>

#include <oaidl.h>

#include <cstdint>
#include <optional>
#include <string>

// The arguments of one IDispatch::Invoke, read by their place in the call (0 is
// the first, which DISPPARAMS holds last). Each reader gives S_OK or the failure
// that Invoke returns, with the argument's place in `puArgErr` where it names one.
class CDispatchArgs
{
public:
    CDispatchArgs(const DISPPARAMS* pParams, UINT* puArgErr);

    // `count` positional arguments and no named ones.
    HRESULT ExpectMethod(UINT count) const;
    // One value, named DISPID_PROPERTYPUT.
    HRESULT ExpectPut() const;
    // None at all.
    HRESULT ExpectGet() const;

    // A text (VT_BSTR, also by reference) as UTF-8.
    HRESULT Text(UINT index, std::string& out) const;
    // Whatever the system converts to the type.
    HRESULT Long(UINT index, std::int32_t& out) const;
    HRESULT UnsignedLong(UINT index, std::uint32_t& out) const;
    // Empty (none) or a byte array (its bytes), also behind a reference to a variant.
    HRESULT Bytes(UINT index, std::optional<QByteArray>& out) const;
    // A VT_BYREF | VT_VARIANT, whose pointer may be null.
    HRESULT VariantReference(UINT index, VARIANT*& out) const;

private:
    const VARIANT& At(UINT index) const;
    HRESULT Mismatch(UINT index) const;
    HRESULT Converted(UINT index, VARTYPE type, VARIANT& out) const;

    const DISPPARAMS* m_pParams;
    UINT* m_puArgErr;
};
