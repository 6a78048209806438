/*
 * Keeps a four-level item tree (group, camera, rule, measure) in step with the group manager and
 * with temperature messages. The first load copies groups and elements into rows and hangs the
 * listed rules below the cameras. Later changes enter through onGroupNotify, which packs them into
 * small event structs and emits signals, and the connected slots edit the rows. m_groups and
 * m_elements hold the observed objects that belong to the rows, while m_checked holds bare
 * pointers to checked measure rows, so entries must leave it before their rows are deleted.
 */
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtGui/QCursor>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"

namespace clientframework {

namespace {

const char* const kGroupIcon = ":/Orvo7731/Tree/Images/Public/Control/Tree/Group.svg";
const char* const kCameraIcon = ":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.svg";
const char* const kCameraOfflineIcon = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraOffline.svg";
// The translation keys of the measure kinds 1 to 4.
const char* const kMeasureKeys[] = { QT_TRANSLATE_NOOP("clientframework::DevRulerTreeModel", "TheHighTemperatureuIEkCsoA"),
    QT_TRANSLATE_NOOP("clientframework::DevRulerTreeModel", "TheLowTemperatureDHmGCtpx"),
    QT_TRANSLATE_NOOP("clientframework::DevRulerTreeModel", "TheAverageTemperatureLrWRIyq"),
    QT_TRANSLATE_NOOP("clientframework::DevRulerTreeModel", "TemperatureMeasuringPointsDJzIuymu") };

// Conversion goes through c_str(), so text after an embedded NUL is dropped.
QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// Returns a row without parent or model; the caller must insert it into the tree, which then owns
// it. Rows start without a check box, and only measure rows turn it on afterwards.
QStandardItem* plainRow(const QString& text)
{
    auto* row = new QStandardItem(text);
    row->setToolTip(text);
    row->setEditable(false);
    row->setCheckable(false);
    return row;
}

// Gives -1 when the id is not listed; onSignalGroupMgrEvent turns that into a position after the
// last row.
int positionOf(const std::vector<std::shared_ptr<orvo7731::IGroup>>& groups, const std::string& id)
{
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i]->GetID() == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace

DevRulerTreeModel::DevRulerTreeModel()
{
    setColumnCount(1);
    // Queued signal arguments are looked up by registered type name, so each event struct is
    // registered under a short alias as well as under its own name.
    qRegisterMetaType<GroupMgrEvent>("IGroupManagerObserver::Param");
    qRegisterMetaType<GroupEvent>("IGroupObserver::Param");
    qRegisterMetaType<ElementEvent>("IElementObserver::Param");
    qRegisterMetaType<GroupMgrEvent>();
    qRegisterMetaType<GroupEvent>();
    qRegisterMetaType<ElementEvent>();
    // The notification name "quarrin::INotifyCenterManagerObserver::Param" is
    // the main view's record; the temperature manager's own is registered
    // under its type name.
    qRegisterMetaType<INotifyCenterManagerObserver::Param>();
    // These are automatic connections: a signal emitted on another thread is queued with a copy of
    // its event and delivered on this object's thread. That is what lets onGroupNotify run
    // elsewhere while rows are edited on one thread.
    connect(this, &DevRulerTreeModel::signalGroupMgrEvent, this, &DevRulerTreeModel::onSignalGroupMgrEvent);
    connect(this, &DevRulerTreeModel::signalGroupEvent, this, &DevRulerTreeModel::onSignalGroupEvent);
    connect(this, &DevRulerTreeModel::signalCameraEvent, this, &DevRulerTreeModel::onSignalCameraEvent);
    connect(this, &QStandardItemModel::itemChanged, this, &DevRulerTreeModel::onItemDataChanged);
    if (CTempDataManager* manager = CTempDataManager::Instance())
        connect(manager, &CTempDataManager::signalNotify, this, &DevRulerTreeModel::onSignalTempDataNotify);
    // A language change reaches the application object, not this model.
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread())
        app->installEventFilter(this);
}

DevRulerTreeModel::~DevRulerTreeModel()
{
    // Only a successful registration is undone, and this happens before the members are cleared.
    if (m_groupManager && m_bRegistered)
        m_groupManager->asyncUnregisterObserver(this);
    m_groups.clear();
    m_elements.clear();
}

QString DevRulerTreeModel::cameraIcon(bool online)
{
    return QString::fromLatin1(online ? kCameraIcon : kCameraOfflineIcon);
}

// True for a camera when either of the two type values is 1; an element that is no camera gives
// false. appendRuleRows uses the result to choose between one measure and three.
bool DevRulerTreeModel::isSingleValue(const orvo7731::IElement& element)
{
    const auto* camera = dynamic_cast<const orvo7731::ICamera*>(&element);
    return camera && (camera->GetTempDeviceType() == 1 || camera->GetHighTempType() == 1);
}

void DevRulerTreeModel::loadRulerTree()
{
    if (m_bLoaded)
        return;
    protocol::HistoricalDataData reply;
    CTempDataManager* manager = CTempDataManager::Instance();
    if (!manager || !manager->getHistoricalRulerTree(reply)) {
        qCritical().noquote() << QStringLiteral("No Histriy data found");
        // A failed request may have filled part of the reply, so it is replaced by an empty one.
        // The tree is still built with groups and cameras, and it then counts as loaded, so rules
        // can only come from later real-time messages.
        reply = protocol::HistoricalDataData();
    }
    loadRulerTree(reply.historicalData);
}

void DevRulerTreeModel::loadRulerTree(const protocol::HistoricalData& listing)
{
    if (m_bLoaded)
        return;
    // Set before any row is built, so a further call returns at once, even if the listing was
    // empty.
    m_bLoaded = true;
    if (!m_groupManager) {
        m_groupManager = std::make_shared<quarrin::CGroupManagerDeletage>();
        // Registration comes before the copies are taken, so a group added in between can turn up
        // both in the copies and in an event. The second arrival is dropped because addGroupRow
        // ignores an id that already has a row.
        m_bRegistered = m_groupManager->registerObserver(this);
    }
    std::vector<quarrin::CGroupManagerDeletage::GroupAndElements> groups;
    m_groupManager->creataAllGroupAndElementCopys(groups, 2147483647, false);
    int n = 0;
    for (const auto& [group, elements] : groups) {
        // This call already inserts the camera rows of the group. The inner loop below then gets
        // the existing rows back from addCameraRow and uses them to attach rules.
        addGroupRow(group, n++, elements);
        int position = 0;
        for (const auto& element : elements) {
            // The row returned may sit under an earlier group, because a camera has a single row
            // in the whole tree however many groups list it.
            QStandardItem* camera = addCameraRow(group->GetID(), element, position++);
            const auto* asCamera = dynamic_cast<const orvo7731::ICamera*>(element.get());
            if (!camera || !asCamera)
                continue;
            // A camera listed in an earlier group already has its rules.
            if (camera->rowCount() > 0)
                continue;
            // Rules belong to a camera when both the device identifier and the channel number
            // agree; two channels of one device therefore get separate rules.
            for (const protocol::DevData& device : listing.devDataList) {
                if (device.deviceGuid != asCamera->GetDeviceID())
                    continue;
                for (const protocol::DeviceChan& channel : device.deviceChanList) {
                    if (channel.chanNo != asCamera->GetChannelNo())
                        continue;
                    for (const protocol::Ruler& rule : channel.rulerList)
                        appendRuleRows(camera, rule.ruleName, isSingleValue(*element));
                }
            }
        }
    }
}

// The compare mode is kept. m_checked is emptied before removeRows because its pointers would
// otherwise outlive the rows, and m_bLoaded is cleared last so that the next load registers and
// builds again.
void DevRulerTreeModel::resetForTesting()
{
    if (m_groupManager && m_bRegistered)
        m_groupManager->asyncUnregisterObserver(this);
    m_groupManager.reset();
    m_bRegistered = false;
    m_checked.clear();
    m_groups.clear();
    m_elements.clear();
    removeRows(0, rowCount());
    m_bLoaded = false;
}

void DevRulerTreeModel::appendRuleRows(QStandardItem* camera, const std::string& ruleName, bool singleValue)
{
    // The rule and its measures are put together outside the model, so setting their data and
    // check states raises no itemChanged and does not reach the limit count.
    QStandardItem* rule = plainRow(Glimmet::ConvertToUnicode(QByteArray::fromStdString(ruleName)));
    const auto measure = [](int kind) {
        // Kinds start at 1 and the key table at 0: kMeasureMin is 2 and takes kMeasureKeys[1].
        auto* row = plainRow(tr(kMeasureKeys[kind - 1]));
        row->setData(kind, kMeasureKindRole);
        row->setCheckable(true);
        // Storing an explicit unchecked state matters later: setting the same state again changes
        // nothing and raises no signal.
        row->setCheckState(Qt::Unchecked);
        return row;
    };
    // Both conditions are needed. On a single-value camera the rule "Temp." gets one point
    // measure, while a rule with another name on the same camera still gets maximum, minimum and
    // average.
    if (singleValue && ruleName == "Temp.") {
        rule->appendRow(measure(kMeasurePoint));
    } else {
        rule->appendRow(measure(kMeasureMax));
        rule->appendRow(measure(kMeasureMin));
        rule->appendRow(measure(kMeasureAvg));
    }
    camera->appendRow(rule);
}

// Searches the top level by the stored id, not by the shown name, so groups with equal names stay
// apart. Gives null when there is no such row.
QStandardItem* DevRulerTreeModel::groupRow(const std::string& groupId) const
{
    const QString id = utf8(groupId);
    for (int i = 0; i < rowCount(); ++i)
        if (item(i)->data(kGroupIdRole).toString() == id)
            return item(i);
    return nullptr;
}

// Searches the cameras of all groups and returns the first match. The addCameraRow overloads call
// this before inserting, which keeps one row per element id.
QStandardItem* DevRulerTreeModel::cameraRow(const std::string& elementId) const
{
    const QString id = utf8(elementId);
    for (int g = 0; g < rowCount(); ++g) {
        QStandardItem* group = item(g);
        for (int c = 0; c < group->rowCount(); ++c)
            if (group->child(c)->data(kElementIdRole).toString() == id)
                return group->child(c);
    }
    return nullptr;
}

// Used for events, where only the id is known. The group is fetched from the manager again, and
// nothing is added if it can no longer be found or already has a row.
void DevRulerTreeModel::addGroupRow(const std::string& groupId, int row)
{
    if (groupRow(groupId) || !m_groupManager)
        return;
    const auto group = m_groupManager->CreateGroupCopy(groupId);
    if (!group)
        return;
    // removeGroup acts only on groups found in this list, so an entry must be made for every group
    // row.
    m_groups.push_back(group);
    QStandardItem* top = plainRow(utf8(group->GetName()));
    top->setIcon(QIcon(QString::fromLatin1(kGroupIcon)));
    top->setData(utf8(groupId), kGroupIdRole);
    // The position comes from the manager's list, which can be longer than the tree. With 3 rows
    // present, a request for row 7 becomes row 3.
    insertRow(std::clamp(row, 0, rowCount()), top);
    std::vector<std::shared_ptr<orvo7731::IElement>> elements;
    m_groupManager->CreateAllElementCopys(elements, groupId);
    int position = 0;
    // The position also advances for elements that already have a row elsewhere. If the first of
    // two elements is shown under another group, the second is requested at row 1 of an empty
    // group and insertCameraRow clamps it to 0.
    for (const auto& element : elements)
        addCameraRow(groupId, element->GetID(), position++);
}

// Used by the first load, where the group and its elements are already at hand and need no further
// request to the manager.
void DevRulerTreeModel::addGroupRow(const std::shared_ptr<orvo7731::IGroup>& group, int row,
    const std::vector<std::shared_ptr<orvo7731::IElement>>& elements)
{
    if (!group || groupRow(group->GetID()))
        return;
    m_groups.push_back(group);
    QStandardItem* top = plainRow(utf8(group->GetName()));
    top->setIcon(QIcon(QString::fromLatin1(kGroupIcon)));
    top->setData(utf8(group->GetID()), kGroupIdRole);
    insertRow(std::clamp(row, 0, rowCount()), top);
    int position = 0;
    for (const auto& element : elements)
        addCameraRow(group->GetID(), element, position++);
}

QStandardItem* DevRulerTreeModel::addCameraRow(const std::string& groupId, const std::string& elementId, int row)
{
    // The existing row is returned wherever it sits; it is neither moved to groupId nor to the
    // requested position.
    if (QStandardItem* existing = cameraRow(elementId))
        return existing;
    if (!m_groupManager)
        return nullptr;
    const auto element = m_groupManager->CreateElementCopy(groupId, elementId);
    return element ? insertCameraRow(groupId, element, row) : nullptr;
}

QStandardItem* DevRulerTreeModel::addCameraRow(
    const std::string& groupId, const std::shared_ptr<orvo7731::IElement>& element, int row)
{
    if (!element)
        return nullptr;
    if (QStandardItem* existing = cameraRow(element->GetID()))
        return existing;
    return insertCameraRow(groupId, element, row);
}

// The group is the one listing the element: an element object listed by two
// groups names only one of them.
QStandardItem* DevRulerTreeModel::insertCameraRow(
    const std::string& groupId, const std::shared_ptr<orvo7731::IElement>& element, int row)
{
    // The group row has to be in the tree first. Without it nothing is stored, so m_elements gains
    // no entry without a camera row.
    QStandardItem* group = groupRow(groupId);
    if (!group)
        return nullptr;
    m_elements.push_back(element);
    QStandardItem* camera = plainRow(utf8(element->GetName()));
    camera->setIcon(QIcon(cameraIcon(element->IsOnline())));
    camera->setData(utf8(element->GetID()), kElementIdRole);
    // Only cameras carry a device name. For other elements the role stays unset and deviceNameOf
    // returns an empty text.
    if (const auto* asCamera = dynamic_cast<const orvo7731::ICamera*>(element.get()))
        camera->setData(utf8(asCamera->GetCameraParam().strDeviceName), kDeviceNameRole);
    group->insertRow(std::clamp(row, 0, group->rowCount()), camera);
    return camera;
}

// Walks down through all levels and compares pointers only. It has to run while the rows still
// exist, and it does not look at the given row itself.
void DevRulerTreeModel::forgetChecksBelow(QStandardItem* row)
{
    if (!row)
        return;
    for (int i = 0; i < row->rowCount(); ++i) {
        QStandardItem* child = row->child(i);
        m_checked.erase(std::remove(m_checked.begin(), m_checked.end(), child), m_checked.end());
        forgetChecksBelow(child);
    }
}

void DevRulerTreeModel::removeGroup(const std::string& groupId)
{
    // A group that was never observed, or was already removed, ends the call here, so a repeated
    // removal does no harm to the rows.
    bool observed = false;
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if ((*it)->GetID() == groupId) {
            it = m_groups.erase(it);
            observed = true;
        } else {
            ++it;
        }
    }
    if (!observed)
        return;
    if (QStandardItem* row = groupRow(groupId)) {
        // Its cameras are no longer observed either.
        for (int c = 0; c < row->rowCount(); ++c) {
            // The ids are read from the camera rows, so this must happen before the group row and
            // its children are deleted.
            const std::string id = row->child(c)->data(kElementIdRole).toString().toStdString();
            m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                 [&id](const auto& e) { return e->GetID() == id; }),
                m_elements.end());
        }
        // removeRow deletes the whole subtree; without this step m_checked would keep pointers to
        // deleted measures and they would still use up the limit.
        forgetChecksBelow(row);
        removeRow(row->row());
    }
}

