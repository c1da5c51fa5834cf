#include "common/platform/LineEnd.h"

// Notepad before Windows 10 1809 shows a file of "\n" lines as one line.
LineEnd SystemLineEnd()
{
    return LineEnd::CrLf;
}
