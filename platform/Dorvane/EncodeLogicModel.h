#pragma once

// The groups of the service with their camera elements as a Qt item model
// that follows the service's pushes: groups are top-level rows in the
// service's order, each with its elements as child rows (one column). The
// model reads the group manager once when made and then applies every
// notice of it on the GUI thread (the manager calls on the Notify loop; the
// model carries each notice over by a queued call and brings the changed
// group in line with the manager's current state), so rows appear, go, move
// and change with the pushes. Several rows removed or inserted by one change
// are announced in one call with the whole range.
//
// Icons (role 1) and tool tips (role 3) set through setData are kept per row
// until set again or the row goes. Element pointers handed out stay valid
// while the model lives (the group manager keeps them).

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include "platform/Dorvane/LogicModel.h"
#include "platform/orvo7731/IGroupManager.h"

namespace Glimmet {
class CCombination_Model;
} // namespace Glimmet

namespace orvo7731 {
class IAbstractDeviceManager;
} // namespace orvo7731

namespace Dorvane {

// Item-data roles the logic models answer.
enum LogicRole : int {
    LogicElementKindRole = 657, // LogicNodeKind
    LogicGroupIdRole = 659, // a group row's GUID; an element row's group GUID
    LogicGroupNameRole = 660, // the group's name as stored (group, channel-node and element rows)
    LogicElementIdRole = 662, // an element row's GUID
    LogicElementNameRole = 663, // an element row's name
    LogicElementTypeRole = 664, // an element row's type (orvo7731::IElement::ElementType)
    LogicAlarmListRole = 679, // an element row's alarm GUIDs of the last 10 s (QStringList)
    LogicDeviceNameRole = 707, // an element row's device name (empty when the element has none)
    LogicFilterRole = 737, // the text a filter proxy matches: the row's name
    // The check state (Qt::CheckState) of a group or element row, as set.
    // Checking or clearing a group does the same to its elements; an
    // element's change leaves its group checked, partly checked or clear.
    LogicCheckRole = 360,
};

// What role 657 answers.
enum LogicNodeKind : int {
    LogicNodeGroup = 1,
    LogicNodeElement = 2,
    LogicNodeChannels = 3, // the encoding-channel node of a group
    LogicNodeDevice = 4,
};

// What happened to one element, as SignalElementEvent tells it.
class CCommonElementEvent {
public:
    CCommonElementEvent() = default;
    CCommonElementEvent(int stateType, std::string elementGuid, std::string groupGuid)
        : m_stateType(stateType)
        , m_elementGuid(std::move(elementGuid))
        , m_groupGuid(std::move(groupGuid))
    {
    }
    // orvo7731::IGroupManagerObserver::StateType: 1 online, 2 enabled, 3 name, 4 extInfo.
    int GetStateType() const { return m_stateType; }
    const std::string& GetElementGUID() const { return m_elementGuid; }
    const std::string& GetGroupGUID() const { return m_groupGuid; }

private:
    int m_stateType = 0;
    std::string m_elementGuid;
    std::string m_groupGuid;
};

// The value SignalElementEvent carries.
class CElementEvent : public CCommonElementEvent {
public:
    using CCommonElementEvent::CCommonElementEvent;
};

class CEncodeLogicModel : public QAbstractItemModel, private orvo7731::IGroupManagerObserver {
    Q_OBJECT

public:
    // Reads the manager's groups (the manager may be null: no rows). The
    // node parameters: iContainElement 0 leaves groups without children,
    // strFilter keeps only elements whose name contains it; the other
    // fields are not read (the manager reads the camera groups, and a row
    // shows every element of its group whatever its type, for the callers
    // to tell cameras by it).
    CEncodeLogicModel(
        std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent, const LogicNodeParam& node);
    // Returns only when no notice is being delivered to this model.
    ~CEncodeLogicModel() override;
    CEncodeLogicModel(const CEncodeLogicModel&) = delete;
    CEncodeLogicModel& operator=(const CEncodeLogicModel&) = delete;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Roles 0 (name), 1 and 3 (as set), LogicRole; nothing else. An element
    // whose name another element of its group shares shows its device
    // beside the name (role 0 only; the edit role keeps the name), and an
    // element row without a tip set shows its name and device as the tip.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Keeps roles 1 (decoration), 3 (tool tip) and LogicCheckRole per row
    // and tells dataChanged; false for any other role or an invalid index.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The element (any type) of that GUID while it has a row; null otherwise.
    orvo7731::IElement* FindElementByElementID(const std::string& elementId) const;
    // The element row of that GUID (column 0); invalid when it has none.
    QModelIndex GetElementIndexByElementID(const std::string& elementId) const;
    // The element of an element row (of this model); null for a group row
    // or an invalid index.
    orvo7731::IElement* FindElementByElementIndex(const QModelIndex& index) const;
    // The group of that GUID while it has a row; null otherwise.
    orvo7731::IGroup* FindAreaByAreaID(const std::string& areaId) const;
    // The group row of that GUID (column 0); invalid when it has none.
    QModelIndex GetAreaIndexByAreaID(const std::string& areaId) const;
    // The elements of a group's rows in row order; empty for an unknown id.
    std::vector<orvo7731::IElement*> GetAllElementsByAreaID(const std::string& areaId) const;
    // One entry per group row, in row order.
    std::vector<LogicAreaModel> GetAllAreaModels() const;
    // The entry of a group row; false when the model has no such group.
    bool FindAreaModelByAreaID(const std::string& areaId, LogicAreaModel& area) const;
    // The area model of a group: a combination whose one source model is
    // the group's encoding channels (a CAbstractElementListModel of node
    // kind 2, following this model's rows of the group). Made on the first
    // call (on this model's thread), a child of this model, and kept while
    // the model lives; null when there is no such group.
    Glimmet::CCombination_Model* FindAreaModelByAreaID(const std::string& areaId);
    // The device manager the area models read device fields from (address,
    // serial number, connection type); none: those roles stay empty.
    void SetDeviceManager(std::shared_ptr<orvo7731::IAbstractDeviceManager> deviceManager);
    std::shared_ptr<orvo7731::IAbstractDeviceManager> GetDeviceManager() const { return m_deviceManager; }

