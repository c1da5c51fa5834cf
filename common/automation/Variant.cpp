#include "common/automation/Variant.h"

#include <cstring>

namespace automation
{

Bstr SysAllocString(std::string_view text)
{
    auto* copy = new char[text.size() + 1];
    if (!text.empty())
    {
        std::memcpy(copy, text.data(), text.size());
    }
    copy[text.size()] = '\0';
    return copy;
}

void SysFreeString(Bstr text)
{
    delete[] text;
}

void VariantInit(Variant* pvar)
{
    pvar->vt = VT_EMPTY;
    pvar->ullBits = 0;
}

ResultCode VariantClear(Variant* pvar)
{
    if (pvar == nullptr)
    {
        return RESULT_INVALID_ARG;
    }
    if (pvar->vt == VT_BSTR)
    {
        SysFreeString(pvar->bstrVal);
    }
    else if (pvar->vt == VT_BYTE_ARRAY)
    {
        if (const ResultCode code = SafeArrayDestroy(pvar->parray); code != RESULT_OK)
        {
            return code;
        }
    }
    VariantInit(pvar);
    return RESULT_OK;
}

} // namespace automation
