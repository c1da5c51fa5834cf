#pragma once

#include <unknwn.h>

// The reference count of a COM object that owns itself: AddRef and Release for all
// of `Interfaces` at once, thread-safe, the object deleted by its last Release. It
// starts with one reference, its creator's. QueryInterface stays the class's own.
template <typename... Interfaces> class CComRefCounted : public Interfaces...
{
public:
    CComRefCounted() = default;
    CComRefCounted(const CComRefCounted&) = delete;
    CComRefCounted& operator=(const CComRefCounted&) = delete;

    STDMETHODIMP_(ULONG) AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&m_cRef));
    }

    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG cRef = InterlockedDecrement(&m_cRef);
        if (cRef == 0)
        {
            delete this;
        }
        return static_cast<ULONG>(cRef);
    }

protected:
    // Only the last Release deletes.
    virtual ~CComRefCounted() = default;

private:
    LONG m_cRef = 1;
};
