#pragma once

#include <QIcon>
#include <QString>

struct DialogTemplate;
class QDialog;
class QLabel;

// A program's icon ("tessaly", "corvane") at the sizes window systems ask for
// (title bars, task bars, about boxes), from the resource its app folder embeds
// (cmake/ProgramIcon.cmake). Empty when the resource is missing.
QIcon ProgramIcon(const QString& program);

// Shows the dialog's window icon (the program's, through its owner) at 32 pixels,
// as the platform draws an icon control, in the template's custom control `id`.
QLabel* PlaceDialogIcon(QDialog& dialog, const DialogTemplate& tmpl, int id);
