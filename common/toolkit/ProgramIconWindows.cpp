#include "common/toolkit/ProgramIcon.h"

// Windows takes its icon file, drawn from the same SVG by the build at the sizes
// Windows asks for; it is also the program file's own icon.
QIcon ProgramIcon(const QString& program)
{
    QIcon icon(QStringLiteral(":/icons/%1.ico").arg(program));
    if (icon.availableSizes().isEmpty())
    {
        return {};
    }
    return icon;
}
