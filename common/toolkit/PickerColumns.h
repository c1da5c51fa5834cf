#pragma once

#include <QIdentityProxyModel>

// The picker's detail columns in the toolkit's default locale (Chinese in both
// programs): sizes, the type of a folder and dates. The toolkit's file model
// writes sizes and dates in the system's locale and has no Chinese word for a
// folder, so the columns would mix English into a Chinese picker.
class CPickerColumns : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
