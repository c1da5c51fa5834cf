#pragma once

#include "tessaly/mes/TaskConfig.h"

#include <string>

class QWidget;

// Task files (".vzt") of a TaskConfig, its texts stored in code page 936. The
// results are the task file's codes: 0 done; -1 the data ended inside a field that
// must be present, or no memory; -2 the file was not created or opened (on saving
// also a property count that does not match the rows); -3 no memory for the
// file's content; -4 not a task file.

// Writes `task` as held (nParamCount included) to `path`, replacing it whole or
// leaving it as it was.
int SaveTaskConfig(const std::string& path, const TaskConfig& task);

// Reads `path` over `task` (the caller resets it first). A wrong magic shows
// "打开的不是Quendry的Task配置" (owned by `pPromptOwner`), reads on and gives -4.
int LoadTaskConfig(const std::string& path, TaskConfig& task, QWidget* pPromptOwner);
