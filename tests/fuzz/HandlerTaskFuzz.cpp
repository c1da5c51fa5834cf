// A handler task file is whatever the operator points the dialog at: the reader
// must take any bytes without crashing, and what it accepts must survive being
// written and read again unchanged.

#include "tessaly/taskfile/HandlerTaskFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<HandlerTask> task = CHandlerTaskFile::Parse(text);
    if (!task)
    {
        return 0;
    }
    const std::optional<HandlerTask> again =
        CHandlerTaskFile::Parse(CHandlerTaskFile::Render(*task));
    if (!again || again->nTotalPass != task->nTotalPass ||
        again->bTapeEnable != task->bTapeEnable || again->strAdapterData != task->strAdapterData ||
        again->strTrayData != task->strTrayData || again->strTapeData != task->strTapeData ||
        again->nXPos != task->nXPos || again->nYPos != task->nYPos)
    {
        __builtin_trap();
    }
    return 0;
}
