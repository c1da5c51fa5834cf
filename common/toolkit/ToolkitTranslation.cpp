#include "common/toolkit/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

bool InstallToolkitTranslation(QCoreApplication& app)
{
    // Numbers, sizes and dates in the toolkit's widgets (the pickers' columns) are
    // written the Chinese way too, as on the operator's platform.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Owned by the application, so the texts stay for its whole life.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator))
    {
        delete translator;
        std::fprintf(stderr,
                     "The toolkit's Chinese texts were not found in \"%s\" (Debian package "
                     "qt6-translations-l10n), so its buttons and pickers speak English.\n",
                     QFile::encodeName(folder).constData());
        return false;
    }
    return true;
}
