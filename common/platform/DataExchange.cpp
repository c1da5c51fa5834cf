#include "common/platform/DataExchange.h"

#include <QAbstractButton>
#include <QLineEdit>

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
    // Runs in both directions, so a value of 5 ticks the control and becomes 1 itself.
    value = bChecked ? 1 : 0;
}
