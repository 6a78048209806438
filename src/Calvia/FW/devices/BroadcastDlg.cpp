#include "src/Calvia/FW/devices/BroadcastDlg.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Glimmet/PushButton.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 420;
// Every device with its basics.
constexpr int kQueryAllDevices = 1;

} // namespace

CBroadcastDlg::CBroadcastDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CBroadcastDlg"));
    setFixedSize(kWidth, kHeight);
    m_pModel = new QStandardItemModel(this);
    m_pTree = new QTreeView(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setModel(m_pModel);
    m_pOkBtn = new Glimmet::CPushButton(tr("OK"), this);
    m_pOkBtn->setObjectName(QStringLiteral("m_pOkBtn"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOkBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTree);
    layout->addLayout(buttons);
    loadDevices();
}

CBroadcastDlg::~CBroadcastDlg() = default;

void CBroadcastDlg::loadDevices()
{
    protocol::DeviceQueryCondition condition;
    condition.queryType = kQueryAllDevices;
    protocol::DeviceResponseListData devices;
    if (!clientframework::CGetDevicesComm::Request(devices, condition))
        return;
    for (const protocol::DeviceResponse& device : devices.deviceResponseList) {
        auto* item = new QStandardItem(QString::fromStdString(device.alias));
        item->setData(QString::fromStdString(device.guid), Qt::UserRole);
        item->setCheckable(true);
        item->setEditable(false);
        m_pModel->appendRow(item);
    }
}
