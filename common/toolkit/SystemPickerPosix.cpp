#include "common/toolkit/SystemPicker.h"

// The toolkit's picker is the one operators here know.
std::optional<PromptAnswer> ShowSystemPicker(const PromptRequest&, const std::string&)
{
    return std::nullopt;
}
