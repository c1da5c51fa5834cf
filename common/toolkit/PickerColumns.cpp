/*
 * Rewrites the display text of the size, type and date columns and passes every other role and
 * column to the base class. The file details come from the source model, so the index is mapped to
 * it first.
 */
#include "common/toolkit/PickerColumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace
{

enum Column
{
    kSize = 1,
    kType = 2,
    kDate = 3,
};

} // namespace

QVariant CPickerColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // With a source that is not a QFileSystemModel the cast gives null and the base answers.
    if (role != Qt::DisplayRole || !files || index.column() < kSize || index.column() > kDate)
    {
        return QIdentityProxyModel::data(index, role);
    }
    const QFileInfo info = files->fileInfo(mapToSource(index));
    const QLocale locale;
    switch (index.column())
    {
    case kSize:
        return info.isDir() ? QString() : locale.formattedDataSize(info.size());
    case kType:
        // Only folders get their own word; a file's type falls through to the base text.
        if (info.isDir())
        {
            return QStringLiteral("文件夹");
        }
        break;
    case kDate:
        return locale.toString(info.lastModified(), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}
