// The texts Tessaly reads from the MES library: the status document, the
// programmer information document and the "YieldChange" callback data. The
// library's two functions are stood in for by ones that hand out the fuzzer's
// bytes, so the workflow's own reading code runs on them. The first byte chooses
// whether the buffer is ended by a zero byte or filled to its last byte.

#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/mes/ProductionRun.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

std::string g_text;
bool g_bFillBuffer = false;

int HandOut(char* buffer, int size)
{
    if (size <= 0)
    {
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(size);
    if (g_bFillBuffer)
    {
        for (std::size_t i = 0; i < room; ++i)
        {
            buffer[i] = g_text.empty() ? ' ' : g_text[i % g_text.size()];
        }
        return 1;
    }
    const std::size_t n = std::min(g_text.size(), room - 1);
    std::memcpy(buffer, g_text.data(), n);
    buffer[n] = '\0';
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    g_bFillBuffer = (data[0] & 1) != 0;
    g_text.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    static CMesWorkflow workflow(nullptr, nullptr);
    workflow.m_api.m_pfnGetStatus_Json = &HandOut;
    workflow.m_api.m_pfnGetProgrammerInfo_Json = &HandOut;
    CProductionRun run(workflow);
    std::int32_t total = 0;
    std::int32_t pass = 0;
    std::int32_t fail = 0;
    run.GetStatusJson(total, pass, fail);
    run.GetProgrammerInfoJson();

    const std::string callbackData(g_text.c_str());
    workflow.HandleServerMessage("YieldChange", callbackData.c_str());
    workflow.HandleServerMessage("StatusChange", callbackData.c_str());
    return 0;
}
