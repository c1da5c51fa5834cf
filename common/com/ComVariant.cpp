#include "common/com/ComVariant.h"

#include "common/platform/WideText.h"

#include <oleauto.h>

#include <cstring>
#include <new>

namespace comvariant
{
namespace
{

// Copies `count` bytes into a fresh system byte array with lower bound 0.
HRESULT ToComArray(const std::uint8_t* pBytes, std::uint32_t count, VARIANT& out)
{
    SAFEARRAYBOUND bound{count, 0};
    SAFEARRAY* psa = SafeArrayCreate(VT_UI1, 1, &bound);
    if (psa == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    if (count > 0)
    {
        void* pData = nullptr;
        if (const HRESULT hr = SafeArrayAccessData(psa, &pData); FAILED(hr))
        {
            SafeArrayDestroy(psa);
            return hr;
        }
        std::memcpy(pData, pBytes, count);
        SafeArrayUnaccessData(psa);
    }
    out.vt = VT_ARRAY | VT_UI1;
    out.parray = psa;
    return S_OK;
}

} // namespace

HRESULT ReadBytes(const VARIANT& value, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (value.vt != (VT_ARRAY | VT_UI1))
    {
        return S_FALSE;
    }
    SAFEARRAY* psa = value.parray;
    VARTYPE element = VT_EMPTY;
    if (psa == nullptr || SafeArrayGetDim(psa) != 1 || FAILED(SafeArrayGetVartype(psa, &element)) ||
        element != VT_UI1)
    {
        return DISP_E_TYPEMISMATCH;
    }
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(psa, 1, &lower)) || FAILED(SafeArrayGetUBound(psa, 1, &upper)))
    {
        return DISP_E_TYPEMISMATCH;
    }
    const auto count = static_cast<std::size_t>(std::int64_t(upper) - lower + 1);
    if (count == 0)
    {
        return S_OK;
    }
    void* pData = nullptr;
    if (const HRESULT hr = SafeArrayAccessData(psa, &pData); FAILED(hr))
    {
        return hr;
    }
    try
    {
        const auto* pBytes = static_cast<const std::uint8_t*>(pData);
        bytes.assign(pBytes, pBytes + count);
    }
    catch (const std::bad_alloc&)
    {
        SafeArrayUnaccessData(psa);
        return E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(psa);
    return S_OK;
}

HRESULT ToComBytes(std::span<const std::uint8_t> bytes, VARIANT& out)
{
    VariantInit(&out);
    return ToComArray(bytes.data(), static_cast<std::uint32_t>(bytes.size()), out);
}

HRESULT ToProgramBytes(std::span<const std::uint8_t> bytes, automation::Variant& out)
{
    automation::VariantInit(&out);
    const automation::SafeArrayBound bound{static_cast<std::uint32_t>(bytes.size()), 0};
    automation::SafeArray* psa = automation::SafeArrayCreate(automation::VT_UI1, 1, &bound);
    if (psa == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    if (!bytes.empty())
    {
        std::memcpy(psa->pvData, bytes.data(), bytes.size());
    }
    out.vt = automation::VT_BYTE_ARRAY;
    out.parray = psa;
    return S_OK;
}

BSTR ToBstr(std::string_view text)
{
    const std::wstring wide = WideFromUtf8(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string FromBstr(const BSTR text)
{
    return text == nullptr ? std::string() : Utf8FromWide({text, SysStringLen(text)});
}

HRESULT ToCom(const automation::Variant& value, VARIANT& out)
{
    VariantInit(&out);
    switch (value.vt)
    {
    case automation::VT_EMPTY:
        return S_OK;
    case automation::VT_I4:
        out.vt = VT_I4;
        out.lVal = value.lVal;
        return S_OK;
    case automation::VT_UI4:
        out.vt = VT_UI4;
        out.ulVal = value.ulVal;
        return S_OK;
    case automation::VT_BSTR:
        out.bstrVal = ToBstr(value.bstrVal != nullptr ? value.bstrVal : "");
        if (out.bstrVal == nullptr)
        {
            return E_OUTOFMEMORY;
        }
        out.vt = VT_BSTR;
        return S_OK;
    case automation::VT_BYTE_ARRAY:
        if (value.parray == nullptr)
        {
            return DISP_E_BADVARTYPE;
        }
        return ToComArray(value.parray->pvData, value.parray->cElements, out);
    default:
        return DISP_E_BADVARTYPE;
    }
}

HRESULT FromCom(const VARIANT& value, automation::Variant& out)
{
    automation::VariantInit(&out);
    switch (value.vt)
    {
    case VT_EMPTY:
        return S_OK;
    case VT_I4:
        out.vt = automation::VT_I4;
        out.lVal = value.lVal;
        return S_OK;
    case VT_UI4:
        out.vt = automation::VT_UI4;
        out.ulVal = value.ulVal;
        return S_OK;
    case VT_BOOL:
        out.vt = automation::VT_I4;
        out.lVal = value.boolVal != VARIANT_FALSE ? 1 : 0;
        return S_OK;
    case VT_BSTR:
        out.bstrVal = automation::SysAllocString(FromBstr(value.bstrVal));
        out.vt = automation::VT_BSTR;
        return S_OK;
    case VT_ARRAY | VT_UI1:
    {
        std::vector<std::uint8_t> bytes;
        const HRESULT hr = ReadBytes(value, bytes);
        return FAILED(hr) ? hr : ToProgramBytes(bytes, out);
    }
    case VT_BYREF | VT_VARIANT:
        return value.pvarVal != nullptr ? FromCom(*value.pvarVal, out) : S_OK;
    default:
        return DISP_E_BADVARTYPE;
    }
}

} // namespace comvariant
