/*
 * Turns alarm pushes into table rows and later attaches picture results to those rows. onNotify
 * just re-emits a push as a signal, so parsing and row changes happen in onSignalNotify on the
 * model's own thread. An "alarmMessage" is gathered into an AlarmRow for insertAlarm; an
 * "alarmImage" goes to attachPicture, which finds its row by alarm GUID and therefore needs the
 * alarm to have arrived first. Two counters are shared: m_serial numbers the rows, and
 * m_pictureSerial numbers those with pictures, which decides whose image GUIDs are dropped.
 */
#include "src/Calvia/FW/alarms/AlarmModel.h"

#include <memory>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QStringList>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "src/Calvia/FW/alarms/AlarmDetailText.h"
#include "src/Calvia/FW/alarms/AlarmTypeName.h"
#include "src/Calvia/FW/alarms/WarnStatusMgr.h"

namespace clientframework {
namespace {

const char kAlarmMessage[] = "alarmMessage";
const char kAlarmImage[] = "alarmImage";
const QString kJoin = QStringLiteral("##");
// The serial number sorts as serial + 1000 (role 396).
constexpr quint32 kSortKeyOffset = 1000;
constexpr int kHeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter; // 0x81

// An empty list is replaced by the entry, so no separator leads: "0-0" followed by "15-2904" gives
// "0-0##15-2904".
QString joined(const QString& old, const QString& entry)
{
    return old.isEmpty() ? entry : old + kJoin + entry;
}

} // namespace

// What one "alarmMessage" turns into before it becomes a row.
struct CAlarmModel::AlarmRow {
    QString guid;
    QString source;
    QString typeName;
    QString detail;
    // Seconds, kept as a number for AlarmTimeRole and formatted as local time for column 4.
    quint32 occurTime = 0;
    QString imageGuids;
    QStringList cameraGuids;
    // Decides, together with cameraGuids, whether insertAlarm sets AlarmHasLinkedCameraRole.
    bool popupAllowed = true;
    bool soundAllowed = true;
    int eventType = 0;
    int presetNo = 0;
    int ruleID = 0;
    int ruleID2 = 0;
    int tempAlarmType = 0;
};

CAlarmModel::CAlarmModel(QObject* parent, CNotifyCenterManager* centre)
    : QStandardItemModel(parent)
    , m_pCentre(centre ? centre : CNotifyCenterManager::Instance())
{
    // The centre is not owned here; this registration is undone in the destructor.
    m_pCentre->RegisterObserver(this);

    // The columns must exist first, because QStandardItemModel rejects header data for a section
    // beyond its column count.
    insertColumns(0, kColumnCount);
    setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, Glimmet::HeaderCheckableRole);
    setHeaderData(0, Qt::Horizontal, true, Glimmet::HeaderAlwaysShownRole);
    setHeaderData(0, Qt::Horizontal, true, Glimmet::HeaderFixedRole);
    const QString titles[] = { tr("Index"), tr("EventSource"), tr("EventType"), tr("EventTime"), tr("EventDetail") };
    // Column 0 carries the check box and no title, so column 1 takes titles[0] and column 5 takes
    // titles[4].
    for (int column = 1; column < kColumnCount; ++column) {
        setHeaderData(column, Qt::Horizontal, titles[column - 1], Qt::DisplayRole);
        setHeaderData(column, Qt::Horizontal, kHeaderAlignment, Qt::TextAlignmentRole);
    }
    setHeaderData(1, Qt::Horizontal, true, Glimmet::HeaderAlwaysShownRole);

    // A queued connection copies its arguments by registered type, so Param must be known before a
    // push crosses threads. AlarmPicture is registered under both spellings because signal and
    // slot signatures may name it either way.
    qRegisterMetaType<INotifyCenterManagerObserver::Param>("clientframework::INotifyCenterManagerObserver::Param");
    qRegisterMetaType<AlarmPicture>("clientframework::AlarmPicture");
    qRegisterMetaType<AlarmPicture>("AlarmPicture");
    // Emitted on the Notify loop; the rows are only touched on this model's
    // (the GUI) thread.
    connect(this, &CAlarmModel::signalNotify, this, &CAlarmModel::onSignalNotify, Qt::AutoConnection);

    const QString skinColor = Glimmet::CColorManager::Instance()->getModelOnlineColor(Glimmet::getSkinType());
    // An invalid colour name leaves the default "#CCCCCC" in place. The colour is read once here
    // and copied into the items of each new row.
    if (QColor::isValidColor(skinColor))
        m_rowColor = QColor(skinColor);
}

