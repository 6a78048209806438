/*
 * Keeps the found serial devices in three columns and moves the check state to a role of its own.
 * setData writes a check state under role 360 and data looks there first, so the two overrides
 * must change together; other roles pass straight to QStandardItemModel. The constructor prepares
 * the header.
 */
#include "src/Calvia/FW/devices/ComDeviceSerachModel.h"

#include "platform/Dorvane/DevicePictures.h"

namespace clientframework {

namespace {

// The toolkit's roles this model answers (Glimmet::CItemDataRole).
constexpr int kCheckStateKeyRole = 360;
constexpr int kHeaderCheckableRole = 386;
constexpr int kHeaderCheckBoxRole = 390;
constexpr int kHeaderPictureRole = 617;
constexpr int kHeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

const char* const CComDeviceSerachModel::kRefreshPicture = ":/Dorvane/Images/Public/VideoDevice/Refresh.svg";

CComDeviceSerachModel::CComDeviceSerachModel(QObject* parent)
    : QStandardItemModel(parent)
{
    Dorvane::InitDevicePictures(); // the header picture
    // The columns must exist first: QStandardItemModel refuses header data for a section beyond
    // its column count.
    setColumnCount(kColumnCount);
    setHeaderData(kCheckColumn, Qt::Horizontal, QString(), Qt::DisplayRole);
    // The header's box starts unchecked, then takes the toolkit's value for
    // the header check box.
    setHeaderData(kCheckColumn, Qt::Horizontal, 0, Qt::CheckStateRole);
    setHeaderData(kCheckColumn, Qt::Horizontal, 132, Qt::CheckStateRole);
    setHeaderData(kCheckColumn, Qt::Horizontal, true, kHeaderCheckableRole);
    setHeaderData(kCheckColumn, Qt::Horizontal, true, kHeaderCheckBoxRole);
    setHeaderData(kKeyColumn, Qt::Horizontal, tr("Technologykyukh"), Qt::DisplayRole);
    setHeaderData(kNameColumn, Qt::Horizontal, tr("Thename"), Qt::DisplayRole);
    setHeaderData(kNameColumn, Qt::Horizontal, QString::fromLatin1(kRefreshPicture), kHeaderPictureRole);
    for (int column = 0; column < kColumnCount; ++column)
        setHeaderData(column, Qt::Horizontal, kHeaderAlignment, Qt::TextAlignmentRole);
}

QVariant CComDeviceSerachModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole) {
        const QVariant kept = QStandardItemModel::data(index, kCheckStateKeyRole);
        if (kept.isValid())
            return kept;
    }
    // A state set on a QStandardItem itself bypasses setData below and lies under role 10, so the
    // base answer serves until role 360 is written.
    return QStandardItemModel::data(index, role);
}

bool CComDeviceSerachModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QStandardItemModel::setData(index, value, role == Qt::CheckStateRole ? kCheckStateKeyRole : role);
}

Qt::ItemFlags CComDeviceSerachModel::flags(const QModelIndex& index) const
{
    // Built from scratch, so flags set on an item have no effect here; the name column alone gains
    // editing.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (index.column() == kNameColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace clientframework
