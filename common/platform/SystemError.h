#pragma once

#include <string>

// The Windows halves' view of a GetLastError() code.

// The system's sentence for the code, in UTF-8, without its line end; its insert
// "%1" (the loader's "Bad EXE format for %1.") filled with `insert`.
std::string SystemErrorText(unsigned long code, const std::string& insert = "");

// The errno nearest to the code, for the calls whose callers speak errno: EACCES
// only for a refusal for want of rights, EROFS for a write-protected medium,
// ENOSPC for a full disk, EIO for the rest.
int ErrnoFromSystemError(unsigned long code);
