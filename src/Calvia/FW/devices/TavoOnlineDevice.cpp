#include "src/Calvia/FW/devices/TavoOnlineDevice.h"

#include "ui_TavoOnlineDevice.h"

namespace clientframework {

CCheckedOnlineDeviceModel::CCheckedOnlineDeviceModel(QObject* parent)
    : QStandardItemModel(0, 12, parent)
{
}

QVariant CCheckedOnlineDeviceModel::data(const QModelIndex& index, int role) const
{
    return QStandardItemModel::data(index, role);
}

bool CCheckedOnlineDeviceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QStandardItemModel::setData(index, value, role);
}

Qt::ItemFlags CCheckedOnlineDeviceModel::flags(const QModelIndex& index) const
{
    return QStandardItemModel::flags(index) | Qt::ItemIsUserCheckable;
}

struct TavoOnlineDevice::Impl { };

TavoOnlineDevice::TavoOnlineDevice(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Impl>())
    , m_ui(std::make_unique<Ui::TavoOnlineDevice>())
{
    m_ui->setupUi(this);
}

TavoOnlineDevice::~TavoOnlineDevice() = default;

void TavoOnlineDevice::setDeviceModel(CDeviceMgrModel*) { }
void TavoOnlineDevice::showEvent(QShowEvent*) { }
void TavoOnlineDevice::hideEvent(QHideEvent*) { }
void TavoOnlineDevice::resizeEvent(QResizeEvent*) { }
void TavoOnlineDevice::customEvent(QEvent*) { }
void TavoOnlineDevice::onSortTavoTable(int) { }
void TavoOnlineDevice::onDoubleClickedTavo(const QModelIndex&) { }
void TavoOnlineDevice::onClickAction(const QModelIndex&, Glimmet::CItemDataRole) { }
void TavoOnlineDevice::onSlotDataChangedOnline(const QModelIndex&, const QModelIndex&) { }
void TavoOnlineDevice::onRowInsertedTavo(const QModelIndex&, int, int) { }
void TavoOnlineDevice::onRowRemovedTavo(const QModelIndex&, int, int) { }
void TavoOnlineDevice::onAddToClient() { }
void TavoOnlineDevice::onManualUpdate() { }
void TavoOnlineDevice::onActiveTavoBtnClicked() { }
void TavoOnlineDevice::onCloseBtnClicked() { }
void TavoOnlineDevice::onSearchDevOnline(const QString&) { }
void TavoOnlineDevice::onSignalActiveDeviceFinish(QString, bool, int, int) { }
void TavoOnlineDevice::onResizeEvent(QSize) { }
void TavoOnlineDevice::onSetTavoLog() { }
void TavoOnlineDevice::onSwitchUser() { }
void TavoOnlineDevice::onModifyNetInfoSucc() { }
void TavoOnlineDevice::onSignalCancel() { }
void TavoOnlineDevice::onDeviceModelDataChanged(const QModelIndex&, const QModelIndex&) { }
void TavoOnlineDevice::onDeviceModelRowRemoved(const QModelIndex&, int, int) { }
void TavoOnlineDevice::onModifyNetInfo() { }
void TavoOnlineDevice::onUpdateByPermission() { }

} // namespace clientframework
