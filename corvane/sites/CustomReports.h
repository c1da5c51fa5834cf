#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CDlgLog;
class QWidget;

// The reports of the custom command results that the event dispatch hands to the
// main dialog. Lines go to `pLog` at level 0, each beginning with `prefix` (which
// names the server); message boxes are owned by `pOwner`.

// Unique IDs (tag 0x20000300): the handler of WM_CUSTOM_UID. A total beyond the
// bytes that came reports the whole UIDs that did.
void ReportCustomUid(CDlgLog* pLog, QWidget* pOwner, const std::vector<char>& block,
                     std::string_view prefix = {});

// Margin test (tag 0x20000800): the handler of WM_CUSTOM_MARGIN. A result that
// ends before its last level gives one line that says so, and no report.
void ReportCustomMargin(CDlgLog* pLog, const std::vector<char>& block,
                        std::string_view prefix = {});

// Appends "%02X" of each of the n bytes, first byte first. Returns 1.
int BytesToHex(const void* data, std::size_t n, std::string& text);