void DevRulerTreeModel::removeCamera(const std::string& groupId, const std::string& elementId)
{
    // A removed element no longer names its group, so the element is found by
    // its identifier and its row under the event's group.
    QStandardItem* group = groupRow(groupId);
    // Stays null when the camera's single row is under a different group. Removing the camera from
    // a second group listing it therefore leaves that row alone.
    QStandardItem* camera = nullptr;
    if (group) {
        for (int c = 0; c < group->rowCount(); ++c)
            if (group->child(c)->data(kElementIdRole).toString() == utf8(elementId))
                camera = group->child(c);
    }
    if (!camera)
        return;
    const auto before = m_elements.size();
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                         [&elementId](const auto& e) { return e->GetID() == elementId; }),
        m_elements.end());
    // An unchanged size means that no observed element had this id, and the row is then kept.
    if (m_elements.size() == before)
        return;
    // As with groups, the checks are dropped from the count before the row and its measures are
    // deleted.
    forgetChecksBelow(camera);
    group->removeRow(camera->row());
}

// Touches no rows. It gathers what the slots need, including the current position in the manager's
// list, and leaves the editing to them.
void DevRulerTreeModel::onGroupNotify(const orvo7731::IGroupManagerObserver::Param& param)
{
    using Observer = orvo7731::IGroupManagerObserver;
    switch (param.kind) {
    case Observer::NOTICE_GROUP_ADDED: {
        GroupMgrEvent event;
        event.eventType = 0;
        event.groupId = param.groupGuid;
        if (m_groupManager) {
            std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
            m_groupManager->getAllGroups(groups);
            // Looked up while handling the notice; rowIndex stays at -1 if the group is not in the
            // list.
            event.rowIndex = positionOf(groups, param.groupGuid);
        }
        emit signalGroupMgrEvent(event);
        break;
    }
    case Observer::NOTICE_GROUP_REMOVED: {
        GroupMgrEvent event;
        event.eventType = 1;
        event.groupId = param.groupGuid;
        emit signalGroupMgrEvent(event);
        break;
    }
    case Observer::NOTICE_GROUP_RENAMED: {
        GroupEvent event;
        event.groupId = param.groupGuid;
        event.eventType = 0;
        emit signalGroupEvent(event);
        break;
    }
    case Observer::NOTICE_ELEMENT_ADDED:
    case Observer::NOTICE_ELEMENT_REMOVED: {
        GroupEvent event;
        event.groupId = param.groupGuid;
        event.elementId = param.elementGuid;
        event.eventType = param.kind == Observer::NOTICE_ELEMENT_ADDED ? 1 : 2;
        // Only an addition needs a position. A removal leaves rowIndex at -1, and the slot does
        // not read it.
        if (event.eventType == 1 && m_groupManager) {
            std::vector<std::shared_ptr<orvo7731::IElement>> elements;
            m_groupManager->CreateAllElementCopys(elements, param.groupGuid);
            for (std::size_t i = 0; i < elements.size(); ++i)
                if (elements[i]->GetID() == param.elementGuid)
                    event.rowIndex = static_cast<int>(i);
        }
        emit signalGroupEvent(event);
        break;
    }
    case Observer::NOTICE_ELEMENT_CHANGED: {
        ElementEvent event;
        event.elementId = param.elementGuid;
        event.groupId = param.groupGuid;
        if (param.stateType == Observer::STATE_ONLINE) {
            // An element that the manager does not return is reported as offline (3).
            const auto element = m_groupManager ? m_groupManager->getElement(param.elementGuid) : nullptr;
            event.eventType = element && element->IsOnline() ? 2 : 3;
        } else if (param.stateType == Observer::STATE_NAME) {
            event.eventType = 4;
        } else {
            // Changes other than online state and name do not affect the tree, so no event is
            // emitted.
            return;
        }
        emit signalCameraEvent(event);
        break;
    }
    default:
        break;
    }
}

