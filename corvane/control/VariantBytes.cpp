#include "corvane/control/VariantBytes.h"

#include "corvane/payload/Serial.h"

#include <cstdio>
#include <cstring>

using namespace automation;

int BytesToVariant(const CSerial& payload, Variant& out)
{
    const SafeArrayBound bound{payload.UnreadCount(), 0};
    SafeArray* psa = SafeArrayCreate(VT_UI1, 1, &bound);
    if (psa == nullptr)
    {
        std::printf("错误：SafeArrayCreate函数返回NULL");
        std::fflush(stdout);
        return -1;
    }
    std::uint8_t* pData = nullptr;
    if (const ResultCode code = SafeArrayAccessData(psa, &pData); code != RESULT_OK)
    {
        std::printf("错误：SafeArrayAccessData调用获取pvarRespData返回出错 RetCode=%d\n", code);
        std::fflush(stdout);
        SafeArrayDestroy(psa);
        return -1;
    }
    if (payload.UnreadCount() > 0)
    {
        std::memcpy(pData, payload.UnreadData(), payload.UnreadCount());
    }
    SafeArrayUnaccessData(psa);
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
        std::printf("错误：SafeArrayGetLBound调用返回出错 RetCode=%d\n", code);
        std::fflush(stdout);
        return -1;
    }
    std::int32_t upper = 0;
    if (const ResultCode code = SafeArrayGetUBound(psa, 1, &upper); code != RESULT_OK)
    {
        std::printf("错误：SafeArrayGetUBound调用返回出错 RetCode=%d\n", code);
        std::fflush(stdout);
        return -1;
    }
    const std::int64_t count = std::int64_t(upper) - lower + 1;
    if (count <= 0)
    {
        return 0;
    }
    std::uint8_t* pData = nullptr;
    if (const ResultCode code = SafeArrayAccessData(psa, &pData); code != RESULT_OK)
    {
        std::printf("错误：SafeArrayAccessData调用获取varCmdData返回出错 RetCode=%d\n", code);
        std::fflush(stdout);
        return -1;
    }
    try
    {
        reply.AppendBuffer(pData, static_cast<std::uint32_t>(count));
    }
    catch (...)
    {
        SafeArrayUnaccessData(psa);
        throw;
    }
    SafeArrayUnaccessData(psa);
    return 0;
}
