/*
 * Copies bytes between a CSerial and byte-array variants under the lock of SafeArray. A new array
 * belongs to BytesToVariant until it is stored in the variant, which then owns it; reading back
 * leaves the ownership alone. A successful lock is followed by an unlock call, because
 * VariantClear cannot free an array that is still locked.
 */
#include "corvane/control/VariantBytes.h"

#include "corvane/payload/Serial.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace automation;

namespace
{

// Straight to the console: these diagnostics must not wait in a buffer.
__attribute__((format(printf, 1, 2))) void PrintError(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::vprintf(pszFormat, args);
    va_end(args);
    std::fflush(stdout);
}

} // namespace

int BytesToVariant(const CSerial& payload, Variant& out)
{
    const SafeArrayBound bound{payload.UnreadCount(), 0};
    SafeArray* psa = SafeArrayCreate(VT_UI1, 1, &bound);
    if (psa == nullptr)
    {
        PrintError("错误：SafeArrayCreate函数返回NULL");
        return -1;
    }
    std::uint8_t* pData = nullptr;
    if (const ResultCode code = SafeArrayAccessData(psa, &pData); code != RESULT_OK)
    {
        PrintError("错误：SafeArrayAccessData调用获取pvarRespData返回出错 RetCode=%d\n", code);
        // The failed access took no lock, so the array can be destroyed here.
        SafeArrayDestroy(psa);
        return -1;
    }
    if (payload.UnreadCount() > 0)
    {
        std::memcpy(pData, payload.UnreadData(), payload.UnreadCount());
    }
    SafeArrayUnaccessData(psa);
    // The earlier contents of `out` are overwritten, not freed, so it must own nothing on entry.
    out.parray = psa;
    out.vt = VT_BYTE_ARRAY;
    return 0;
}

int VariantToBytes(const Variant* pIn, CSerial& reply)
{
    if (pIn == nullptr || pIn->vt != VT_BYTE_ARRAY)
    {
        return 0;
    }
    SafeArray* psa = pIn->parray;
    std::int32_t lower = 0;
    if (const ResultCode code = SafeArrayGetLBound(psa, 1, &lower); code != RESULT_OK)
    {
        PrintError("错误：SafeArrayGetLBound调用返回出错 RetCode=%d\n", code);
        return -1;
    }
    std::int32_t upper = 0;
    if (const ResultCode code = SafeArrayGetUBound(psa, 1, &upper); code != RESULT_OK)
    {
        PrintError("错误：SafeArrayGetUBound调用返回出错 RetCode=%d\n", code);
        return -1;
    }
    // Both bounds are inclusive: 0 and 4 make 5 bytes, 0 and -1 make none. 64 bits keep the
    // difference from overflowing.
    const std::int64_t count = std::int64_t(upper) - lower + 1;
    if (count <= 0)
    {
        return 0;
    }
    std::uint8_t* pData = nullptr;
    if (const ResultCode code = SafeArrayAccessData(psa, &pData); code != RESULT_OK)
    {
        PrintError("错误：SafeArrayAccessData调用获取varCmdData返回出错 RetCode=%d\n", code);
        return -1;
    }
    try
    {
        reply.AppendBuffer(pData, static_cast<std::uint32_t>(count));
    }
    catch (...)
    {
        // Without this unlock the caller's VariantClear would give RESULT_ARRAY_LOCKED and the
        // array would leak.
        SafeArrayUnaccessData(psa);
        throw;
    }
    SafeArrayUnaccessData(psa);
    return 0;
}
