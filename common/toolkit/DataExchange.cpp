/*
 * Moves values between dialog controls and variables, with one flag choosing the direction for
 * every exchange. Text and check boxes are copied as they stand, paths are also put in the
 * system's form, and numbers go through ParseUnsigned and a range check that can refuse them.
 */
#include "common/toolkit/DataExchange.h"

#include "common/toolkit/NativePath.h"
#include "common/toolkit/Prompt.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <charconv>

void ExchangeText(QWidget* control, std::string& value, bool bSaveAndValidate)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (bSaveAndValidate)
    {
        value = edit->text().toStdString();
    }
    else
    {
        edit->setText(QString::fromStdString(value));
    }
}

void ExchangePath(QWidget* control, std::string& value, bool bSaveAndValidate)
{
    ExchangeText(control, value, bSaveAndValidate);
    if (bSaveAndValidate)
    {
        value = NativePath(value);
    }
}

void ExchangeCheck(QWidget* control, bool& value, bool bSaveAndValidate)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (bSaveAndValidate)
    {
        value = button->isChecked();
    }
    else
    {
        button->setChecked(value);
    }
}

void ExchangeCheck(QWidget* control, int& value, bool bSaveAndValidate)
{
    bool bChecked = value != 0;
    ExchangeCheck(control, bChecked, bSaveAndValidate);
    // Runs in both directions, so a value of 5 shows as ticked and becomes 1.
    value = bChecked ? 1 : 0;
}

std::optional<std::uint32_t> ParseUnsigned(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
    {
        return std::nullopt;
    }
    const std::size_t last = text.find_last_not_of(' ');
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // A sign is refused here: "+5" and "-5" give no value, while " 12 " has been trimmed to "12".
    if (*begin < '0' || *begin > '9')
    {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // "4294967296" fails as out of range, and "12a" because the parse stops before the end.
    if (error != std::errc() || stop != end)
    {
        return std::nullopt;
    }
    return value;
}

bool ExchangeUInt(QWidget* control, std::uint32_t& value, bool bSaveAndValidate,
                  const std::string& label, std::uint32_t maximum)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!bSaveAndValidate)
    {
        // Showing a number does not check it against `maximum`.
        edit->setText(QString::number(value));
        return true;
    }
    const std::optional<std::uint32_t> parsed = ParseUnsigned(edit->text().toStdString());
    // With a maximum of 100, "100" passes; "101" and an empty field are refused.
    if (!parsed || *parsed > maximum)
    {
        ShowMessageBox(edit->window(), "“" + label + "”只接受 0 到 " + std::to_string(maximum) +
                                           " 之间的十进制整数，请重新输入。");
        edit->setFocus(Qt::OtherFocusReason);
        // With the text selected, the next typing replaces it.
        edit->selectAll();
        return false;
    }
    value = *parsed;
    return true;
}
