#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>

// A double click on `widget` as the window system delivers it: a press and a
// release, then the second press as a double click and its release.
inline void DoubleClick(QWidget* widget, QPoint pos = {})
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}
