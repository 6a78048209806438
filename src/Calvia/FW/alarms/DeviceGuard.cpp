/*
 * Shows a table of devices, each with a switch for the arming asked for and a status for the
 * arming the service reports. A click or an all-button moves the switches first and notes their
 * earlier positions in m_vecPending; applyDeviceGuards then reads the order back from the rows,
 * sends it and empties the list. A failed request puts the switches back, while a successful one
 * updates status, hint and tip from the returned results. Row state is kept in item roles of
 * m_pModel, which loadDeviceGuards replaces as a whole.
 */
#include "src/Calvia/FW/alarms/DeviceGuard.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Vextor/GuardComm.h"
#include "src/Calvia/FW/alarms/AlarmCentrePictures.h"

#include "ui_DeviceGuard.h"

namespace clientframework {

namespace {

constexpr char kPictureFolder[] = ":/ClientFramework/System/Images/System/System/";
constexpr char kLoadingGif[] = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";
constexpr int kLeftVCentre = Qt::AlignLeft | Qt::AlignVCenter; // 129
constexpr int kColumnWidths[] = {120, 200, 120};
constexpr int kGuardingHintKind = 2;
constexpr int kLabelSuccess = 1;
constexpr int kLabelError = 2;

QString picture(const char* name)
{
    return QString::fromLatin1(kPictureFolder) + QLatin1String(name);
}

// The error pair of a pair text; an empty text is success (no warning).
Base::Error::ErrorCode pairOf(const std::string& text)
{
    return text.empty() ? Base::Error::ErrorCode() : protocol::Str2ErrorCode(text);
}

QString errorText(const Base::Error::ErrorCode& error)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(error.module, error.code);
}

// What the arming task brings back to the GUI thread.
struct GuardOutcome {
    bool ok = false;
    protocol::GuardResultListData results;
    Base::Error::ErrorCode error;
};

} // namespace

CDeviceGuard::CDeviceGuard(QWidget* parent) : QFrame(parent, Qt::FramelessWindowHint), m_ui(new Ui::DeviceGuard)
{
    InitAlarmCentrePictures();
    m_ui->setupUi(this);
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList{QStringLiteral("Alarm.qss")},
        QStringLiteral(":/AlarmCenter/Qss/Alarm/")));
    loadDeviceGuards();
    connect(m_ui->m_pVideoView, SIGNAL(SignalClicked(QModelIndex, Glimmet::CItemDataRole)), this,
        SLOT(onVideoViewItemClicked(QModelIndex, Glimmet::CItemDataRole)));
    connect(m_ui->m_pBtnAllOn, SIGNAL(clicked()), this, SLOT(onBtnAllOn()));
    connect(m_ui->m_pBtnAllOff, SIGNAL(clicked()), this, SLOT(onBtnAllOff()));
    connect(this, SIGNAL(signalTip(QString)), this, SLOT(showError(QString)));
    connect(this, SIGNAL(signalOperatorSuccess()), this, SLOT(onShowSuccessTip()));
}

CDeviceGuard::~CDeviceGuard()
{
    delete m_ui;
}

// Writes the armed flag together with the text, icon and colour derived from it, so they cannot
// disagree. It works on the item itself and can therefore run before the row is in the model,
// unlike setSwitch. Callers read the text back afterwards to build the status tip.
void CDeviceGuard::setStatus(QStandardItem* status, bool armed)
{
    status->setData(armed, kRoleArmed);
    status->setData(armed ? tr("Armed") : tr("NoProtection"), Qt::DisplayRole);
    status->setData(QIcon(picture(armed ? "OnGuard.svg" : "OffGuard.svg")), Qt::DecorationRole);
    status->setData(armed ? QColor(34, 177, 76, 255) : QColor(153, 153, 153, 255), Qt::ForegroundRole);
}

// Keeps the flag on the status item and the picture on the operation item in step. The row must
// already be in m_pModel. The hint is not touched, so callers follow up with updateGuardingHint
// where it has to change.
void CDeviceGuard::setSwitch(int row, bool on)
{
    m_pModel->item(row, kColumnStatus)->setData(on, kRoleSwitchOn);
    m_pModel->item(row, kColumnOperation)
        ->setData(picture(on ? "switch-on.svg" : "switch-off.svg"), kRoleSwitchPicture);
}

// The hint stands for the gap between the two states: switch on but not yet armed shows it, and
// the other three combinations blank its text. Call it after both the armed flag and the switch
// are up to date.
void CDeviceGuard::updateGuardingHint(QStandardItem* status)
{
    QStandardItem* operation = m_pModel->item(status->row(), kColumnOperation);
    if (!status->data(kRoleArmed).toBool() && status->data(kRoleSwitchOn).toBool()) {
        operation->setData(kGuardingHintKind, kRoleHintKind);
        operation->setData(tr("Guarding"), kRoleHintText);
    } else {
        operation->setData(QString(), kRoleHintText);
    }
}

