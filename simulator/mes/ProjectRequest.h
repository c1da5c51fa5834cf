#pragma once

#include "simulator/core/Project.h"

#include <optional>
#include <string>
#include <string_view>

// The checks of a create-project request that need no file: the chip and
// adapter form "{chip}{adapter}", the function mode, the task count, and the
// data given as a file path or as a JSON text. Texts are UTF-8.
class CProjectRequest
{
public:
    // A project with chip, adapter, mode, task count and data file paths filled
    // in; nullopt with the reason when the request is refused.
    static std::optional<CProject> Parse(std::string_view chipAndAdapter, std::string_view data,
                                         int taskCount, int funcMode, std::string* error);

    // The data as a JSON text: {"DataFiles": ["path", {"Path": "path"}, ...]}.
    // nullopt, with the reason, for a JSON text of another shape; the data is
    // taken for a JSON text when its first byte that is no space is "{".
    static std::optional<std::vector<CDataFile>> DataFilesOf(std::string_view data,
                                                             std::string* error);
};
