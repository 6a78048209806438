/*
 * Adds row icons, hover button pictures and camera notices to the base logic model. Its slots
 * listen to the model's own signals: inserted rows get a first icon and are then announced, rows
 * about to go are announced while they can still be read, and changed camera rows are passed on
 * one by one. Icons and alarm tips are written with setData, while button pictures and their tips
 * are worked out in data() on request. Internal reads name the base class's data() outright, and
 * KindOf tells camera rows from group rows.
 */
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"

#include <algorithm>

#include <QtCore/QHash>
#include <QtCore/QSignalBlocker>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IElement.h"

namespace {

// The first three are drawn through the pixmap() cache; the others become a QIcon by path when a
// row's icon is set.
const char* const kPlay = ":/Orvo7731/MainView/Images/MainView/PlaywithBg.svg";
const char* const kPlayDisabled = ":/Orvo7731/MainView/Images/MainView/Play_dis.svg";
const char* const kMore = ":/Orvo7731/Tree/Images/Public/Control/Tree/MorewithBg.svg";
const char* const kCamera = ":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.svg";
const char* const kCameraOffline = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraOffline.svg";
const char* const kCameraAlarm = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraAlarm.svg";
const char* const kCameraPlaying = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraPlaying.svg";
const char* const kCameraPlayingAlarm = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraPlayingAlarm.svg";
const char* const kCameraRecording = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraRecording.svg";
const char* const kCameraRecordingAlarm = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraRecordingAlarm.svg";
const char* const kGroup = ":/Orvo7731/Tree/Images/Public/Control/Tree/Group.svg";
const char* const kGroupAlarm = ":/Orvo7731/Tree/Images/Public/Control/Tree/GroupAlarm.svg";

// The hover pictures are asked for on every paint of every row: load each
// once.
const QPixmap& pixmap(const char* path)
{
    // The key is the pointer, not the text, so pass the constants above and no temporary string. A
    // picture that fails to load is kept as a null pixmap and not tried again. The returned
    // reference points into the hash, which a later insert may rearrange: copy it at once, as
    // data() does by returning it in a QVariant.
    static QHash<const char*, QPixmap> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QPixmap(QString::fromLatin1(path)));
    return it.value();
}

// A free function, because the base constructor needs the finished parameters before the model
// itself exists.
Dorvane::LogicNodeParam nodeParam(bool containElements)
{
    Dorvane::LogicNodeParam param;
    param.iShowOffline = 0;
    param.iContainElement = containElements ? 1 : 0;
    param.strFilter.clear();
    param.iShowDevice = 0;
    param.iElementType = 1;
    param.iShowEmptyArea = 0;
    return param;
}

} // namespace

CMainViewGroupModel::CMainViewGroupModel(
    std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent, bool containElements)
    : Dorvane::CEncodeLogicModel(std::move(groupManager), parent, nodeParam(containElements))
{
    qRegisterMetaType<std::string>("std::string");
    // These connections are made in the constructor, before code that uses the model can connect,
    // so the slots here run ahead of those of later listeners. OnGroupRowsAdd relies on that
    // order.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CMainViewGroupModel::OnRowsAboutToBeRemoved);
    connect(this, &QAbstractItemModel::rowsInserted, this, &CMainViewGroupModel::OnGroupRowsAdd);
    connect(this, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) { OnDataChanged(topLeft, bottomRight); });
    connect(this, &Dorvane::CEncodeLogicModel::SignalElementEvent, this, &CMainViewGroupModel::OnCameraEvent);
    // The rows read at construction and after a reset arrive without an
    // insert: they take their icons here.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { SetInitialIcons(QModelIndex()); });
    SetInitialIcons(QModelIndex());
}