void CDeviceGuard::loadDeviceGuards()
{
    ++m_loadCount;
    // The pending entries hold indexes into the model about to be replaced, so they are dropped
    // with it.
    m_vecPending.clear();
    QStandardItemModel* old = m_pModel;
    m_pModel = new QStandardItemModel(0, kColumnCount, this);
    const QString headers[] = {tr("Operation"), tr("Device"), tr("ArmingStatus")};
    for (int column = 0; column < kColumnCount; ++column) {
        m_pModel->setHeaderData(column, Qt::Horizontal, headers[column]);
        m_pModel->setHeaderData(column, Qt::Horizontal, kLeftVCentre, Qt::TextAlignmentRole);
    }

    protocol::DeviceGuardStateListData states;
    if (tirel::CGetDeviceGuards::request(states)) {
        for (const protocol::DeviceGuardState& state : states.deviceGuardStateList) {
            auto* operation = new QStandardItem;
            auto* device = new QStandardItem(QString::fromStdString(state.name));
            auto* status = new QStandardItem;
            for (QStandardItem* item : {operation, device, status})
                item->setEditable(false);
            status->setData(QString::fromStdString(state.guid), kRoleDeviceGuid);
            status->setData(QString::number(state.deviceCategory), kRoleCategory);
            status->setData(state.autoGuard, kRoleSwitchOn);
            setStatus(status, state.guard);
            // The tip starts as the plain status text and gains the error text only when the
            // service sent a non-zero code for the device.
            QString text = status->text();
            const Base::Error::ErrorCode error = pairOf(state.code);
            if (error.code != 0)
                text += tr(": ") + errorText(error);
            status->setData(text, kRoleStatusTip);
            status->setData(true, kRoleStatusShown);
            m_pModel->appendRow({operation, device, status});
            // This has to follow appendRow: an item outside a model reports row -1, and setSwitch
            // finds its items through the model by row.
            setSwitch(status->row(), state.autoGuard);
            updateGuardingHint(status);
        }
    }

    m_ui->m_pVideoView->setModel(m_pModel);
    m_ui->m_pVideoView->setSortingEnabled(true);
    for (int column = 0; column < kColumnCount; ++column)
        m_ui->m_pVideoView->setColumnWidth(column, kColumnWidths[column]);
    // Deleted only after the view has taken the new model, so the view is not left with a dead
    // one. On the first load the pointer is null and the delete does nothing.
    delete old;
}

// Both the single switch and the all-buttons ask here before they change a row. When no device
// object can be made for the GUID the kind test is skipped and the permission alone decides;
// without a permission manager the answer is no.
bool CDeviceGuard::mayOperateDevice(quarrin::CDeviceManagerDelegate& devices, const QString& guid)
{
    const std::shared_ptr<orvo7731::IAbstractDevice> device = devices.createDeviceCopy(guid.toStdString());
    // Pyrometer gateways are never armed from here; refused without a notice.
    if (device && device->getDeviceKind() == orvo7731::IAbstractDevice::DEVICE_KIND_PYROMETER)
        return false;
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    return permissions
        && permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncDeviceParamCfg, guid.toStdString(), this, Dorvane::kShowNoPrivilegeNotice);
}

void CDeviceGuard::onVideoViewItemClicked(const QModelIndex& miIndex, Glimmet::CItemDataRole enumRole)
{
    if (!miIndex.isValid() || miIndex.model() != m_pModel || miIndex.column() != kColumnOperation)
        return;
    QStandardItem* status = m_pModel->item(miIndex.row(), kColumnStatus);
    quarrin::CDeviceManagerDelegate devices;
    if (!mayOperateDevice(devices, status->data(kRoleDeviceGuid).toString()))
        return;
    // The device check above runs for a click on any role of the operation cell; only this role
    // goes on to move the switch.
    if (enumRole != Glimmet::OperationIcon1Role)
        return;
    // The old position is read before the switch moves, because a failed request restores it. The
    // switch must move before applyDeviceGuards, which takes the wanted state from the row. A
    // persistent index is kept since the view can sort the rows in the meantime.
    const bool before = status->data(kRoleSwitchOn).toBool();
    setSwitch(miIndex.row(), !before);
    m_vecPending = {{QPersistentModelIndex(status->index()), before}};
    applyDeviceGuards();
}

// Rows that may not be changed keep their switch and stay out of the order. Rows already in the
// wanted position are still sent. With switches on, off, off and the second device refused,
// setAll(true) notes the first with before = true and the third with before = false, and orders
// arming for both.
void CDeviceGuard::setAll(bool on)
{
    m_vecPending.clear();
    quarrin::CDeviceManagerDelegate devices;
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        QStandardItem* status = m_pModel->item(row, kColumnStatus);
        if (!mayOperateDevice(devices, status->data(kRoleDeviceGuid).toString()))
            continue;
        m_vecPending.push_back({QPersistentModelIndex(status->index()), status->data(kRoleSwitchOn).toBool()});
        setSwitch(row, on);
    }
    applyDeviceGuards();
}