void DevRulerTreeModel::onSignalGroupMgrEvent(clientframework::DevRulerTreeModel::GroupMgrEvent event)
{
    switch (event.eventType) {
    case 0:
        addGroupRow(event.groupId, event.rowIndex < 0 ? rowCount() : event.rowIndex);
        break;
    case 1:
        removeGroup(event.groupId);
        break;
    case 2:
        // Replacing rebuilds the group from the manager, so the checks and rule rows below it are
        // lost; the rules come back with later real-time messages.
        removeGroup(event.groupId);
        addGroupRow(event.groupId, event.rowIndex < 0 ? rowCount() : event.rowIndex);
        break;
    default:
        break;
    }
}

void DevRulerTreeModel::onSignalGroupEvent(clientframework::DevRulerTreeModel::GroupEvent event)
{
    switch (event.eventType) {
    case 0:
        // The event carries no new name for this case; the text is read from the observed group
        // object.
        for (const auto& group : m_groups) {
            if (group->GetID() != event.groupId)
                continue;
            if (QStandardItem* row = groupRow(event.groupId)) {
                // This raises itemChanged, but onItemDataChanged ignores a row without a parent.
                row->setText(utf8(group->GetName()));
                row->setToolTip(row->text());
            }
        }
        break;
    case 1:
        // An unknown position puts the camera first in its group, whereas a group with an unknown
        // position goes last.
        addCameraRow(event.groupId, event.elementId, event.rowIndex < 0 ? 0 : event.rowIndex);
        break;
    case 2:
        removeCamera(event.groupId, event.elementId);
        break;
    case 3:
        removeCamera(event.groupId, event.elementId);
        addCameraRow(event.groupId, event.elementId, event.rowIndex < 0 ? 0 : event.rowIndex);
        break;
    default:
        break;
    }
}

