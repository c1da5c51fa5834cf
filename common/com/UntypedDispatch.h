#pragma once

#include <oaidl.h>

// IDispatch without type information: the objects of the control's boundary are
// bound by dispatch id, so none of them has a type library. A class derives from
// this instead of IDispatch and writes GetIDsOfNames and Invoke.
class CUntypedDispatch : public IDispatch
{
public:
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
    {
        if (pctinfo == nullptr)
        {
            return E_POINTER;
        }
        *pctinfo = 0;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo != nullptr)
        {
            *ppTInfo = nullptr;
        }
        return DISP_E_BADINDEX;
    }

protected:
    ~CUntypedDispatch() = default;
};
