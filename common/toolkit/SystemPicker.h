#pragma once

#include "common/toolkit/PromptRequest.h"

#include <optional>
#include <string>

// The system's own open, save and folder pickers (Windows' file dialog), where the
// program shows its windows on a system that has them: the operator's Quick Access,
// network places and the dialog they know. Modal to the request's owner only, as
// the system makes them; asks before replacing a file and refuses a name whose
// folder does not exist itself. `startFolder` is where it opens. Nothing where
// the toolkit's picker is to be shown instead (Linux, the offscreen platform of the
// tests); otherwise the answer, the chosen path as the system gives it.
std::optional<PromptAnswer> ShowSystemPicker(const PromptRequest& request,
                                             const std::string& startFolder);
