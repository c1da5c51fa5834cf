#pragma once

#include "common/automation/Automation.h"
#include "common/automation/SafeArray.h"

#include <cstdint>
#include <string_view>

namespace automation
{

// A text as automation passes it: a heap copy made by SysAllocString (UTF-8
// here), freed by SysFreeString.
using Bstr = char*;

Bstr SysAllocString(std::string_view text);
void SysFreeString(Bstr text);

// A value of one of the kinds the service control passes. A plain record: it is
// copied shallowly (the input of Command is) and its contents are freed only by
// VariantClear.
struct Variant
{
    VarType vt = VT_EMPTY;
    union
    {
        std::int32_t lVal;   // VT_I4
        std::uint32_t ulVal; // VT_UI4
        Bstr bstrVal;        // VT_BSTR
        SafeArray* parray;   // VT_ARRAY | VT_UI1
        SafeArray** pparray; // VT_BYREF | VT_ARRAY | VT_UI1, not owned
        Variant* pvarVal;    // VT_BYREF | VT_VARIANT, not owned
        std::uint64_t ullBits = 0;
    };
};

// Empty, owning nothing; what was held is not freed.
void VariantInit(Variant* pvar);
// Frees what the variant owns and leaves it empty. RESULT_ARRAY_LOCKED (and the
// variant unchanged) while its array's data is accessed.
ResultCode VariantClear(Variant* pvar);

} // namespace automation