void CMainViewGroupModel::SetInitialIcons(const QModelIndex& parent)
{
    // An invalid parent stands for the root, so one call covers the whole tree, going down through
    // group rows. With all state flags false a camera row shows just available or offline; a
    // camera that was playing before a reset keeps that plain look until UpdateCameraState is
    // called for it again.
    for (int row = 0; row < rowCount(parent); ++row) {
        const QModelIndex item = index(row, 0, parent);
        switch (KindOf(item)) {
        case Dorvane::LogicNodeGroup:
            SetGroupIcon(item, false);
            SetInitialIcons(item);
            break;
        case Dorvane::LogicNodeElement:
            UpdateCameraState(item, false, false, false, false, QString());
            break;
        default:
            break;
        }
    }
}

CMainViewGroupModel::~CMainViewGroupModel() = default;

int CMainViewGroupModel::KindOf(const QModelIndex& index) const
{
    // Asks the base directly because data() itself calls this function. A row without a kind gives
    // 0.
    const QVariant kind = Dorvane::CEncodeLogicModel::data(index, Dorvane::LogicElementKindRole);
    return kind.isValid() ? kind.toInt() : 0;
}

std::string CMainViewGroupModel::CameraIdOf(const QModelIndex& index) const
{
    // The kind is tested before the ID, so callers can use an empty result as the sign for a row
    // that is no camera.
    if (KindOf(index) != Dorvane::LogicNodeElement)
        return std::string();
    const QVariant id = Dorvane::CEncodeLogicModel::data(index, Dorvane::LogicElementIdRole);
    return id.isValid() ? id.toString().toStdString() : std::string();
}

std::string CMainViewGroupModel::GroupIdOf(const QModelIndex& index) const
{
    if (KindOf(index) != Dorvane::LogicNodeGroup)
        return std::string();
    const QVariant id = Dorvane::CEncodeLogicModel::data(index, Dorvane::LogicGroupIdRole);
    return id.isValid() ? id.toString().toStdString() : std::string();
}

QVariant CMainViewGroupModel::data(const QModelIndex& index, int role) const
{
    // These roles are settled before the kind of row is looked up: the first two are the same for
    // all indexes, the other two go straight to the base.
    switch (role) {
    case kAlwaysTrueRole:
        return true;
    case kMaxChildrenRole:
        return 64;
    case Dorvane::LogicElementKindRole:
    case Dorvane::LogicGroupIdRole:
        return Dorvane::CEncodeLogicModel::data(index, role);
    default:
        break;
    }
    const QVariant base = Dorvane::CEncodeLogicModel::data(index, role);
    // From here on only the four button roles remain, which is why the default of the camera
    // branch below can stand for OperationTip2Role.
    if (role != Glimmet::OperationIcon1Role && role != Glimmet::OperationIcon2Role && role != Glimmet::OperationTip1Role
        && role != Glimmet::OperationTip2Role)
        return base;
    switch (KindOf(index)) {
    case Dorvane::LogicNodeElement:
        switch (role) {
        case Glimmet::OperationIcon1Role:
            return pixmap(kPlay);
        case Glimmet::OperationIcon2Role:
            return pixmap(kMore);
        case Glimmet::OperationTip1Role:
            return tr("Preview");
        default:
            return tr("More");
        }
    // A group row has a picture and tip of its own for the second button only; the first button's
    // roles keep the base's answer.
    case Dorvane::LogicNodeGroup:
        if (role == Glimmet::OperationIcon2Role) {
            // Asked anew on each request, so the button follows the group's contents without being
            // stored: a group with no elements shows the disabled picture, and one element of
            // whatever type is enough for the active one.
            const bool hasElements = !GetAllElementsByAreaID(GroupIdOf(index)).empty();
            return pixmap(hasElements ? kPlay : kPlayDisabled);
        }
        if (role == Glimmet::OperationTip2Role)
            return tr("ViewAllCamerasInGroup");
        return base;
    default:
        return base;
    }
}

Qt::ItemFlags CMainViewGroupModel::flags(const QModelIndex& index) const
{
    return Dorvane::CEncodeLogicModel::flags(index) | Qt::ItemIsEditable;
}

