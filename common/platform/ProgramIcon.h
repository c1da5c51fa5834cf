#pragma once

#include <QIcon>
#include <QString>

struct DialogTemplate;
class QDialog;
class QLabel;

// A program's icon drawn from its SVG resource at the sizes window systems ask
// for (title bars, task bars, about boxes). Empty when the resource is missing.
QIcon ProgramIcon(const QString& svgResource);

// Shows the dialog's window icon (the program's, through its owner) at 32 pixels,
// as the platform draws an icon control, in the template's custom control `id`.
QLabel* PlaceDialogIcon(QDialog& dialog, const DialogTemplate& tmpl, int id);
