#pragma once

#include <cstdint>

// The id of the process that created this one; 0 when the system does not list it.
// On Linux a process whose parent ended is given to another (init or a
// subreaper), whose id this then is.
std::int64_t ParentProcessId();
