#pragma once

// The element list of one group as a flat list model, over the rows that
// the pushed logic item model holds for that group: the rows appear, go,
// move and change with the logic model's rows, and the group's rename
// reaches every row. The model keeps each row's check state (role 360) by
// element GUID, so a check survives the rows moving. Device fields (address,
// serial number, connection type) are read from the logic model's device
// manager and kept per device until the next reset.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>

namespace orvo7731 {
class IAbstractDevice;
class IElement;
} // namespace orvo7731

namespace Dorvane {

class CEncodeLogicModel;

// Roles of the element rows besides the logic model's.
enum ElementListRole : int {
    ElementCheckColumnRole = 356, // the check column's own value (none)
    ElementCheckStateRole = 360, // Qt::CheckState as an int
    ElementDeviceGuidRole = 706,
    ElementSerialNumberRole = 714, // the device's serial number
    ElementNetworkParamRole = 733, // the device's network parameters text
    ElementNetworkSortRole = 734, // sort key of 733
    ElementDeviceConnectionRole = 738, // orvo7731::IAbstractDevice::ConnectionType of the device
};

class CAbstractElementListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `logic` must outlive the model (it is the area's owner); `nodeKind`
    // is what role 657 of the rows answers (2: encoding channels).
    CAbstractElementListModel(CEncodeLogicModel* logic, std::string groupId, int nodeKind, QObject* parent = nullptr);
    ~CAbstractElementListModel() override = default;
    CAbstractElementListModel(const CAbstractElementListModel&) = delete;
    CAbstractElementListModel& operator=(const CAbstractElementListModel&) = delete;

    int LogicalNodeKind() const { return m_nodeKind; }
    const std::string& GetAreaID() const { return m_groupId; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Roles 0, 657, 659, 660, 662-664 as the logic model's element rows;
    // ElementListRole; nothing else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Role 360 only.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The elements in row order.
    std::vector<orvo7731::IElement*> GetAllElements() const;
    // The element of that GUID while it is one of the rows; null otherwise.
    orvo7731::IElement* FindElementByElementID(const std::string& elementId) const;
    // The element of a row; null outside the rows.
    orvo7731::IElement* GetElement(int row) const;

private:
    QModelIndex groupIndex() const;
    QModelIndex logicRow(int row) const;
    bool isGroup(const QModelIndex& logicParent) const;
    std::shared_ptr<orvo7731::IAbstractDevice> deviceOf(const std::string& deviceGuid) const;

    void onAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void onInserted(const QModelIndex& parent);
    void onAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRemoved(const QModelIndex& parent);
    void onAboutToBeMoved(const QModelIndex& from, int first, int last, const QModelIndex& to, int row);
    void onMoved();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    CEncodeLogicModel* m_logic = nullptr;
    std::string m_groupId;
    QString m_groupGuid;
    int m_nodeKind = 2;
    QHash<QString, int> m_checks; // element GUID -> check state
    mutable QHash<QString, std::shared_ptr<orvo7731::IAbstractDevice>> m_devices;
    // What the logic model's pending change is for this list.
    enum class Pending { None, Insert, Remove, Move, Reset };
    Pending m_pending = Pending::None;
};

} // namespace Dorvane