    std::shared_ptr<orvo7731::IGroupManager> GetGroupManager() const { return m_groupManager; }
    // Reads every group afresh (a model reset); kept icons and tips go.
    void Refresh();

protected:
    // What role 657 of the row answers (LogicNodeKind); 0 for an index that
    // is no row of this model.
    int NodeKind(const QModelIndex& index) const;

signals:
    // An element changed state (online, enabled, name, extension text); the
    // row's dataChanged has been told before.
    void SignalElementEvent(const Dorvane::CElementEvent& event);

private:
    struct GroupRow;
    struct ElementRow;

    bool setCheck(const QModelIndex& index, const QVariant& value);
    void onGroupNotify(const orvo7731::IGroupManagerObserver::Param& param) override;
    void applyNotice(const orvo7731::IGroupManagerObserver::Param& param);
    void syncGroups();
    void syncElements(int groupRow);
    // Brings `rows` under `parent` in line with `target`: removed runs, moves
    // and inserted runs are each announced once; `makeRow` builds a new row.
    template <class Slot, class Item, class MakeRow>
    void syncRows(const QModelIndex& parent, std::vector<Slot>& rows, const std::vector<std::shared_ptr<Item>>& target,
        MakeRow makeRow);
    bool keepElement(const orvo7731::IElement& element) const;
    // Whether another element row of the group has the row's name.
    static bool sharesName(const GroupRow& group, const ElementRow& row);
    // The rows of the group whose shown text depends on a shared name.
    static std::vector<bool> sharedNames(const GroupRow& group);
    // A row for `group` with its kept elements, and one for an element.
    std::unique_ptr<GroupRow> makeGroupRow(const std::shared_ptr<orvo7731::IGroup>& group) const;
    static ElementRow makeElementRow(std::shared_ptr<orvo7731::IElement> element);
    void rebuildLookups();
    // The element lookup, built on first use after a change of the rows.
    const QHash<QString, QPair<int, int>>& elementRows() const;
    GroupRow* groupOf(const QModelIndex& index) const;
    ElementRow* elementOf(const QModelIndex& index) const;
    // The group of a channel-node row; null for any other index.
    GroupRow* channelNodeOf(const QModelIndex& index) const;
    bool showsChannelNode() const { return m_node.iShowChannelNode != 0 && m_node.iContainElement == 0; }

    std::shared_ptr<orvo7731::IGroupManager> m_groupManager;
    LogicNodeParam m_node;
    std::vector<std::unique_ptr<GroupRow>> m_groups;
    QHash<QString, int> m_groupRowOf; // group GUID -> row
    mutable QHash<QString, QPair<int, int>> m_elementRowOf; // element GUID -> (group row, row)
    mutable bool m_elementLookupCurrent = false; // m_elementRowOf holds every element row
    bool m_observing = false;
    std::shared_ptr<orvo7731::IAbstractDeviceManager> m_deviceManager;
    QHash<QString, Glimmet::CCombination_Model*> m_areaModels; // group GUID -> area (children)
};

} // namespace Dorvane

Q_DECLARE_METATYPE(Dorvane::CElementEvent)
