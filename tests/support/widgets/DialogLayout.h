#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

// Checks that `control` lies inside `dialog`, is at least one line of its font
// high, and is wide enough for its caption (a check box also needs room for its box).
inline void ExpectControlShowsItsCaption(const QWidget& dialog, const QWidget& control)
{
    const std::string name = control.objectName().toStdString();
    EXPECT_TRUE(dialog.rect().contains(control.geometry())) << name;
    EXPECT_GE(control.height(), QFontMetrics(control.font()).height()) << name;
    QString text;
    int padding = 0;
    if (const auto* label = qobject_cast<const QLabel*>(&control))
    {
        text = label->text();
    }
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
    {
        text = button->text();
        padding = qobject_cast<const QCheckBox*>(&control) != nullptr ? 20 : 8;
    }
    EXPECT_LE(QFontMetrics(control.font()).horizontalAdvance(text) + padding, control.width())
        << name;
}
