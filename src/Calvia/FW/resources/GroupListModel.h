#pragma once

// The item models of the group pages that sit on the toolkit's combination
// model and the device model: the resource table of the resource page, the
// group side of the import page, and the checkable device list of the
// create-groups-by-device-name panel.

#include <functional>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QModelIndex>

#include "platform/Glimmet/CombinationModel.h"
#include "src/Calvia/FW/devices/DeviceCombinationModel.h"

namespace clientframework {

// Roles of the element rows these models read besides Qt's.
enum GroupModelRole : int {
    GroupNodeKindRole = 657,
    GroupIdRole = 659,
    GroupNameRole = 660,
    GroupNodeIdRole = 662,
    GroupElementNameRole = 663,
    GroupElementTypeRole = 664,
    GroupSerialNumberRole = 714,
    GroupNetworkParamRole = 733,
    GroupNetworkSortRole = 734,
    // The connection type of an element's device
    // (orvo7731::IAbstractDevice::ConnectionType; 2 a serial bus).
    GroupDeviceConnectionRole = 738,
};

// The resource table: five columns (check, alias, network parameters,
// serial number, operation) over the element list models of one group.
class CGroupListModel : public Glimmet::CCombination_Model {
    Q_OBJECT

public:
    explicit CGroupListModel(QObject* parent = nullptr);
    ~CGroupListModel() override = default;

    // Role 10 answers the sources' role 360; column 4 answers the edit and
    // configuration icons (436, 437) with their tips (466, 467).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Role 10 is kept as the sources' role 360.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Column-0 indexes of the top-level rows whose check state is Checked.
    QList<QModelIndex> checkedRows() const;
    // Unchecks the checked rows, then removes every source model.
    void clearAll();
};

// The group side of the import page: one column; element rows carry the
// edit and delete icons. An in-place rename's text is kept as the row's edit
// role (the element lists take no names: a rename goes to the service) until
// it is cleared or the display role is written, which puts the row's name
// back into the editor.
class CImportGroupResModel : public Glimmet::CCombination_Model {
    Q_OBJECT

public:
    explicit CImportGroupResModel(QObject* parent = nullptr);
    ~CImportGroupResModel() override = default;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edit role: keeps the text (an invalid value drops it); display role:
    // drops the kept text. Other roles go to the element lists.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    QHash<QString, QString> m_edits; // element id -> text typed for it
};

// The checkable device list of the create-groups-by-device-name panel:
// check, alias and device type.
class CDeviceListModel : public CCheckedDeviceModel {
    Q_OBJECT

public:
    explicit CDeviceListModel(QObject* parent = nullptr);
    ~CDeviceListModel() override = default;
};

// The operation-icon answers of the rows that carry them (the group rows of
// the group tree, the element rows of the import page): roles 372, 377,
// 436, 437, 466 and 467; an invalid value for any other role. `translate`
// gives the tips "Modify" and "Remove" in the caller's context.
QVariant groupOperationData(int role, const std::function<QString(const char*)>& translate);

} // namespace clientframework
