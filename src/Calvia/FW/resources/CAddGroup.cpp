/*
 * Shows the devices in a checkable, filterable table and has the group manager import the checked
 * ones. initDeviceList must run first, since the table has no model before it. The OK handler
 * copies the checked rows into m_selected and runs importDevices under the wait dialog, which puts
 * the result in m_failures. The handler then reports each failure under the name it stored in
 * m_names.
 */
#include "src/Calvia/FW/resources/CAddGroup.h"

#include <QtWidgets/QHeaderView>

#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Glimmet/SortFilterModel.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "src/Calvia/FW/resources/GroupListModel.h"

#include "ui_CAddGroup.h"

namespace clientframework {

namespace {

constexpr int kListedIdRole = 667; // the device's text the group is named by
constexpr int kGuidRole = Dorvane::kKeyGuid; // 706
constexpr int kNameRole = Dorvane::kKeyName; // 707
constexpr int kFilterRole = 712;

} // namespace

CAddGroup::CAddGroup(Dorvane::CGroupMgrInterface* groupManager, QWidget* parent)
    : QFrame(parent), m_pUi(new Ui::CAddGroup), m_pGroupMgr(groupManager)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CAddGroup"));
    m_pUi->setupUi(this);
    connect(m_pUi->m_pBtnOK, &QPushButton::clicked, this, &CAddGroup::onOKBtnClicked);
    connect(m_pUi->m_pBtnCancel, &QPushButton::clicked, this, &CAddGroup::onAbouttoClose);
    m_pUi->m_pLocationViewWidget->SetView(m_pUi->m_pTableView);
}

CAddGroup::~CAddGroup()
{
    delete m_pUi;
}

void CAddGroup::initDeviceList()
{
    if (!m_pDeviceModel) {
        m_pDeviceModel = new CDeviceListModel(this);
        m_pDeviceModel->setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    }
    if (!m_pDeviceProxy) {
        m_pDeviceProxy = new Glimmet::CSortFilterModel(this);
        m_pDeviceProxy->SetFilterMode(Glimmet::CSortFilterModel::kFilterHideMatches);
        m_pDeviceProxy->setFilterRole(kFilterRole);
        // With dynamic sorting off, a data change in the device model, such as a new check mark,
        // does not by itself sort or filter the rows again.
        m_pDeviceProxy->setDynamicSortFilter(false);
        m_pDeviceProxy->setSourceModel(m_pDeviceModel);
    }
    m_pDeviceModel->setAllCheckState(0);
    m_pUi->m_pTableView->setModel(m_pDeviceProxy);
    m_pUi->m_pTableView->setSortingEnabled(true);
    m_pUi->m_pTableView->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_pUi->m_pTableView->sortByColumn(1, Qt::AscendingOrder);
    m_pUi->m_pTableView->setColumnWidth(0, 100);
    m_pUi->m_pTableView->setColumnWidth(1, 260);
}

void CAddGroup::onOKBtnClicked()
{
    const QList<QModelIndex> checked = m_pDeviceModel ? m_pDeviceModel->getCheckedDeviceIndexes() : QList<QModelIndex>();
    // With nothing checked the handler stops before signalClosed, and the selection and failures
    // of the previous run stay as they were.
    if (checked.isEmpty()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("PleaseSelectADevice"), this, false, false, false, false);
        return;
    }
    m_pUi->m_pLocationViewWidget->ClearFilterText();
    // The indexes in checked are not persistent, so a slot called directly from here must leave
    // the device model's rows alone until the loop below has read them.
    emit signalClosed();

    m_selected.clear();
    for (const QModelIndex& row : checked) {
        const QString guid = row.data(kGuidRole).toString();
        m_selected.emplace_back(row.data(kListedIdRole).toString().toStdString(), guid.toStdString());
        // m_names is not cleared between runs; a GUID met again gets its name replaced.
        m_names.insert(guid, row.data(kNameRole).toString());
    }
    // importDevices leaves m_failures untouched when there is no group manager, so old failures
    // would be shown again without this.
    m_failures.clear();
    Glimmet::CWaitWatcher::Run(this, QStringLiteral(":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif"),
        tr("Processing"), [this] { importDevices(); });

    for (const auto& failure : m_failures) {
        const QString text =
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(failure.second.module, failure.second.code);
        // The failure's key is looked up as a device GUID; one that is not in m_names gives an
        // empty name.
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            text, m_names.value(QString::fromStdString(failure.first)), QString(), this);
    }
}

void CAddGroup::importDevices()
{
    if (m_pGroupMgr)
        m_failures = m_pGroupMgr->importDeviceToGroup(m_selected);
}

void CAddGroup::onAbouttoClose()
{
    m_pUi->m_pLocationViewWidget->ClearFilterText();
    emit signalClosed();
}

} // namespace clientframework
