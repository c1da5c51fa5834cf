#pragma once

#include <string>
#include <vector>

// A picker filter's entries, each a name shown and its patterns ("Data File(*.bin)",
// "*.bin"), from "Data File(*.bin)|*.bin|All Files(*.*)|*.*||".
struct PickerFilterEntry
{
    std::string name;
    std::string patterns;
};
std::vector<PickerFilterEntry> PickerFilterEntries(const std::string& filter);

// A picker filter "Data File(*.bin)|*.bin|All Files(*.*)|*.*||" in the toolkit's
// form "Data File(*.bin) (*.bin);;All Files(*.*) (*)": patterns separated by ';'
// become separated by spaces, and "*.*" becomes "*".
std::string PickerFilterToQt(const std::string& filter);
