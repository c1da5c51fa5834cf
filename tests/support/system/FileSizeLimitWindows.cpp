#include "tests/support/system/FileSizeLimit.h"

struct CFileSizeLimit::Previous
{
};

bool CFileSizeLimit::Available()
{
    return false;
}

CFileSizeLimit::CFileSizeLimit(std::uint64_t) {}

CFileSizeLimit::~CFileSizeLimit() = default;

bool CFileSizeLimit::IsSet() const
{
    return false;
}
