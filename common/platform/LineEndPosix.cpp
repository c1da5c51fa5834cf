#include "common/platform/LineEnd.h"

LineEnd SystemLineEnd()
{
    return LineEnd::Lf;
}
