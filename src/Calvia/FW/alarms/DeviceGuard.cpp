#include "src/Calvia/FW/alarms/DeviceGuard.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "platform/Vextor/GuardComm.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// No underlying type given: lupdate loses the class context of the tr() calls
// below after an enum with one.
enum Column { kColumnName = 0, kColumnGuard, kColumnAutoGuard, kColumnCount };

} // namespace

CDeviceGuard::CDeviceGuard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CDeviceGuard"));
    setFixedSize(kWidth, kHeight);
    m_pTable = new QTableWidget(0, kColumnCount, this);
    m_pTable->setHorizontalHeaderLabels({tr("DeviceName"), tr("Arming"), tr("AutoArming")});
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable);
}

CDeviceGuard::~CDeviceGuard() = default;

void CDeviceGuard::loadDeviceGuards()
{
    ++m_loadCount;
    m_pTable->setRowCount(0);
    protocol::DeviceGuardStateListData states;
    if (!tirel::CGetDeviceGuards::request(states))
        return;
    m_pTable->setRowCount(static_cast<int>(states.deviceGuardStateList.size()));
    int row = 0;
    for (const protocol::DeviceGuardState& state : states.deviceGuardStateList) {
        auto* name = new QTableWidgetItem(QString::fromStdString(state.name));
        name->setData(Qt::UserRole, QString::fromStdString(state.guid));
        m_pTable->setItem(row, kColumnName, name);
        m_pTable->setItem(row, kColumnGuard, new QTableWidgetItem(state.guard ? tr("On") : tr("Off")));
        m_pTable->setItem(row, kColumnAutoGuard, new QTableWidgetItem(state.autoGuard ? tr("On") : tr("Off")));
        ++row;
    }
}
