/*
 * Puts the dialog's window icon in a label at a template control's place. The dialog's font and
 * window icon must be set beforehand, as both are read here once.
 */
#include "common/toolkit/ProgramIcon.h"

#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/DialogTemplate.h"

#include <QDialog>
#include <QLabel>

namespace
{

constexpr int kIconControlPixels = 32;

} // namespace

QLabel* PlaceDialogIcon(QDialog& dialog, const DialogTemplate& tmpl, int id)
{
    const ControlTemplate* ctl = FindControlTemplate(tmpl, id);
    // An id the template lacks, or IDC_STATIC, creates no label.
    if (!ctl)
    {
        return nullptr;
    }
    auto* label = new QLabel(&dialog);
    PlaceControl(label, *ctl, CDialogUnits(dialog.font()), &tmpl);
    label->setPixmap(dialog.windowIcon().pixmap(kIconControlPixels));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
