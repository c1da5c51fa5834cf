#pragma once

#include "common/automation/Automation.h"

#include <cstdint>

namespace automation
{

// A one-dimensional array of bytes, the only kind that payloads use.
struct SafeArray
{
    std::uint32_t cElements = 0;
    std::int32_t lLbound = 0;
    std::uint32_t cLocks = 0; // AccessData calls not yet undone
    std::uint8_t* pvData = nullptr;
};

struct SafeArrayBound
{
    std::uint32_t cElements = 0;
    std::int32_t lLbound = 0;
};

// A zero-filled array; only VT_UI1 elements and one dimension are supported.
// Null when those do not hold or memory runs out.
SafeArray* SafeArrayCreate(VarType vtElement, std::uint32_t cDims, const SafeArrayBound* pBound);
// RESULT_ARRAY_LOCKED while its data is still accessed.
ResultCode SafeArrayDestroy(SafeArray* psa);
ResultCode SafeArrayAccessData(SafeArray* psa, std::uint8_t** ppvData);
ResultCode SafeArrayUnaccessData(SafeArray* psa);
// Bounds of dimension nDim (only 1 exists); the upper bound of an empty array is
// one below the lower.
ResultCode SafeArrayGetLBound(const SafeArray* psa, std::uint32_t nDim, std::int32_t* plLbound);
ResultCode SafeArrayGetUBound(const SafeArray* psa, std::uint32_t nDim, std::int32_t* plUbound);

// Lets tests make one array operation fail: from now on every call of `op`
// fails with `code` (for creation, any code other than RESULT_OK gives null)
// until it is set back to RESULT_OK. For the user-interface thread only.
enum class SafeArrayOp
{
    Create,
    AccessData,
    UnaccessData,
    GetLBound,
    GetUBound,
};
void SetSafeArrayFailure(SafeArrayOp op, ResultCode code);

} // namespace automation
