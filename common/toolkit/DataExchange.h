#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

// Value exchange between a dialog's members and its controls: into the control,
// or, when `bSaveAndValidate`, from the control into the member.

// `control` is a line edit.
void ExchangeText(QWidget* control, std::string& value, bool bSaveAndValidate);
// The same for a field that holds a path: read in the system's form (NativePath), so
// that either separator may be typed.
void ExchangePath(QWidget* control, std::string& value, bool bSaveAndValidate);

// `control` is a check box (any checkable button).
void ExchangeCheck(QWidget* control, bool& value, bool bSaveAndValidate);
// The same for a flag kept as an integer: 1 when ticked, 0 when not.
void ExchangeCheck(QWidget* control, int& value, bool bSaveAndValidate);

// An unsigned decimal integer of 32 bits, spaces around it allowed.
std::optional<std::uint32_t> ParseUnsigned(std::string_view text);

// `control` is a line edit holding an unsigned number up to `maximum`. Reading a
// text that is not one shows "“<label>”只接受 0 到 <maximum> 之间的十进制整数，请重新输入。"
// (owned by the control's window), selects the field, leaves `value` as it was
// and returns false; true otherwise.
bool ExchangeUInt(QWidget* control, std::uint32_t& value, bool bSaveAndValidate,
                  const std::string& label, std::uint32_t maximum = UINT32_MAX);