void DevRulerTreeModel::onSignalCameraEvent(clientframework::DevRulerTreeModel::ElementEvent event)
{
    if (event.eventType < 2 || event.eventType > 4)
        return;
    for (const auto& element : m_elements) {
        // The element must also name the event's group itself. If it names another group than the
        // one in the event, its row is not updated.
        if (element->GetID() != event.elementId || element->GetGroupID() != event.groupId)
            continue;
        QStandardItem* group = groupRow(event.groupId);
        if (!group)
            continue;
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* camera = group->child(c);
            if (camera->data(kElementIdRole).toString() != utf8(event.elementId))
                continue;
            if (event.eventType == 4) {
                camera->setText(utf8(element->GetName()));
                camera->setToolTip(camera->text());
            } else {
                // The icon follows the element's state at this moment, not the event type, so
                // events 2 and 3 take the same path.
                camera->setIcon(QIcon(cameraIcon(element->IsOnline())));
            }
        }
    }
}

// Adds rules that the tree does not yet show and never removes any. Before the first load
// m_elements is empty and the message has no effect.
void DevRulerTreeModel::onSignalTempDataNotify(const clientframework::INotifyCenterManagerObserver::Param& param)
{
    if (param.type != "RealTempMessage")
        return;
    const auto* message = dynamic_cast<const protocol::RealTempMessageNotifyData*>(param.data.get());
    if (!message)
        return;
    std::vector<std::string> names;
    for (const protocol::RuleData& rule : message->realTimeData.ruleDataList)
        names.push_back(rule.ruleName);
    for (const auto& element : m_elements) {
        const auto* camera = dynamic_cast<const orvo7731::ICamera*>(element.get());
        if (!camera || camera->GetDeviceID() != message->deviceId
            || camera->GetChannelNo() != message->realTimeData.channelNo)
            continue;
        QStandardItem* row = cameraRow(element->GetID());
        if (!row)
            continue;
        const bool single = isSingleValue(*element);
        for (const std::string& name : names) {
            const QString text = Glimmet::ConvertToUnicode(QByteArray::fromStdString(name));
            bool known = false;
            // Names are compared after conversion, because the row holds the converted text. The
            // rows are searched afresh for each name, so a name listed twice in one message is
            // added once.
            for (int r = 0; r < row->rowCount() && !known; ++r)
                known = row->child(r)->text() == text;
            if (!known)
                appendRuleRows(row, name, single);
        }
    }
}

