/*
 * Lets the operator tick devices and turns the ticks into broadcast membership. Confirm compares
 * the rows with CBroadcastMgr: a newly ticked device goes through AddDeviceToBroadcast to
 * CBroadcastCtrl, an unticked one is removed. Results come back on the Notify loop, cross to the
 * GUI thread as a signal and end in OnUpdateBroadcastState, which records them in CBroadcastMgr.
 * OnProcess periodically offers the entries not yet added again. The row ticks are thus a draft,
 * while CBroadcastMgr holds what was confirmed and seeds the ticks when the list is rebuilt.
 */
#include "src/Calvia/FW/devices/BroadcastDlg.h"

#include <atomic>

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QPushButton>

#include <easylogging++.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Quarrin/DeviceUserIDManager.h"
#include "src/Calvia/FW/devices/BroadcastMgr.h"
#include "ui_BroadcastDlg.h"

namespace clientframework {

namespace {

constexpr int kWidth = 368;
constexpr int kHeight = 436;
// The operation log of a device joining the broadcast.
constexpr int kBroadcastLogType = 211;
// The only voice channel this dialog uses.
constexpr int kVoiceChannel = 1;
constexpr char kSupportedEncodings[] = "AAC MP2L2 PCM MP3 Opus ";

std::atomic<int> g_processIntervalMs { CBroadcastDlg::kProcessIntervalMs };

// Without a permission manager the answer is no. The way argument decides how a refusal is shown:
// the background checks pass kShowNoPrivilegeNone, the operator's ticks kShowNoPrivilegeNotice.
bool mayBroadcast(const std::string& guid, QWidget* parent, int way)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    return permissions
        && permissions->verityResPermission(
            protocol::contract::kPermissionModule, protocol::contract::kFuncBroadcast, guid, parent, way);
}

void notice(const QString& text, QWidget* parent)
{
    Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(text, parent);
}

std::string guidOf(const QStandardItem* item)
{
    return item->data(CBroadcastDlg::kGuidRole).toString().toStdString();
}

} // namespace

CBroadcastDlg::CBroadcastDlg(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CBroadcastDlg)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The skin paints the window's background.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(kWidth, kHeight);
    connect(m_ui->m_confirmBtn, &QPushButton::clicked, this, &CBroadcastDlg::OnClickOk);
    setStyleSheet(
        Glimmet::CFile::ReadAll({ QStringLiteral("Quelvo.qss") }, QStringLiteral(":/Orvo7731/Qss/Qss/Quelvo/")));
    m_ui->pEncodeView->header()->setProperty("m_bCheckable", true);
    connect(
        m_ui->pEncodeView->GetHeaderView(), &Glimmet::CHeaderView::SignalHeadClicked, this, &CBroadcastDlg::checkAll);

    m_pDeviceMgr = std::make_unique<quarrin::CDeviceManagerDelegate>();
    // Needs the view from setupUi and the device manager; it also creates m_pModel, which the
    // handlers connected below rely on.
    UpdateDeviceList();

    m_pProcessTimer = new QTimer(this);
    m_pProcessTimer->setInterval(g_processIntervalMs.load());
    connect(m_pProcessTimer, &QTimer::timeout, this, &CBroadcastDlg::OnProcess);
    m_pProcessTimer->start();

    CBroadcastCtrl::Instance()->RegisterObserver(this);
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    // A signal crossing threads is queued, and Qt can queue an argument only if its type is
    // registered; both spellings of the name are covered.
    qRegisterMetaType<BroadcastStateParam>("BroadcastStateParam");
    qRegisterMetaType<BroadcastStateParam>("clientframework::BroadcastStateParam");
    connect(this, &CBroadcastDlg::SignalUpdateBroadcastState, this, &CBroadcastDlg::OnUpdateBroadcastState);
    m_pDeviceMgr->registerObserver(this);
    MIXEP_Init();
    qRegisterMetaType<std::string>("std::string");
    connect(this, &CBroadcastDlg::SignalRemovDevice, this, &CBroadcastDlg::OnRemoveDevice);
}

