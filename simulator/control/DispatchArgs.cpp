#include "simulator/control/DispatchArgs.h"

#include "common/com/ComVariant.h"

#include <oleauto.h>

#include <vector>

CDispatchArgs::CDispatchArgs(const DISPPARAMS* pParams, UINT* puArgErr)
    : m_pParams(pParams), m_puArgErr(puArgErr)
{
}

HRESULT CDispatchArgs::ExpectMethod(UINT count) const
{
    if (m_pParams == nullptr)
    {
        return count == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    }
    if (m_pParams->cNamedArgs != 0)
    {
        return DISP_E_NONAMEDARGS;
    }
    return m_pParams->cArgs == count ? S_OK : DISP_E_BADPARAMCOUNT;
}

HRESULT CDispatchArgs::ExpectPut() const
{
    if (m_pParams == nullptr || m_pParams->cArgs != 1)
    {
        return DISP_E_BADPARAMCOUNT;
    }
    if (m_pParams->cNamedArgs != 1 || m_pParams->rgdispidNamedArgs == nullptr ||
        m_pParams->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
    {
        return DISP_E_PARAMNOTOPTIONAL;
    }
    return S_OK;
}

HRESULT CDispatchArgs::ExpectGet() const
{
    return ExpectMethod(0);
}

const VARIANT& CDispatchArgs::At(UINT index) const
{
    return m_pParams->rgvarg[m_pParams->cArgs - 1 - index];
}

HRESULT CDispatchArgs::Mismatch(UINT index) const
{
    if (m_puArgErr != nullptr)
    {
        *m_puArgErr = m_pParams->cArgs - 1 - index;
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT CDispatchArgs::Converted(UINT index, VARTYPE type, VARIANT& out) const
{
    VariantInit(&out);
    // VariantChangeType follows a reference itself.
    if (FAILED(VariantChangeType(&out, const_cast<VARIANT*>(&At(index)), 0, type)))
    {
        return Mismatch(index);
    }
    return S_OK;
}

HRESULT CDispatchArgs::Text(UINT index, std::string& out) const
{
    const VARIANT& value = At(index);
    if (value.vt == VT_BSTR)
    {
        out = comvariant::FromBstr(value.bstrVal);
        return S_OK;
    }
    if (value.vt == (VT_BYREF | VT_BSTR) && value.pbstrVal != nullptr)
    {
        out = comvariant::FromBstr(*value.pbstrVal);
        return S_OK;
    }
    return Mismatch(index);
}

HRESULT CDispatchArgs::Long(UINT index, std::int32_t& out) const
{
    VARIANT value;
    if (const HRESULT hr = Converted(index, VT_I4, value); FAILED(hr))
    {
        return hr;
    }
    out = value.lVal;
    return S_OK;
}

HRESULT CDispatchArgs::UnsignedLong(UINT index, std::uint32_t& out) const
{
    VARIANT value;
    if (const HRESULT hr = Converted(index, VT_UI4, value); FAILED(hr))
    {
        return hr;
    }
    out = value.ulVal;
    return S_OK;
}

HRESULT CDispatchArgs::Bytes(UINT index, std::optional<QByteArray>& out) const
{
    out.reset();
    const VARIANT* pValue = &At(index);
    while (pValue->vt == (VT_BYREF | VT_VARIANT))
    {
        if (pValue->pvarVal == nullptr)
        {
            return S_OK;
        }
        pValue = pValue->pvarVal;
    }
    if (pValue->vt == VT_EMPTY)
    {
        return S_OK;
    }
    std::vector<std::uint8_t> bytes;
    const HRESULT hr =
        pValue->vt == (VT_ARRAY | VT_UI1) ? comvariant::ReadBytes(*pValue, bytes) : E_FAIL;
    if (hr == E_OUTOFMEMORY)
    {
        return hr;
    }
    if (FAILED(hr))
    {
        return Mismatch(index);
    }
    out = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<qsizetype>(bytes.size()));
    return S_OK;
}

HRESULT CDispatchArgs::VariantReference(UINT index, VARIANT*& out) const
{
    const VARIANT& value = At(index);
    if (value.vt != (VT_BYREF | VT_VARIANT))
    {
        return Mismatch(index);
    }
    out = value.pvarVal;
    return S_OK;
}
