#include "common/automation/SafeArray.h"

#include <cstdlib>
#include <new>

namespace automation
{

namespace
{

ResultCode g_failures[5] = {};

ResultCode Failure(SafeArrayOp op)
{
    return g_failures[static_cast<int>(op)];
}

ResultCode ReadBound(const SafeArray* psa, std::uint32_t nDim, std::int32_t* pBound, bool bUpper)
{
    if (psa == nullptr || pBound == nullptr)
    {
        return RESULT_INVALID_ARG;
    }
    if (nDim != 1)
    {
        return RESULT_BAD_INDEX;
    }
    *pBound = bUpper ? static_cast<std::int32_t>(std::int64_t(psa->lLbound) + psa->cElements - 1)
                     : psa->lLbound;
    return RESULT_OK;
}

} // namespace

void SetSafeArrayFailure(SafeArrayOp op, ResultCode code)
{
    g_failures[static_cast<int>(op)] = code;
}

SafeArray* SafeArrayCreate(VarType vtElement, std::uint32_t cDims, const SafeArrayBound* pBound)
{
    if (Failure(SafeArrayOp::Create) != RESULT_OK || vtElement != VT_UI1 || cDims != 1 ||
        pBound == nullptr)
    {
        return nullptr;
    }
    auto* psa = new (std::nothrow) SafeArray;
    if (psa == nullptr)
    {
        return nullptr;
    }
    // One byte at least, so that an empty array has data to lock as well.
    psa->pvData = static_cast<std::uint8_t*>(std::calloc(std::size_t{pBound->cElements} + 1, 1));
    if (psa->pvData == nullptr)
    {
        delete psa;
        return nullptr;
    }
    psa->cElements = pBound->cElements;
    psa->lLbound = pBound->lLbound;
    return psa;
}

ResultCode SafeArrayDestroy(SafeArray* psa)
{
    if (psa == nullptr)
    {
        return RESULT_OK;
    }
    if (psa->cLocks > 0)
    {
        return RESULT_ARRAY_LOCKED;
    }
    std::free(psa->pvData);
    delete psa;
    return RESULT_OK;
}

ResultCode SafeArrayAccessData(SafeArray* psa, std::uint8_t** ppvData)
{
    if (psa == nullptr || ppvData == nullptr)
    {
        return RESULT_INVALID_ARG;
    }
    if (const ResultCode code = Failure(SafeArrayOp::AccessData); code != RESULT_OK)
    {
        return code;
    }
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return RESULT_OK;
}

ResultCode SafeArrayUnaccessData(SafeArray* psa)
{
    if (psa == nullptr)
    {
        return RESULT_INVALID_ARG;
    }
    if (const ResultCode code = Failure(SafeArrayOp::UnaccessData); code != RESULT_OK)
    {
        return code;
    }
    if (psa->cLocks == 0)
    {
        return RESULT_UNEXPECTED;
    }
    --psa->cLocks;
    return RESULT_OK;
}

ResultCode SafeArrayGetLBound(const SafeArray* psa, std::uint32_t nDim, std::int32_t* plLbound)
{
    if (const ResultCode code = Failure(SafeArrayOp::GetLBound); code != RESULT_OK)
    {
        return code;
    }
    return ReadBound(psa, nDim, plLbound, false);
}

ResultCode SafeArrayGetUBound(const SafeArray* psa, std::uint32_t nDim, std::int32_t* plUbound)
{
    if (const ResultCode code = Failure(SafeArrayOp::GetUBound); code != RESULT_OK)
    {
        return code;
    }
    return ReadBound(psa, nDim, plUbound, true);
}

} // namespace automation
