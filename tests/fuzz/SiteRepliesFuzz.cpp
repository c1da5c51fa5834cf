// The replies of the site commands that Corvane reads field by field ("GetSktCounter",
// "GetErrCode") and the custom command results it reports (unique IDs, the margin
// test): any bytes give a text, a report or a clean CVXException, never a crash, a
// read outside the reply, or an allocation the reply's numbers ask for.

#include "common/toolkit/Prompt.h"
#include "corvane/payload/Serial.h"
#include "corvane/payload/VXException.h"
#include "corvane/sites/CustomReports.h"
#include "corvane/sites/SocketReports.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPromptHandler([](const PromptRequest&) { return PromptAnswer{true, {}}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::string (*report)(CSerial&) : {&SocketCounterText, &SocketErrCodeText})
    {
        CSerial reply;
        reply.AppendBuffer(data, static_cast<std::uint32_t>(size));
        try
        {
            const std::string text = report(reply);
            if (text.size() > 64 + 80 * std::size_t(size))
            {
                __builtin_trap();
            }
        }
        catch (const CVXException&)
        {
        }
    }
    const std::vector<char> block(data, data + size);
    ReportCustomUid(nullptr, nullptr, block);
    ReportCustomMargin(nullptr, block);
    std::string hex;
    BytesToHex(data, size, hex);
    if (hex.size() != 2 * size)
    {
        __builtin_trap();
    }
    return 0;
}