// Returns the measures in tree order, from the first group down. getCheckedRules inherits this
// order, so its result does not reflect the order in which the user ticked the measures.
std::vector<QStandardItem*> DevRulerTreeModel::measureRows() const
{
    std::vector<QStandardItem*> out;
    for (int g = 0; g < rowCount(); ++g) {
        QStandardItem* group = item(g);
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* camera = group->child(c);
            for (int r = 0; r < camera->rowCount(); ++r) {
                QStandardItem* rule = camera->child(r);
                for (int m = 0; m < rule->rowCount(); ++m)
                    out.push_back(rule->child(m));
            }
        }
    }
    return out;
}

bool DevRulerTreeModel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
        retranslateMeasures();
    // The event is passed on to the base class whatever its type, so the application still handles
    // the language change itself.
    return QStandardItemModel::eventFilter(watched, event);
}

// Groups, cameras and rules show names; only the measures are translated.
// A checked measure keeps its check and its place in the limit count.
void DevRulerTreeModel::retranslateMeasures()
{
    for (QStandardItem* measure : measureRows()) {
        const int kind = measure->data(kMeasureKindRole).toInt();
        // Protects the table access below: only kinds 1 to 4 have a key, and a row without the
        // role reads as 0.
        if (kind < kMeasureMax || kind > kMeasurePoint)
            continue;
        const QString text = tr(kMeasureKeys[kind - 1]);
        if (measure->text() == text)
            continue;
        // Raises itemChanged for the row. For a checked measure onItemDataChanged finds it already
        // counted and leaves m_checked as it is.
        measure->setText(text);
        measure->setToolTip(text);
    }
}

