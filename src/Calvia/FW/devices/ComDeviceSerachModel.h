#pragma once

// The table of serial devices a bus search found, in the add-device dialog:
// column 0 the check box, 1 the device key, 2 the proposed name (editable).
// The check state (role 10) is kept under the toolkit's role 360, which the
// views and the delegate read.

#include <QtGui/QStandardItemModel>

namespace clientframework {

class CComDeviceSerachModel final : public QStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CComDeviceSerachModel)

public:
    enum Column : int { kCheckColumn = 0, kKeyColumn = 1, kNameColumn = 2, kColumnCount = 3 };
    // The header picture of the name column; a click on it starts a search.
    static const char* const kRefreshPicture;

    explicit CComDeviceSerachModel(QObject* parent);
    ~CComDeviceSerachModel() override = default;

    // Role 10 answers role 360 when that one holds a value.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Role 10 is stored under role 360.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

} // namespace clientframework