void CDeviceGuard::onBtnAllOn()
{
    setAll(true);
}

void CDeviceGuard::onBtnAllOff()
{
    setAll(false);
}

void CDeviceGuard::applyDeviceGuards()
{
    // Nothing the user may change: nothing is sent and nothing is told.
    if (m_vecPending.empty())
        return;
    // The order is read from the rows here, on the GUI thread; the task only
    // sends it.
    protocol::DeviceGuard order;
    bool arming = true;
    for (const PendingChange& change : m_vecPending) {
        protocol::Guard guard;
        guard.deviceGuid = change.status.data(kRoleDeviceGuid).toString().toStdString();
        guard.autoGuard = change.status.data(kRoleSwitchOn).toBool();
        // The last entry decides, which is enough because a click queues one row and setAll gives
        // its rows the same position. The flag limits the success notice to arming; a disarm that
        // succeeds shows none.
        arming = guard.autoGuard;
        order.guardList.push_back(guard);
    }

    // The task gets its own copy of the order and no access to the widget, so it cannot touch the
    // model. The error is fetched inside the task, straight after the failed request, and travels
    // back in the outcome.
    const GuardOutcome outcome = Glimmet::CWaitWatcher::Run(
        this, QString::fromLatin1(kLoadingGif), tr("Processing"),
        [order] {
            GuardOutcome o;
            o.ok = tirel::CModifyDeviceGuards::request(o.results, order);
            if (!o.ok)
                o.error = Base::Error::GetLastError();
            return o;
        },
        true);

    // Taken out of the member so that the next click or all-button starts from an empty list; the
    // clear() makes that certain for the moved-from vector.
    const std::vector<PendingChange> pending = std::move(m_vecPending);
    m_vecPending.clear();
    if (!outcome.ok) {
        // Nothing changed on the service: the switches go back to what they
        // showed, and the user is told why.
        for (const PendingChange& change : pending) {
            // The index turns invalid when its row or the whole model has gone, and there is then
            // no switch left to put back.
            if (!change.status.isValid())
                continue;
            setSwitch(change.status.row(), change.before);
            updateGuardingHint(m_pModel->itemFromIndex(change.status));
        }
        showError(errorText(outcome.error));
        return;
    }
    // A successful reply without results counts as done. The rows keep their old status, as there
    // is nothing to write into them.
    if (outcome.results.guardResultList.empty()) {
        if (arming)
            emit signalOperatorSuccess();
        return;
    }

    bool errorSeen = false;
    for (const protocol::GuardResult& result : outcome.results.guardResultList) {
        const QString guid = QString::fromStdString(result.deviceGuid);
        // Results are matched by GUID and not by position, since the reply may differ in order
        // from the table and the table may have been sorted. The scan ends at the first matching
        // row, and a result for an unknown device is skipped.
        QStandardItem* status = nullptr;
        for (int row = 0; row < m_pModel->rowCount() && !status; ++row) {
            if (m_pModel->item(row, kColumnStatus)->data(kRoleDeviceGuid).toString() == guid)
                status = m_pModel->item(row, kColumnStatus);
        }
        if (!status)
            continue;
        status->setData(QString::fromStdString(result.errorCode), kRoleErrorCode);
        // The status follows the state the service returned, while the switch stays as the user
        // set it. A result with guard = false for a switch that is on therefore shows as
        // unprotected with the hint beside it.
        setStatus(status, result.guard);
        updateGuardingHint(status);
        QString text = status->text();
        const Base::Error::ErrorCode error = pairOf(result.errorCode);
        if (error.code != 0) {
            text += tr(":") + errorText(error);
            errorSeen = true;
            emit signalTip(text);
        } else {
            // Only a change the service confirmed enters the audit.
            const bool on = status->data(kRoleSwitchOn).toBool();
            Dorvane::CLocalLogManager::Instance().writeDeviceManageLog(on ? kLogArmed : kLogDisarmed,
                m_pModel->item(status->row(), kColumnDevice)->text(), status->data(kRoleCategory).toInt());
        }
        status->setData(text, kRoleStatusTip);
        status->setData(true, kRoleStatusShown);
    }
    // One failed device is enough to hold back the success notice; its own notice has already gone
    // out through signalTip.
    if (arming && !errorSeen)
        emit signalOperatorSuccess();
}

void CDeviceGuard::showError(const QString& text)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottomWithLabel(text, this, kLabelError);
}

void CDeviceGuard::onShowSuccessTip()
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottomWithLabel(
        tr("OperationCompleted"), this, kLabelSuccess);
}

} // namespace clientframework