void CMainViewGroupModel::OnDataChanged(QModelIndex miTopLeft, QModelIndex miBottomRight)
{
    // Changes that start in another column are ignored, so a listener hears of a row through its
    // first column.
    if (!miTopLeft.isValid() || miTopLeft.column() != 0)
        return;
    // Every camera row of the changed range, not only the first.
    const int last = miBottomRight.isValid() && miBottomRight.parent() == miTopLeft.parent() ? miBottomRight.row()
                                                                                             : miTopLeft.row();
    const QModelIndex parent = miTopLeft.parent();
    // A range whose end is invalid or under another parent shrinks to its first row. Rows 2 to 5
    // under one group give up to four signals, one for each camera row.
    for (int row = miTopLeft.row(); row <= last; ++row) {
        const QModelIndex changed = index(row, 0, parent);
        if (KindOf(changed) == Dorvane::LogicNodeElement)
            emit SignalCameraDataChanged(changed);
    }
}

void CMainViewGroupModel::OnGroupRowsAdd(QModelIndex miParent, int iStart, int iEnd)
{
    {
        // The first icons belong to the insertion, not to a change after it.
        // This slot runs before the sort/filter models over this one have
        // heard of the new rows (they connect later); a dataChanged of those
        // rows reaching them now makes them map the rows twice or lose them.
        const QSignalBlocker quiet(this);
        // setData reports its change through this model's signals, which the blocker holds back
        // until the inner scope ends.
        for (int row = iStart; row <= iEnd; ++row) {
            const QModelIndex added = index(row, 0, miParent);
            switch (KindOf(added)) {
            case Dorvane::LogicNodeGroup:
                SetGroupIcon(added, false);
                SetInitialIcons(added); // its cameras came with it
                break;
            case Dorvane::LogicNodeElement:
                UpdateCameraState(added, false, false, false, false, QString());
                break;
            default:
                break;
            }
        }
    }
    // A second loop after the blocker is gone, since a signal sent in the first would be lost.
    // Only the inserted rows themselves are announced; cameras that came inside an inserted group
    // are not, and the main view controller finds those by ID when it settles a removal.
    for (int row = iStart; row <= iEnd; ++row) {
        const QModelIndex added = index(row, 0, miParent);
        if (KindOf(added) == Dorvane::LogicNodeElement)
            emit SignalCameraAdd(added, row);
    }
}

void CMainViewGroupModel::OnRowsAboutToBeRemoved(QModelIndex miParent, int iStart, int iEnd)
{
    // The cameras that leave; the group's icon is set once all are known, so
    // that a leaving camera's alarms do not keep the group's alarm look.
    std::vector<std::string> leaving;
    for (int row = iStart; row <= iEnd; ++row) {
        const QModelIndex removed = index(row, 0, miParent);
        if (!removed.isValid())
            continue;
        // The test is on the element ID and not on the kind, so a receiver must check the kind of
        // row itself, as the main view controller does.
        if (Dorvane::CEncodeLogicModel::data(removed, Dorvane::LogicElementIdRole).isValid())
            emit SignalCameraRemoved(removed);
        if (KindOf(removed) == Dorvane::LogicNodeGroup) {
            // A group leaves with its cameras (a deleted device takes its
            // group along): their tiles close as a single camera's do.
            for (int child = 0; child < rowCount(removed); ++child) {
                const QModelIndex camera = index(child, 0, removed);
                if (KindOf(camera) == Dorvane::LogicNodeElement
                    && Dorvane::CEncodeLogicModel::data(camera, Dorvane::LogicElementIdRole).isValid())
                    emit SignalCameraRemoved(camera);
            }
        }
        // Only cameras removed singly are collected for the icon below; those inside a leaving
        // group need no such care, as that group's row goes with them.
        if (KindOf(removed) != Dorvane::LogicNodeElement)
            continue;
        const std::string cameraId = CameraIdOf(removed);
        auto* camera = dynamic_cast<orvo7731::ICamera*>(FindElementByElementID(cameraId));
        if (camera && !camera->GetID().empty())
            leaving.push_back(cameraId);
    }
    // The leaving rows are still in the model, so they have to be left out by ID. If A stays
    // without alarms while B leaves with two, the group goes back to the plain picture; if A has
    // one, the alarm picture stays. SetGroupIcon ignores a parent that is no group row.
    if (!leaving.empty())
        SetGroupIcon(miParent, GroupHasAlarmBesides(GroupIdOf(miParent), leaving));
}

