#pragma once

#include <ocidl.h>

// Makes the stand-in control; one static instance serves every request. A licensed
// class's factory: where the stand-in is told that its licence is required, only
// a request with its licence key (CreateInstanceLic) makes a control, as on a
// machine where the control is not licensed.
class CClassFactory final : public IClassFactory2
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // The factory lives as long as the library: its references are not counted, and
    // so it is not CComRefCounted, which would delete a static object.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    HRESULT STDMETHODCALLTYPE GetLicInfo(LICINFO* pLicInfo) override;
    HRESULT STDMETHODCALLTYPE RequestLicKey(DWORD reserved, BSTR* pKey) override;
    HRESULT STDMETHODCALLTYPE CreateInstanceLic(IUnknown* pOuter, IUnknown* pReserved, REFIID riid,
                                                BSTR key, void** ppv) override;

private:
    HRESULT Make(IUnknown* pOuter, REFIID riid, void** ppv);
};
