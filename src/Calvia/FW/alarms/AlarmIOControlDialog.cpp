/*
 * Shows alarm outputs in a tree and lets a click switch one of them. The rows live in an item
 * model, a filter proxy narrows them to the chosen device, and the view sees only the proxy, so
 * view indexes must be mapped back before the item model is touched. Showing the widget and
 * changing the combo box take the same path: fetch the rows, set the filter, number what remains.
 * A click checks the permission, sends the request, and then updates just the clicked item without
 * fetching again.
 */
#include "src/Calvia/FW/alarms/AlarmIOControlDialog.h"

#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QCursor>
#include <QtWidgets/QHeaderView>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ComboBoxModel.h"
#include "platform/Glimmet/File.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Vextor/AlarmComm.h"
#include "src/Calvia/FW/alarms/AlarmCentrePictures.h"
#include "src/Calvia/FW/alarms/AlarmControlModel.h"

#include "ui_AlarmIOControlDialog.h"

namespace clientframework {

namespace {

constexpr int kWidth = 634;
constexpr int kHeight = 580;
// Indexed by column for those before the operation column, so there must be at least as many
// widths as such columns.
constexpr int kColumnWidths[] = {50, 120, 120};

} // namespace

CAlarmIOControlDialog::CAlarmIOControlDialog(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_ui(new Ui::AlarmIOControlDialog)
{
    InitAlarmCentrePictures();
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CAlarmIOControlDialog"));
    setStyleSheet(Glimmet::CFile::ReadAllHb(QStringList{QStringLiteral("Quelvo.qss")},
        QStringLiteral(":/Orvo7731/Qss/Qss/Quelvo/")));
    setFixedSize(kWidth, kHeight);

    // Created without a parent, so the destructor has to delete it.
    m_pAlarmOutputModel = new CAlarmControlModel;
    m_pFilterModel = new QSortFilterProxyModel(this);
    m_pFilterModel->setSourceModel(m_pAlarmOutputModel);
    m_pFilterModel->setFilterKeyColumn(CAlarmControlModel::kColumnAddress);
    // The proxy compares this role of the address column, not the displayed text. A row stays
    // visible only if its key contains the filter text, with matching case.
    m_pFilterModel->setFilterRole(CAlarmControlModel::kRoleFilterKey);
    m_pFilterModel->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_ui->m_pTreeView->setModel(m_pFilterModel);
    for (int column = 0; column < CAlarmControlModel::kColumnOperation; ++column)
        m_ui->m_pTreeView->setColumnWidth(column, kColumnWidths[column]);
    m_ui->m_pTreeView->header()->setSectionResizeMode(CAlarmControlModel::kColumnOperation,
        QHeaderView::ResizeToContents);
    m_ui->m_pTreeView->setSelectionMode(QAbstractItemView::NoSelection);

    m_pComboModel = new Glimmet::CComboBoxModel(this);
    m_pComboModel->setCheckBoxHidden(true);
    m_pDeviceManager = std::make_shared<quarrin::CDeviceManagerDelegate>();
    Dorvane::VideoDeviceNodeParam param;
    param.bShowChannels = true;
    param.bCheckable = true;
    param.iNodeOption = 0;
    m_pDeviceModel = new Dorvane::CIDeviceManagerModel(param, m_pDeviceManager, this, this);
    m_pComboModel->AddComboBoxModel(m_pDeviceModel);
    m_ui->pComboDevice->setModel(m_pComboModel);

    connect(m_ui->m_pTreeView, SIGNAL(SignalClicked(QModelIndex, Glimmet::CItemDataRole)), this,
        SLOT(OnClickAction(QModelIndex)));
    connect(m_ui->pComboDevice, SIGNAL(currentIndexChanged(int)), this, SLOT(OnFilterChanged(int)));
    // The list is read when the dialog is shown, not while it is built.
    const QSignalBlocker blocker(m_ui->pComboDevice);
    m_ui->pComboDevice->setCurrentIndex(0);
}

CAlarmIOControlDialog::~CAlarmIOControlDialog()
{
    // The device model stops following the device manager before that goes.
    delete m_pDeviceModel;
    m_pDeviceModel = nullptr;
    // The view lets go of the proxy first, then the proxy goes before the source model it reads
    // from.
    m_ui->m_pTreeView->setModel(nullptr);
    delete m_pFilterModel;
    m_pFilterModel = nullptr;
    delete m_pAlarmOutputModel;
    m_pDeviceManager.reset();
    delete m_ui;
}

// Old rows are removed before the request, so a failed request leaves the list empty rather than
// showing outdated states.
void CAlarmIOControlDialog::reload()
{
    m_pAlarmOutputModel->removeRows(0, m_pAlarmOutputModel->rowCount());
    protocol::AlarmOutputInfoData reply;
    if (!tirel::CAlarmoutputComm::requestAllDeviceAlarmoutput(reply))
        return;
    for (const protocol::AlarmOutputParam& param : reply.alarmOutputInfo.alarmOutputParamList) {
        CAlarmControlModel::OutputRow row;
        row.name = QString::fromStdString(param.name);
        row.address = QString::fromStdString(param.deviceIp);
        row.outputGuid = param.guid;
        row.deviceGuid = param.deviceGuid;
        row.off = !param.state;
        m_pAlarmOutputModel->appendOutput(row);
    }
}

// Numbers follow the proxy's order but are written to the source rows. If the filter keeps source
// rows 1 and 3, they get the numbers 1 and 2.
void CAlarmIOControlDialog::renumber()
{
    for (int row = 0; row < m_pFilterModel->rowCount(); ++row) {
        const QModelIndex source = m_pFilterModel->mapToSource(m_pFilterModel->index(row, 0));
        m_pAlarmOutputModel->setData(source, QString::number(row + 1), Qt::DisplayRole);
    }
}

void CAlarmIOControlDialog::OnFilterChanged(int iIndex)
{
    reload();
    // A combo box without a selection reports -1, which is handled like entry 0.
    if (iIndex <= 0) {
        m_pFilterModel->setFilterFixedString(QStringLiteral("All"));
    } else {
        // Entry 0 takes the first place in the combo box, so entry 3 means device row 2.
        const QModelIndex device = m_pDeviceModel->index(iIndex - 1, 0);
        if (device.isValid()) {
            const std::string guid = device.data(Dorvane::kKeyGuid).toString().toStdString();
            // The shared pointer must outlive the raw delegate pointer taken from it below.
            const std::shared_ptr<orvo7731::IAbstractDevice> copy = m_pDeviceManager->createDeviceCopy(guid);
            const auto* delegate = dynamic_cast<const quarrin::CDeviceDelegate*>(copy.get());
            // A device that is gone meanwhile: the filter stays as it was.
            if (!delegate)
                return;
            // Set as a fixed string, so the dots of an address and the bar are matched literally,
            // not as a pattern.
            m_pFilterModel->setFilterFixedString(
                QString::fromStdString(delegate->getAddress()) + QLatin1Char('|') + QString::fromStdString(guid));
        }
    }
    renumber();
}

void CAlarmIOControlDialog::OnClickAction(const QModelIndex& qIndex)
{
    if (!qIndex.isValid() || qIndex.column() != CAlarmControlModel::kColumnOperation)
        return;
    // The role holds 1 for an output that is off; any other value, or a missing one, counts as on.
    const bool off = qIndex.data(CAlarmControlModel::kRoleOff).toInt() == 1;
    const std::string deviceGuid = qIndex.data(CAlarmControlModel::kRoleDeviceGuid).toString().toStdString();
    const std::string outputGuid = qIndex.data(CAlarmControlModel::kRoleOutputGuid).toString().toStdString();
    // Without a permission manager the click is dropped, just as when the permission is refused.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncAlarmOutputControl, deviceGuid, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    protocol::AlarmOutputControl body;
    // Switch on what is off, off what is on.
    body.enable = off;
    // The item changes only after the request succeeded, so on failure the cell keeps its previous
    // state.
    if (!tirel::CAlarmoutputComm::requestControl(deviceGuid, outputGuid, body))
        return;
    // itemFromIndex needs an index of the item model itself, while a click in the view delivers
    // one of the proxy.
    const QModelIndex source = qIndex.model() == m_pFilterModel ? m_pFilterModel->mapToSource(qIndex) : qIndex;
    QStandardItem* item = m_pAlarmOutputModel->itemFromIndex(source);
    if (!item)
        return;
    const QString tip = off ? tr("Enable") : tr("Close");
    // For an output that was off, the role goes from 1 to 0, with the "on" picture and the tip
    // "Enable". The next click then reads 0 and asks for switching off.
    item->setData(off ? 0 : 1, CAlarmControlModel::kRoleOff);
    item->setData(off ? CAlarmControlModel::onPicture() : CAlarmControlModel::offPicture(),
        CAlarmControlModel::kRoleStatePicture);
    item->setData(tip, CAlarmControlModel::kRoleStateTip);
    item->setData(tip, Qt::ToolTipRole);
    item->setData(QCursor(Qt::PointingHandCursor), CAlarmControlModel::kRoleCursor);
    item->setData(Qt::AlignCenter, Qt::TextAlignmentRole);
    item->setEditable(false);
}

void CAlarmIOControlDialog::OnCloseBtnClicked()
{
    disconnect(m_ui->pComboDevice, SIGNAL(currentIndexChanged(int)), this, SLOT(OnFilterChanged(int)));
    close();
}

void CAlarmIOControlDialog::showEvent(QShowEvent* event)
{
    // Called directly because the constructor blocked the combo box signal; the selection from the
    // previous showing is kept.
    OnFilterChanged(m_ui->pComboDevice->currentIndex());
    QWidget::showEvent(event);
}

} // namespace clientframework