void DevRulerTreeModel::onItemDataChanged(QStandardItem* pItem)
{
    // Group rows have no parent and camera rows no grandparent, so both leave here. Rule rows
    // pass, but as they are not checkable they end in the unchecked branch, which has nothing to
    // erase.
    if (!pItem || !pItem->parent() || !pItem->parent()->parent())
        return;
    // Taking back a check below changes the item again; with the slot disconnected that change
    // does not call it a second time. No path may return before the connection is restored at the
    // end.
    disconnect(this, &QStandardItemModel::itemChanged, this, &DevRulerTreeModel::onItemDataChanged);
    if (pItem->checkState() == Qt::Checked) {
        if (std::find(m_checked.begin(), m_checked.end(), pItem) != m_checked.end()) {
            // Already counted (a data change of a checked row).
        } else if (static_cast<int>(m_checked.size()) < checkLimit()) {
            m_checked.push_back(pItem);
        } else {
            m_lastLimitTip = tr("OnlySelectionIsSuppoaPywUWJm") + QString::number(checkLimit()) + tr("ChildNodes");
            Glimmet::CToolTip::ShowText(QCursor::pos(), m_lastLimitTip);
            // With mode 0 the limit is 3, so when three measures are counted a fourth is unticked
            // again and was never added to m_checked.
            pItem->setCheckState(Qt::Unchecked);
            m_checked.erase(std::remove(m_checked.begin(), m_checked.end(), pItem), m_checked.end());
        }
    } else {
        m_checked.erase(std::remove(m_checked.begin(), m_checked.end(), pItem), m_checked.end());
    }
    connect(this, &QStandardItemModel::itemChanged, this, &DevRulerTreeModel::onItemDataChanged);
}

