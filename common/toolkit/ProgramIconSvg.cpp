#include "common/toolkit/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Linux draws the icon from its SVG, at every size a window system asks for.
QIcon ProgramIcon(const QString& program)
{
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(program));
    if (!renderer.isValid())
    {
        return {};
    }
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
    {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
