#pragma once

#include "common/com/ComRefCounted.h"

#include <ocidl.h>

// The list of a control's connection points, which holds its one point.
class CPointEnum final : public CComRefCounted<IEnumConnectionPoints>
{
public:
    explicit CPointEnum(IConnectionPoint* pPoint, ULONG position = 0);

    CPointEnum(const CPointEnum&) = delete;
    CPointEnum& operator=(const CPointEnum&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** ppPoints,
                                   ULONG* pFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** ppEnum) override;

private:
    // Destroyed only by the last Release.
    ~CPointEnum() override;

    IConnectionPoint* m_pPoint;
    ULONG m_position;
};