void DevRulerTreeModel::setCompareByRule(int mode)
{
    // Setting the current mode again keeps the checks. Any real change clears them, even from 1 to
    // 2, where the limit is 6 both times.
    if (mode == m_iCompareByRule)
        return;
    m_iCompareByRule = mode;
    // Each row unticked here removes itself from m_checked through onItemDataChanged.
    uncheckAllRules();
    m_checked.clear();
}

std::vector<CheckedRuleItem> DevRulerTreeModel::getCheckedRules() const
{
    std::vector<CheckedRuleItem> out;
    for (QStandardItem* measure : measureRows()) {
        if (measure->checkState() != Qt::Checked)
            continue;
        // A measure sits below a rule and a rule below a camera, so both parents exist for every
        // row that measureRows returns.
        QStandardItem* rule = measure->parent();
        QStandardItem* camera = rule->parent();
        CheckedRuleItem item;
        item.cameraGuid = camera->data(kElementIdRole).toString();
        item.cameraName = camera->text();
        item.ruleName = rule->text();
        item.measureKind = measure->data(kMeasureKindRole).toInt();
        out.push_back(item);
    }
    return out;
}

QString DevRulerTreeModel::deviceNameOf(const QString& elementId) const
{
    const QStandardItem* camera = cameraRow(elementId.toStdString());
    return camera ? camera->data(kDeviceNameRole).toString() : QString();
}

// Entries are applied in the given order and pass through onItemDataChanged like a user's click.
// With mode 0 and five matching entries, the first three stay checked and the other two are
// unticked, each showing the limit tip. An entry without a matching row is skipped silently.
void DevRulerTreeModel::setCheckedRules(const std::vector<CheckedRuleItem>& rules)
{
    uncheckAllRules();
    for (const CheckedRuleItem& wanted : rules) {
        for (QStandardItem* measure : measureRows()) {
            QStandardItem* rule = measure->parent();
            QStandardItem* camera = rule->parent();
            // The rule is matched by its shown text, which is what getCheckedRules stores, so its
            // result can be passed back in.
            if (camera->data(kElementIdRole).toString() == wanted.cameraGuid && rule->text() == wanted.ruleName
                && measure->data(kMeasureKindRole).toInt() == wanted.measureKind)
                measure->setCheckState(Qt::Checked);
        }
    }
}

// Rows already unchecked raise no itemChanged; the checked ones do, and that is how they leave
// m_checked.
void DevRulerTreeModel::uncheckAllRules()
{
    for (QStandardItem* measure : measureRows())
        measure->setCheckState(Qt::Unchecked);
}

} // namespace clientframework