CBroadcastDlg::~CBroadcastDlg()
{
    m_pProcessTimer->stop();
    // Synchronously, before anything goes: a report or notice being
    // delivered on the Notify loop is waited for.
    CBroadcastCtrl::Instance()->SyncUnregisterObserver(this);
    m_pDeviceMgr->asyncUnregisterObserver(this); // returns once no delivery runs
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    MIXEP_Cleanup();
    m_vecDevices.clear();
    // m_ui holds plain pointers to child widgets and has no Qt parent, so it is deleted by hand;
    // the model and the timer go with the dialog as its children.
    delete m_ui;
}

QPushButton* CBroadcastDlg::confirmButtonForTesting() const
{
    return m_ui->m_confirmBtn;
}

void CBroadcastDlg::SetProcessIntervalForTesting(int ms)
{
    g_processIntervalMs.store(ms > 0 ? ms : kProcessIntervalMs);
}

void CBroadcastDlg::UpdateBroadcastState(const BroadcastStateParam& param)
{
    // Emitted from the Notify thread to an object of the GUI thread, so the automatic connection
    // queues the slot; no widget is touched here.
    emit SignalUpdateBroadcastState(param);
}

void CBroadcastDlg::onDeviceNotify(const orvo7731::IAbstractDeviceObserver::Param& param)
{
    if (param.kind == orvo7731::IAbstractDeviceObserver::NOTICE_DEVICE_REMOVED)
        emit SignalRemovDevice(param.guid);
}

void CBroadcastDlg::onNotify(const CSwitchUserMgrObserver::Param& /*param*/)
{
    // The slot is looked up by name at run time, so renaming it breaks this call without a compile
    // error.
    QMetaObject::invokeMethod(this, "stopAllBroadCast", Qt::QueuedConnection);
}

void CBroadcastDlg::connectDataChanged()
{
    connect(m_pModel, &QStandardItemModel::dataChanged, this, &CBroadcastDlg::OnDataChanged, Qt::UniqueConnection);
}

void CBroadcastDlg::disconnectDataChanged()
{
    disconnect(m_pModel, &QStandardItemModel::dataChanged, this, &CBroadcastDlg::OnDataChanged);
}