std::vector<std::string> CMainViewGroupModel::CameraIdsOfGroup(const std::string& groupId) const
{
    std::vector<std::string> ids;
    for (const orvo7731::IElement* element : GetAllElementsByAreaID(groupId)) {
        if (element && dynamic_cast<const orvo7731::ICamera*>(element))
            ids.push_back(element->GetID());
    }
    return ids;
}

bool CMainViewGroupModel::GroupHasOtherAlarm(const std::string& groupId, const std::string& cameraId) const
{
    return GroupHasAlarmBesides(groupId, { cameraId });
}

bool CMainViewGroupModel::GroupHasAlarmBesides(
    const std::string& groupId, const std::vector<std::string>& cameraIds) const
{
    // GroupIdOf gives an empty ID for a row that is no group, which counts as having no alarm.
    if (groupId.empty())
        return false;
    for (const std::string& id : CameraIdsOfGroup(groupId)) {
        if (id.empty() || std::find(cameraIds.begin(), cameraIds.end(), id) != cameraIds.end())
            continue;
        // Alarms are read from the camera's row, not from the element: a camera without a row
        // counts as quiet, and a list with one entry is enough for true.
        const QModelIndex row = GetElementIndexByElementID(id);
        if (row.isValid() && !Dorvane::CEncodeLogicModel::data(row, Dorvane::LogicAlarmListRole).toList().isEmpty())
            return true;
    }
    return false;
}

void CMainViewGroupModel::SetGroupIcon(const QModelIndex& index, bool alarm)
{
    // Callers may pass the parent of a row unchecked; the root and camera rows end here.
    if (!index.isValid() || KindOf(index) != Dorvane::LogicNodeGroup)
        return;
    setData(index, QIcon(QString::fromLatin1(alarm ? kGroupAlarm : kGroup)), Qt::DecorationRole);
}

void CMainViewGroupModel::OnCameraEvent(const Dorvane::CElementEvent& eventCamera)
{
    const int type = eventCamera.GetStateType();
    const std::string guid = eventCamera.GetElementGUID();
    // State types outside 1 to 4 and events without a GUID are dropped. The signal carries the ID
    // and no index, so a listener has to look up the row itself.
    if (!guid.empty() && type >= 1 && type <= 4)
        emit SignalCameraStateChanged(guid);
}

void CMainViewGroupModel::UpdateCameraState(const QModelIndex& index, bool previewing, bool recording, bool alarmInfo,
    bool alarmActive, const QString& alarmText)
{
    const std::string cameraId = CameraIdOf(index);
    // Covers rows of another kind as well as camera rows without an ID, before the element is
    // looked up.
    if (cameraId.empty())
        return;
    auto* camera = dynamic_cast<orvo7731::ICamera*>(FindElementByElementID(cameraId));
    if (!camera)
        return;
    // An active alarm without alarmInfo still changes the picture below but leaves the tip as it
    // is.
    if (alarmInfo && alarmActive)
        setData(index, QString::fromStdString(camera->GetName()) + QLatin1Char('\n') + alarmText, Qt::ToolTipRole);
    const char* picture = kCamera;
    // The order of the tests is the order of precedence: unavailable, recording, playing, alarm. A
    // camera that records and plays during an alarm gets kCameraRecordingAlarm; the same camera
    // offline gets kCameraOffline, with no sign of the alarm in its icon.
    if (!camera->IsOnline() || !camera->IsEnabled())
        picture = kCameraOffline;
    else if (recording)
        picture = alarmActive ? kCameraRecordingAlarm : kCameraRecording;
    else if (previewing)
        picture = alarmActive ? kCameraPlayingAlarm : kCameraPlaying;
    else if (alarmActive)
        picture = kCameraAlarm;
    setData(index, QIcon(QString::fromLatin1(picture)), Qt::DecorationRole);
}
