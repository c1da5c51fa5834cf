/*
 * Turns forward slashes into backslashes, so "C:/a/b" becomes "C:\a\b".
 */
#include "common/toolkit/NativePath.h"

#include <QDir>
#include <QString>

std::string NativePath(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}
