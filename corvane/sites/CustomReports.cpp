#include "corvane/sites/CustomReports.h"

void ReportCustomUid(CDlgLog*, QWidget*, const std::vector<char>&) {}

void ReportCustomMargin(CDlgLog*, const std::vector<char>&) {}

int BytesToHex(const void*, std::size_t, std::string&)
{
    return 1;
}