CAlarmModel::~CAlarmModel()
{
    // Waits for a delivery still running, so none reaches a destroyed model.
    m_pCentre->SyncUnregisterObserver(this);
}

// The check state is kept under CheckKeyRole, and the standard role is consulted only when nothing
// is stored there. The mapping must stay in step with setData, or a ticked box would not read
// back.
QVariant CAlarmModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole) {
        const QVariant state = QStandardItemModel::data(index, Glimmet::CheckKeyRole);
        if (state.isValid())
            return state;
    }
    return QStandardItemModel::data(index, role);
}

bool CAlarmModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QStandardItemModel::setData(index, value, role == Qt::CheckStateRole ? int(Glimmet::CheckKeyRole) : role);
}

Qt::ItemFlags CAlarmModel::flags(const QModelIndex& index) const
{
    return QStandardItemModel::flags(index) | Qt::ItemIsUserCheckable;
}

void CAlarmModel::clearAll()
{
    removeRows(0, rowCount());
    m_serial = 0;
    m_pictureSerial = 0;
}

QModelIndex CAlarmModel::findAlarmIndex(const QString& alarmGuid) const
{
    if (rowCount() == 0)
        return QModelIndex();
    // New rows go in at the top and the search runs downwards, so the newest row wins if two share
    // a GUID. It starts in column 1 because insertAlarm stores the GUID there.
    const QModelIndexList hits = match(index(0, 1), AlarmGuidRole, alarmGuid, 2, Qt::MatchExactly);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void CAlarmModel::onNotify(const Param& param)
{
    emit signalNotify(param);
}

void CAlarmModel::onSignalNotify(clientframework::INotifyCenterManagerObserver::Param param)
{
    if (!param.data)
        return;
    if (param.type == kAlarmMessage) {
        // The type text alone does not prove the payload's class; a mismatch drops the push
        // without adding a row.
        const auto body = std::dynamic_pointer_cast<protocol::AlarmMessageNotifyData>(param.data);
        if (!body)
            return;
        const protocol::AlarmContent& content = body->alarmContent;
        AlarmRow row;
        row.guid = QString::fromStdString(content.guid);
        row.source = QString::fromStdString(content.deviceName);
        // Device "A" with object "B" reads "A B", while equal names are shown once.
        if (content.objectName != content.deviceName)
            row.source += QLatin1Char(' ') + QString::fromStdString(content.objectName);
        row.typeName = getAlarmTypeName(content.eventType);
        row.detail = CAlarmDetailText::display(content.detail);
        row.occurTime = static_cast<quint32>(content.occurTime);
        QStringList images;
        images.reserve(static_cast<int>(content.imageGuidList.size()));
        for (const std::string& image : content.imageGuidList)
            images << QString::fromStdString(image);
        row.imageGuids = images.join(kJoin);
        // An alarm without an object GUID names no camera: counting it as a
        // linked camera opened the pop-up and the video with nothing to show.
        if (!content.objectGuid.empty())
            row.cameraGuids << QString::fromStdString(content.objectGuid);
        row.eventType = content.eventType;
        row.presetNo = content.presetNo;
        row.ruleID = content.ruleID;
        row.ruleID2 = content.ruleID2;
        row.tempAlarmType = content.tempAlarmType;
        insertAlarm(row);
    } else if (param.type == kAlarmImage) {
        const auto body = std::dynamic_pointer_cast<protocol::AlarmImageNotifyData>(param.data);
        if (!body)
            return;
        const protocol::ImageInfo& info = body->imageInfo;
        attachPicture(AlarmPicture { info.guid, info.alarmGuid, info.url, info.code });
    }
}

void CAlarmModel::insertAlarm(const AlarmRow& alarm)
{
    // Makes room before inserting: at 1000 rows the signal names row 999, which can still be read
    // at that moment, and then that oldest row goes. The insertion below brings the count back to
    // 1000.
    if (rowCount() >= kMaxRows) {
        emit signalAlarmRowAboutRemove(kMaxRows - 1);
        removeRows(kMaxRows - 1, rowCount() - (kMaxRows - 1));
    }

    // The items are filled before they join the model, so views see one row insertion instead of a
    // change for each role.
    QList<QStandardItem*> items;
    items.reserve(kColumnCount);
    for (int column = 0; column < kColumnCount; ++column) {
        auto* item = new QStandardItem();
        item->setEditable(false);
        item->setData(m_rowColor, Qt::ForegroundRole);
        items << item;
    }
    // Written straight to the item, which bypasses this class's setData and its role mapping, so
    // the key role is named explicitly.
    items[0]->setData(0, Glimmet::CheckKeyRole);

    QStandardItem* key = items[1];
    // Counted up before use: the first row gets number 1 and sort key 1001.
    ++m_serial;
    key->setText(QString::number(m_serial));
    key->setData(m_serial + kSortKeyOffset, AlarmSortKeyRole);
    // Otherwise the role stays unset and reads as an invalid variant, which converts to false.
    if (alarm.popupAllowed && !alarm.cameraGuids.isEmpty())
        key->setData(true, AlarmHasLinkedCameraRole);
    key->setData(alarm.presetNo, AlarmPresetNoRole);
    key->setData(alarm.ruleID, AlarmRuleIdRole);
    key->setData(alarm.ruleID2, AlarmRuleId2Role);
    key->setData(alarm.tempAlarmType, AlarmTempAlarmTypeRole);
    key->setData(alarm.popupAllowed, AlarmPopupAllowedRole);
    key->setData(alarm.soundAllowed, AlarmSoundAllowedRole);
    key->setData(alarm.guid, AlarmGuidRole);
    key->setData(alarm.eventType, AlarmEventTypeRole);
    key->setData(m_serial, AlarmSerialRole);
    key->setData(alarm.source, AlarmSourceRole);
    key->setData(alarm.typeName, AlarmTypeNameRole);
    key->setData(static_cast<qint64>(alarm.occurTime), AlarmTimeRole);
    key->setData(alarm.detail, AlarmDetailRole);
    key->setData(alarm.imageGuids, AlarmImageGuidsRole);

    // Rows without images take no number, so picture serials run without gaps and subtracting 50
    // below names one particular row.
    if (!alarm.imageGuids.isEmpty()) {
        ++m_pictureSerial;
        key->setData(m_pictureSerial, AlarmPictureSerialRole);
    }
    // Only the 50 newest picture rows keep their image GUIDs. The row that
    // just left them has at least 49 newer picture rows above it, so the
    // search starts at row 49.
    if (m_pictureSerial > kPictureRows && rowCount() > static_cast<int>(kPictureRows) - 1) {
        // The new row is not in the model yet. If the first 51 alarms all have pictures, the 51st
        // looks for serial 51 - 50 = 1, which sits at row 49. Alarms without pictures push it
        // further down, which the downward search covers.
        const QModelIndexList hits = match(
            index(kPictureRows - 1, 1), AlarmPictureSerialRole, m_pictureSerial - kPictureRows, 1, Qt::MatchExactly);
        if (!hits.isEmpty())
            setData(hits.first(), QString(), AlarmImageGuidsRole);
    }

    key->setData(alarm.cameraGuids.join(kJoin), AlarmCameraGuidsRole);
    items[2]->setText(alarm.source);
    items[3]->setText(alarm.typeName);
    items[4]->setText(
        QDateTime::fromSecsSinceEpoch(alarm.occurTime).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    items[5]->setText(alarm.detail);

    // The model takes ownership of the items. Row 0 keeps the newest first, an order that the
    // trimming, the search from row 49 and findAlarmIndex all depend on.
    insertRow(0, items);
    WarnStatusMgr::Instance().startWarn();
}

void CAlarmModel::attachPicture(const AlarmPicture& picture)
{
    if (picture.alarmGuid.empty())
        return;
    // The alarm may have been trimmed or cleared by now; its picture is then logged and dropped.
    const QModelIndex row = findAlarmIndex(QString::fromStdString(picture.alarmGuid));
    if (!row.isValid()) {
        qCritical("alarm picture url notify is not match.");
        return;
    }
    QStandardItem* key = itemFromIndex(row);
    const QString code = QString::fromStdString(picture.code);
    // The code stands in for a missing address, so a failed picture still takes a place in the url
    // list.
    const QString url = picture.url.empty() ? code : QString::fromStdString(picture.url);
    key->setData(joined(key->data(AlarmPictureCodesRole).toString(), code), AlarmPictureCodesRole);
    key->setData(joined(key->data(AlarmPictureUrlsRole).toString(), url), AlarmPictureUrlsRole);
    // Sent after both roles are written, because AlarmPicWidget::onUrlUpdate reads the codes back
    // from the model, not from the signal.
    emit signalAlarmUrlUpdate(picture);
}

} // namespace clientframework