// Rebuilds the rows from the current devices. Ticks come from CBroadcastMgr, so ticks not yet
// confirmed are lost on a rebuild.
void CBroadcastDlg::UpdateDeviceList()
{
    if (!m_pModel) {
        m_pModel = new QStandardItemModel(0, 1, this);
        auto* header = new QStandardItem(tr("All"));
        header->setData(Qt::Unchecked, Qt::CheckStateRole);
        header->setData(true, Glimmet::HeaderCheckableRole);
        header->setData(static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
        m_pModel->setHorizontalHeaderItem(0, header);
        m_ui->pEncodeView->setModel(m_pModel);
    }
    disconnectDataChanged();
    m_pModel->removeRows(0, m_pModel->rowCount());
    m_vecDevices.clear();
    m_pDeviceMgr->getAllAbstractDeviceStructs(m_vecDevices);
    for (const quarrin::AbstractDeviceStruct& s : m_vecDevices) {
        const std::shared_ptr<orvo7731::IAbstractDevice> device = m_pDeviceMgr->createDeviceCopy(s.strDeviceGuid);
        const auto* delegate = dynamic_cast<const quarrin::CDeviceDelegate*>(device.get());
        // A device without a voice channel (every RS-485 device) is not listed.
        if (!delegate || delegate->getAudioChanNum() <= 0)
            continue;
        const std::string guid = delegate->getDeviceGuid();
        auto* item = new QStandardItem(QString::fromStdString(delegate->getDeviceName()));
        item->setCheckable(true);
        item->setEditable(false);
        // The permission is asked quietly and just for devices already selected. A selected device
        // whose permission is gone shows unticked, and the next Confirm then removes it.
        const bool checked = CBroadcastMgr::Instance()->Contains(guid, kVoiceChannel)
            && mayBroadcast(guid, this, Dorvane::kShowNoPrivilegeNone);
        item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        item->setData(QString::fromStdString(guid), kGuidRole);
        item->setData(0xFFFFFFFFu, kMaskRole);
        item->setData(kVoiceChannel, kVoiceChannelRole);
        m_pModel->appendRow(item);
    }
    connectDataChanged();
}

void CBroadcastDlg::OnDataChanged(const QModelIndex& miTopLeft, const QModelIndex& miBottomRight)
{
    // The setData below emits dataChanged itself; with the signal still connected this method
    // would call itself again.
    disconnectDataChanged();
    // The row >= 0 test covers an invalid index: its row is -1, and -1 <= -1 alone would let the
    // loop start.
    for (int row = miTopLeft.row(); row <= miBottomRight.row() && row >= 0; ++row) {
        QStandardItem* item = m_pModel->item(row);
        if (!item)
            continue;
        const bool permitted = mayBroadcast(guidOf(item), this, Dorvane::kShowNoPrivilegeNotice);
        const bool checked = item->data(Qt::CheckStateRole).toInt() != Qt::Unchecked;
        item->setData(permitted && checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    connectDataChanged();
}

// Each setData that changes a row runs OnDataChanged, so ticking all still checks the permission
// row by row and a refused row falls back to unticked. A partial header state unticks the rows.
void CBroadcastDlg::checkAll(Qt::CheckState state)
{
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        m_pModel->item(row)->setData(state == Qt::Checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool CBroadcastDlg::HasCheckedDevice() const
{
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (m_pModel->item(row)->data(Qt::CheckStateRole).toInt() != Qt::Unchecked)
            return true;
    }
    return false;
}

void CBroadcastDlg::OnClickOk()
{
    // The ticks are applied first: that may already have started the capture through
    // AddDeviceToBroadcast, and StartBroadcast then changes nothing. With no row ticked the
    // capture ends.
    ApplyCheckStates();
    if (HasCheckedDevice())
        CBroadcastCtrl::Instance()->StartBroadcast();
    else
        CBroadcastCtrl::Instance()->StopBroadcast();
}

void CBroadcastDlg::ApplyCheckStates()
{
    CBroadcastMgr* mgr = CBroadcastMgr::Instance();
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const QStandardItem* item = m_pModel->item(row);
        const int channel = item->data(kVoiceChannelRole).toInt();
        const std::string guid = guidOf(item);
        if (item->data(Qt::CheckStateRole).toInt() != Qt::Unchecked) {
            // Entries still waiting for a retry are skipped too, since OnProcess takes care of
            // them.
            if (mgr->Contains(guid, channel))
                continue;
            if (!AddDeviceToBroadcast(guid, channel, true)) {
                notice(item->text() + QLatin1Char(' ') + tr("FailedToStartBroadcasting") + tr("DeviceDisconnected"),
                    nullptr);
                // Kept as not added, the device stays selected for the next rebuild and OnProcess
                // tries it again.
                mgr->SetDevice(guid, channel, false, -1);
            }
        } else {
            mgr->RemoveDevice(guid, channel);
        }
    }
}

// Starts the capture if needed, then queues the add. True therefore means queued; success or
// failure follows as a report. Confirm requires an online device so it can tell the operator at
// once, while the timer's retries pass false.
bool CBroadcastDlg::AddDeviceToBroadcast(const std::string& guid, int voiceChannel, bool requireOnline)
{
    CBroadcastCtrl* ctrl = CBroadcastCtrl::Instance();
    if (!ctrl->IsStarted() && !ctrl->StartBroadcast())
        return false;
    const std::shared_ptr<orvo7731::IAbstractDevice> device = m_pDeviceMgr->createDeviceCopy(guid);
    if (!device)
        return false;
    if (requireOnline) {
        // An online device that the device SDK has no log-in for is as
        // unreachable as an offline one: its add would end without any
        // report, leaving the operator with a checked row and nothing else.
        const auto* delegate = dynamic_cast<const quarrin::CDeviceDelegate*>(device.get());
        const bool loggedIn = !delegate || delegate->getUserID() != quarrin::CDeviceUserIDManager::kNoUserID;
        if (!device->isOnline() || !loggedIn) {
            // Called for its side effect: the id -1 makes it set the last error {4, 4524}.
            ctrl->CheckLogin(-1);
            return false;
        }
    }
    ctrl->AddDevice(device, voiceChannel);
    return true;
}

void CBroadcastDlg::OnProcess()
{
    CBroadcastMgr* mgr = CBroadcastMgr::Instance();
    // With no entry, nothing takes part or waits, so the capture is not needed; StopBroadcast does
    // nothing if it is not running.
    if (mgr->IsEmpty()) {
        CBroadcastCtrl::Instance()->StopBroadcast();
        return;
    }
    const QVector<BroadcastDeviceInfo> devices = mgr->Devices();
    for (const BroadcastDeviceInfo& info : devices) {
        if (info.bAdded)
            continue;
        // A device that is refused or gone keeps its entry and is looked at again on the next
        // tick.
        if (mayBroadcast(info.strDeviceID, this, Dorvane::kShowNoPrivilegeNone)
            && m_pDeviceMgr->createDeviceCopy(info.strDeviceID))
            AddDeviceToBroadcast(info.strDeviceID, info.iVoiceChan, false);
    }
}

void CBroadcastDlg::OnUpdateBroadcastState(BroadcastStateParam struParam)
{
    // Just the device states 3 to 6 pass; the capture states 1 and 2 name no device.
    if (struParam.iState < BroadcastStateParam::kDeviceAdded || struParam.iState > BroadcastStateParam::kRemovingFailed)
        return;
    const std::shared_ptr<orvo7731::IAbstractDevice> device = m_pDeviceMgr->createDeviceCopy(struParam.strDeviceID);
    if (!device)
        return;
    const std::string name = device->getDeviceName();
    const QString head = QString::fromStdString(name) + QLatin1Char(' ');
    CBroadcastMgr* mgr = CBroadcastMgr::Instance();
    switch (struParam.iState) {
    case BroadcastStateParam::kDeviceAdded:
        notice(head + tr("StartingBroadcastingSucceeded"), this);
        mgr->SetDevice(struParam.strDeviceID, struParam.iVoiceChan, true, struParam.iHandle);
        Dorvane::CLocalLogManager::Instance().writeOperationLog(kBroadcastLogType, name, 0, std::string(),
            std::string(), -1, struParam.strDeviceID, std::string(), std::string(), std::string());
        break;
    case BroadcastStateParam::kAddingFailed:
        // An existing entry marks a retry, so the notice appears on the first failure alone. A
        // device with encoding 3 has no entry at first: the operator gets the notice and the entry
        // is made. Ten seconds later the same failure finds the entry and stays silent.
        if (!mgr->Contains(struParam.strDeviceID, struParam.iVoiceChan)) {
            QString text = head + tr("FailedToStartBroadcasting")
                + Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(struParam.iErrorModule, struParam.iErrorCode);
            if (struParam.iErrorModule == kBroadcastErrorModule && struParam.iErrorCode == kAudioEncodingNotSupported)
                text += tr("TheFollowingEncodingFormat%1IsNotSupported").arg(QLatin1String(kSupportedEncodings));
            notice(text, this);
        }
        // Has to follow the Contains test, which would otherwise find this entry and suppress the
        // first notice.
        mgr->SetDevice(struParam.strDeviceID, struParam.iVoiceChan, false, -1);
        break;
    // The entry needs no change, as RemoveDevice dropped it when it queued the removal.
    case BroadcastStateParam::kDeviceRemoved:
        notice(head + tr("StoppingBroadcastingSucceeded"), this);
        break;
    case BroadcastStateParam::kRemovingFailed:
        notice(head + tr("FailedToStopBroadcasting"), this);
        break;
    default:
        break;
    }
}

void CBroadcastDlg::OnRemoveDevice(std::string strGuid)
{
    CBroadcastMgr::Instance()->RemoveDevice(strGuid, kVoiceChannel);
}

// Unticking cannot be undone by OnDataChanged, so no row is left ticked and the capture stops.
void CBroadcastDlg::stopAllBroadCast()
{
    checkAll(Qt::Unchecked);
    ApplyCheckStates();
    if (HasCheckedDevice())
        CBroadcastCtrl::Instance()->StartBroadcast();
    else
        CBroadcastCtrl::Instance()->StopBroadcast();
}

void CBroadcastDlg::OnCloseApp()
{
    m_pProcessTimer->stop();
}

void CBroadcastDlg::OnUpdate()
{
    UpdateDeviceList();
}

// Only Show has an effect beyond logging, and every event still goes on to QWidget, which the
// normal handling depends on.
bool CBroadcastDlg::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        LOG(DEBUG) << "MouseButtonPress";
        break;
    case QEvent::MouseMove:
        LOG(DEBUG) << "MouseMove";
        break;
    case QEvent::Enter:
        LOG(DEBUG) << "Enter";
        break;
    case QEvent::Show:
        LOG(DEBUG) << "show";
        // Every opening shows the device list of this moment.
        if (m_pModel)
            UpdateDeviceList();
        break;
    case QEvent::Hide:
        LOG(DEBUG) << "hide";
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace clientframework
