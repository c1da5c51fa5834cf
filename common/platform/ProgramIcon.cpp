#include "common/platform/ProgramIcon.h"

#include "common/platform/DialogBuilder.h"
#include "common/platform/DialogTemplate.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace
{

constexpr int kIconControlPixels = 32;

} // namespace

QIcon ProgramIcon(const QString& svgResource)
{
    QSvgRenderer renderer(svgResource);
    if (!renderer.isValid())
        return {};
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

QLabel* PlaceDialogIcon(QDialog& dialog, const DialogTemplate& tmpl, int id)
{
    const ControlTemplate* ctl = FindControlTemplate(tmpl, id);
    if (!ctl)
        return nullptr;
    auto* label = new QLabel(&dialog);
    PlaceControl(label, *ctl, CDialogUnits(dialog.font()), &tmpl);
    label->setPixmap(dialog.windowIcon().pixmap(kIconControlPixels));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
