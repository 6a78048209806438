/*
 * Lists the devices that the discovery library finds on the local network and lets the user
 * activate them, change their network settings or add them to the client. Library notices arrive
 * as posted events; customEvent turns them into records, held in a list and a keyed map, and into
 * model rows, both identified by serial number and MAC address together. The view shows the rows
 * through a sorting and filtering proxy, so view indexes are mapped back before use. Ticks, the
 * search text and the user's rights decide the buttons. Long runs pass their data through members
 * that are set beforehand.
 */
#include "src/Calvia/FW/devices/TavoOnlineDevice.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRegExp>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHeaderView>

#include "platform/Base/Singleton.h"
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/FilterLineEdit.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/Ip4.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Quarrin/ConfigMgr.h"
#include "platform/Tavo/Tavo.h"
#include "platform/Zyr/Zyr.h"
#include "src/Calvia/FW/devices/ActiveDeviceDialog.h"
#include "src/Calvia/FW/devices/AddDeviceDialogTavo.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/devices/TavoDeviceInfo.h"
#include "src/Calvia/FW/devices/TavoNetinfoDlg.h"
#include "src/Calvia/FW/logical/PermissionController.h"

#include "ui_TavoOnlineDevice.h"

namespace clientframework {

namespace {

// The column numbers index the header texts, the width lists and the cell lists of a row alike. A
// column added or moved here has to be changed in those lists too, because they go by position.
constexpr int kColumnCount = 12;
constexpr int kColumnCheck = 0;
constexpr int kColumnAddress = 1;
constexpr int kColumnModel = 2;
constexpr int kColumnFirmware = 3;
constexpr int kColumnSafeLevel = 4;
constexpr int kColumnPort = 5;
constexpr int kColumnHttpPort = 6;
constexpr int kColumnSerial = 7;
constexpr int kColumnBootTime = 8;
constexpr int kColumnAdded = 9;
constexpr int kColumnOperation = 10;
constexpr int kColumnHiddenModel = 11;

// Roles shared with the toolkit's views.
constexpr int kRoleCheckState = 360;
constexpr int kRoleHeaderCheckable = 386;
constexpr int kRoleHeaderNoMenu = 389;
constexpr int kRoleHeaderFixed = 390;
// Holds the value to sort by, apart from the shown text: the padded address, or a port as a
// number. Port 554 then comes before 37777, which as text would come after it.
constexpr int kRoleSortKey = 396;
constexpr int kRoleNetIcon = 436;
constexpr int kRoleNetTip = 466;
// Written on the check cell of a row. The two identity roles that follow are written on the
// address cell instead, so a reader has to move to the right sibling column first.
constexpr int kRoleActive = 797;
constexpr int kRoleSerial = 1257;
constexpr int kRoleMac = 1258;

constexpr int kHeaderCheckValue = 132;
constexpr int kHeaderAlignment = Qt::AlignLeft | Qt::AlignVCenter; // 129

constexpr int kLogLevelDetailed = 3;
// Put back by each path that ends a change of network settings, after onModifyNetInfo has set the
// interval to 0.
constexpr int kInquiryInterval = 60;
constexpr int kDiscoveryLibraryModule = 61;
constexpr int kRetryAfterEventsMs = 80;

constexpr char kStyleFolder[] = ":/Orvo7731/Qss/Qss/Device/";
constexpr char kHeaderStateName[] = "DeviceManagement.C/TavoOnlineDevice/TreeViewTavo/Header";
constexpr char kLoadingAnimation[] = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";
constexpr char kNetIcon[] = ":/Orvo7731/DeviceManagement/Images/Device/Net.svg";
constexpr char kNetIconDisabled[] = ":/Orvo7731/DeviceManagement/Images/Device/NetDis.svg";
constexpr char kInactiveColour[] = "#F5252C";
constexpr char kActiveColourDark[] = "#E6E6E6";
constexpr char kActiveColourLight[] = "#333333";

// Time between asking for the shade and showing the network dialog; shared by all panes.
int g_shadeWaitMs = 100;

// Translated in the wait watcher's context rather than this pane's, so the text is looked up among
// that class's translations.
QString processingText()
{
    return QCoreApplication::translate("Glimmet::CWaitWatcher", "Processing");
}

// A record text bounded by its field: a text that fills the field has no
// terminator and must not run into the next field.
template <std::size_t N> QString fieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

// The cast keeps the array size in the type, so the length stays bounded by the field here as
// well.
template <std::size_t N> QString fieldText(const unsigned char (&field)[N])
{
    return fieldText(reinterpret_cast<const char(&)[N]>(field));
}

template <std::size_t N> void copyField(char (&to)[N], const char (&from)[N])
{
    std::memset(to, 0, N);
    std::memcpy(to, from, strnlen(from, N));
}

bool sameIdentity(const TavoDeviceInfo& info, const QString& serial, const QString& mac)
{
    return fieldText(info.serialNumber) == serial && fieldText(info.macAddress) == mac;
}

// Every part of an IPv4 address in three digits, so that the text orders
// as the number does ("127.000.000.009" before "127.000.000.010"); any
// other text sorts as it is.
QString addressSortKey(const QString& address)
{
    return Glimmet::ParseIp4(address) ? Glimmet::IPToFullString(address) : address;
}

// The skin is asked at each call, so a row gets the colour that fits the skin at the time it is
// written.
QString activeColour()
{
    return Base::CSingleton<quarrin::CConfigMgr>::Instance().skinName() == "BlackRedSkin"
        ? QLatin1String(kActiveColourDark)
        : QLatin1String(kActiveColourLight);
}

// Asked anew at each use instead of being kept, since the user can be switched while the pane is
// open.
bool mayManageDevices()
{
    return CPermissionController::Instance().checkFunPermission14();
}

// Runs the event loops for `ms` milliseconds, at most 80 ms per pass, so
// that the page lays its shade before the dialog shows.
void waitProcessingEvents(int ms)
{
    // The time is checked between passes only, so a slow event handler can stretch the wait. A
    // wait of 0 runs no pass at all. Slots of this pane may run meanwhile, so callers have to
    // check their state again afterwards.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, std::min<int>(kRetryAfterEventsMs, ms));
}

// Overwrites the characters before giving them up, as clear alone would only release them. A
// string that shares its characters with another one detaches first, so the other keeps its text.
void wipe(QString& text)
{
    text.fill(QLatin1Char('\0'));
    text.clear();
}

} // namespace

// --- Model --------------------------------------------------------------------

CCheckedOnlineDeviceModel::CCheckedOnlineDeviceModel(QObject* parent)
    : QStandardItemModel(0, kColumnCount, parent)
{
}

// Check states live under the toolkit's own role, and a request for Qt's role is answered from
// there first. A cell that has no such state falls back to the standard role, which keeps cells
// outside the check column without a box.
QVariant CCheckedOnlineDeviceModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole) {
        const QVariant kept = QStandardItemModel::data(index, kRoleCheckState);
        if (kept.isValid())
            return kept;
    }
    return QStandardItemModel::data(index, role);
}

// Stores a tick made in the view under the same role that data and fillDeviceRow read. Without
// this, the tick would land in the standard role and the kept value would hide it.
bool CCheckedOnlineDeviceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QStandardItemModel::setData(index, value, role == Qt::CheckStateRole ? kRoleCheckState : role);
}

// The flag is given to all cells; whether a box appears depends on a check state being there, and
// fillDeviceRow writes one in the check column only.
Qt::ItemFlags CCheckedOnlineDeviceModel::flags(const QModelIndex& index) const
{
    return QStandardItemModel::flags(index) | Qt::ItemIsUserCheckable;
}

// --- Pane ---------------------------------------------------------------------

void TavoOnlineDevice::setShadeWaitForTesting(int ms)
{
    g_shadeWaitMs = ms;
}

TavoOnlineDevice::TavoOnlineDevice(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TavoOnlineDevice>())
{
    m_ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(Glimmet::CFile::ReadAll(
        QStringList { QStringLiteral("JustForOnlineDevice.qss") }, QLatin1String(kStyleFolder)));

    m_pmNetIcon = QPixmap(QLatin1String(kNetIcon));
    m_pmNetIconDisabled = QPixmap(QLatin1String(kNetIconDisabled));
    m_pOnlineModel = new CCheckedOnlineDeviceModel(this);
    // The order has to follow the column numbers, since the loop below uses the position as the
    // section. The check column and the hidden model column have no title.
    const QString headers[kColumnCount] = { QString(), tr("IP"), tr("DeviceModel"), tr("FirmwareVersion"),
        tr("SafeLevel"), tr("Port"), QStringLiteral("HTTP") + tr("Port"), tr("SerialNumber"), tr("BootTimeSKW5VSJA"),
        tr("BeAdded"), tr("Operation"), QString() };
    for (int column = 0; column < kColumnCount; ++column) {
        m_pOnlineModel->setHeaderData(column, Qt::Horizontal, headers[column]);
        m_pOnlineModel->setHeaderData(column, Qt::Horizontal, kHeaderAlignment, Qt::TextAlignmentRole);
    }
    m_pOnlineModel->setHeaderData(kColumnCheck, Qt::Horizontal, kHeaderCheckValue, Qt::CheckStateRole);
    m_pOnlineModel->setHeaderData(kColumnCheck, Qt::Horizontal, true, kRoleHeaderCheckable);
    m_pOnlineModel->setHeaderData(kColumnCheck, Qt::Horizontal, true, kRoleHeaderFixed);
    m_pOnlineModel->setHeaderData(kColumnAddress, Qt::Horizontal, true, kRoleHeaderNoMenu);
    m_pOnlineModel->setHeaderData(kColumnOperation, Qt::Horizontal, true, kRoleHeaderNoMenu);
    m_pOnlineModel->setHeaderData(kColumnHiddenModel, Qt::Horizontal, true, kRoleHeaderFixed);

    m_pProxy = new Glimmet::CMutilColumnFilterProxyModel(this);
    m_pProxy->setSourceModel(m_pOnlineModel);
    m_pProxy->setSortRole(kRoleSortKey);
    // The proxy does not sort or filter again by itself when values change. That is why adding and
    // updating a device end with reapplySearch.
    m_pProxy->setDynamicSortFilter(false);

    Glimmet::CTableView* view = m_ui->m_pTreeViewTavo;
    view->setModel(m_pProxy);
    view->setSortingEnabled(true);
    view->header()->setSortIndicator(kColumnAddress, Qt::AscendingOrder);
    view->header()->setSectionResizeMode(kColumnCheck, QHeaderView::Fixed);
    // Pairs of column and width that hold until the first resize, when onResizeEvent sets widths
    // fitted to the pane.
    const std::pair<int, int> widths[] = { { 0, 60 }, { 1, 80 }, { 2, 80 }, { 3, 80 }, { 4, 80 }, { 5, 80 }, { 6, 80 },
        { 7, 80 }, { 8, 70 }, { 9, 80 }, { 10, 100 } };
    for (const auto& [column, width] : widths)
        view->setColumnWidth(column, width);
    view->setColumnHidden(kColumnHiddenModel, true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With another header class the cast gives null, and the table goes without the popup menu and
    // the saved header state.
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(view->header())) {
        header->SetPopMenuEnabled(true);
        header->SetSaveStatePath(QString::fromUtf8(harrowin::CUserDataPath::Instance().componentPath().c_str()),
            QLatin1String(kHeaderStateName));
    }

    writeCounter();

    connect(view->header(), &QHeaderView::sectionClicked, this, &TavoOnlineDevice::onSortTavoTable);
    connect(view, &QAbstractItemView::doubleClicked, this, &TavoOnlineDevice::onDoubleClickedTavo);
    connect(view, &Glimmet::CTableView::SignalClicked, this, &TavoOnlineDevice::onClickAction);
    // The proxy was attached to the model before these connections, so it has already taken in a
    // new or removed row when the slots below ask it for its row count.
    connect(m_pOnlineModel, &QAbstractItemModel::dataChanged, this, &TavoOnlineDevice::onSlotDataChangedOnline);
    connect(m_pOnlineModel, &QAbstractItemModel::rowsInserted, this, &TavoOnlineDevice::onRowInsertedTavo);
    connect(m_pOnlineModel, &QAbstractItemModel::rowsRemoved, this, &TavoOnlineDevice::onRowRemovedTavo);
    connect(m_ui->m_pBtnAddTavo, &QPushButton::clicked, this, &TavoOnlineDevice::onAddToClient);
    connect(m_ui->m_pBtnRefreshTavo, &QPushButton::clicked, this, &TavoOnlineDevice::onManualUpdate);
    connect(m_ui->m_pBtnActivateTavo, &QPushButton::clicked, this, &TavoOnlineDevice::onActiveTavoBtnClicked);
    connect(m_ui->m_pBtnCancelTavo, &QPushButton::clicked, this, &TavoOnlineDevice::onCloseBtnClicked);
    connect(m_ui->m_pLineEditSearchTavo, &Glimmet::CFilterLineEdit::SignalFilterChanged, this,
        &TavoOnlineDevice::onSearchDevOnline);
    // The pane listens to its own signal so that a result emitted by activateDevices on another
    // thread is queued to the pane's thread, where rows and widgets may be touched.
    connect(this, qOverload<QString, bool, int, int>(&TavoOnlineDevice::signalActiveDeviceFinish), this,
        &TavoOnlineDevice::onSignalActiveDeviceFinish);
    connect(this, &TavoOnlineDevice::signalSizeEvent, this, &TavoOnlineDevice::onResizeEvent);
    connect(
        m_ui->m_pLabelAutoDiscoveryCount, &QWidget::customContextMenuRequested, this, &TavoOnlineDevice::onSetTavoLog);
    connect(&CPermissionController::Instance(), &CPermissionController::signalSwitchUser, this,
        &TavoOnlineDevice::onSwitchUser);
    // No row exists yet, so none can be ticked; updateActivateButton enables the buttons later.
    m_ui->m_pBtnActivateTavo->setEnabled(false);
    m_ui->m_pBtnAddTavo->setEnabled(false);
    m_ui->m_pLineEditSearchTavo->setValidator(new Glimmet::CRegExpValidator(32, m_ui->m_pLineEditSearchTavo));

    // The capture library the discovery library sends through on some
    // systems; loaded once and kept for the life of the process. Without it
    // discovery goes on as before.
    static const ZYR_DSO packetLibrary = Zyr_LoadDSo("PACKET.dll");
    if (packetLibrary)
        view->setCurrentIndex(m_pProxy->index(0, 0));

    // Only with this policy does the label emit customContextMenuRequested, the signal that
    // switches the library's log on and off.
    m_ui->m_pLabelAutoDiscoveryCount->setContextMenuPolicy(Qt::CustomContextMenu);
}

TavoOnlineDevice::~TavoOnlineDevice()
{
    // No callback runs once Tavo_Stop has returned; notices already posted
    // to this pane are dropped by Qt with it.
    if (m_bDiscoveryRunning)
        Tavo_Stop();
    // The dialog goes before the record, because it holds a plain pointer into it.
    m_pNetinfoDlg.reset();
    m_pNetinfoRecord.reset();
}

void TavoOnlineDevice::setDeviceModel(CDeviceMgrModel* model)
{
    // Null is accepted: isDeviceAdded then answers no for every device.
    m_pDeviceTableModel = model;
    if (!model)
        return;
    connect(model, &QAbstractItemModel::dataChanged, this, &TavoOnlineDevice::onDeviceModelDataChanged);
    // Queued, so the added column is worked out after the removal has run to its end and not in
    // the middle of it.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TavoOnlineDevice::onDeviceModelRowRemoved,
        Qt::QueuedConnection);
    // The devices the added column is checked against are read again after
    // any change of the model that holds them.
    QAbstractItemModel* devices = model->deviceManagerModel();
    if (!devices)
        return;
    connect(devices, &QAbstractItemModel::dataChanged, this, &TavoOnlineDevice::forgetListedDevices);
    connect(devices, &QAbstractItemModel::rowsInserted, this, &TavoOnlineDevice::forgetListedDevices);
    connect(devices, &QAbstractItemModel::rowsRemoved, this, &TavoOnlineDevice::forgetListedDevices);
    connect(devices, &QAbstractItemModel::rowsMoved, this, &TavoOnlineDevice::forgetListedDevices);
    connect(devices, &QAbstractItemModel::modelReset, this, &TavoOnlineDevice::forgetListedDevices);
    connect(devices, &QAbstractItemModel::layoutChanged, this, &TavoOnlineDevice::forgetListedDevices);
    connect(devices, &QObject::destroyed, this, &TavoOnlineDevice::forgetListedDevices);
}

// Only drops the kept list; the next isDeviceAdded call reads it again. Several changes in a row
// therefore cost one walk over the devices, not one each.
void TavoOnlineDevice::forgetListedDevices()
{
    m_bListedDevicesRead = false;
    m_listedDevices.clear();
}

// --- Events -------------------------------------------------------------------

void TavoOnlineDevice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Discovery is started once and goes on while the pane is hidden, so later shows only take the
    // focus. If the start fails the flag stays false, and the next show tries again.
    if (!m_bDiscoveryRunning) {
        if (Tavo_Start_V40(tavoDeviceCallback, 1, this) != 1)
            return;
        m_bDiscoveryRunning = true;
    }
    setFocus();
}

void TavoOnlineDevice::hideEvent(QHideEvent*)
{
    // Hiding keeps discovery and the rows.
}

void TavoOnlineDevice::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit signalSizeEvent(event->size());
}

void TavoOnlineDevice::customEvent(QEvent* event)
{
    // Custom events of other types give null here and are left alone.
    const auto* notice = dynamic_cast<const CTavoEvent*>(event);
    if (!notice)
        return;
    const TavoDeviceInfo info = notice->info();
    // Kinds 1 and 4 both lead to an add, which ignores a device that is already listed; 2 updates
    // and 3 removes. Other kinds change nothing.
    switch (notice->kind()) {
    case 1:
    case 4:
        addDiscoveredDevice(info);
        break;
    case 2:
        updateDiscoveredDevice(info);
        break;
    case 3:
        removeDiscoveredDevice(info);
        break;
    default:
        break;
    }
}

// --- Rows ---------------------------------------------------------------------

std::shared_ptr<TavoDeviceInfo> TavoOnlineDevice::recordOf(const QString& serial, const QString& mac) const
{
    // An unknown key gives a null pointer, which callers have to check for.
    return m_devicesByKey.value(qMakePair(serial, mac));
}

QList<QStandardItem*> TavoOnlineDevice::rowCells(int row) const
{
    // The cells come in column order, so at(column) finds the right one. The row is a row of the
    // source model, not of the sorted view.
    QList<QStandardItem*> cells;
    cells.reserve(kColumnCount);
    for (int column = 0; column < kColumnCount; ++column)
        cells << m_pOnlineModel->item(row, column);
    return cells;
}

// Looks through the source model for the row that carries both identity values and returns -1 if
// there is none. The result holds only until rows are next added or removed, so callers look it up
// right before use.
int TavoOnlineDevice::rowOf(const QString& serial, const QString& mac) const
{
    for (int row = 0; row < m_pOnlineModel->rowCount(); ++row) {
        const QModelIndex cell = m_pOnlineModel->index(row, kColumnAddress);
        if (cell.data(kRoleSerial).toString() == serial && cell.data(kRoleMac).toString() == mac)
            return row;
    }
    return -1;
}

void TavoOnlineDevice::addDiscoveredDevice(const TavoDeviceInfo& info)
{
    const QPair<QString, QString> key(fieldText(info.serialNumber), fieldText(info.macAddress));
    // A device reported again is dropped without touching its record or row; new values come in
    // through the update notice.
    if (m_devicesByKey.contains(key))
        return;
    // The list and the map share one record, so an update made through the map is seen in both.
    auto record = std::make_shared<TavoDeviceInfo>(info);
    m_devices.push_back(record);
    m_devicesByKey.insert(key, std::move(record));
    // The row is filled before it joins the model: one insertion instead of
    // a change notice per value, each of which would count the rows and
    // recompute the buttons again.
    QList<QStandardItem*> items;
    items.reserve(kColumnCount);
    for (int column = 0; column < kColumnCount; ++column)
        items << new QStandardItem;
    fillDeviceRow(items, info);
    m_pOnlineModel->appendRow(items);
    // The insertion signal has written the count but not the button states; this call does that
    // too. The slot ignores its indexes, so empty ones will do.
    onSlotDataChangedOnline(QModelIndex(), QModelIndex());
    reapplySearch();
}

void TavoOnlineDevice::updateDiscoveredDevice(const TavoDeviceInfo& info)
{
    const QString serial = fieldText(info.serialNumber);
    const QString mac = fieldText(info.macAddress);
    const std::shared_ptr<TavoDeviceInfo> record = recordOf(serial, mac);
    // The values are written into the existing record instead of replacing it, since an open
    // network dialog may point to that object. Serial number and MAC address need no copy: they
    // are the key the record was found by.
    if (record) {
        copyField(record->ipv4Address, info.ipv4Address);
        copyField(record->ipv4SubnetMask, info.ipv4SubnetMask);
        copyField(record->bootTime, info.bootTime);
        copyField(record->ipv4Gateway, info.ipv4Gateway);
        copyField(record->firmwareVersion, info.firmwareVersion);
        copyField(record->ipv6Address, info.ipv6Address);
        copyField(record->ipv6Gateway, info.ipv6Gateway);
        record->ipv6PrefixLength = info.ipv6PrefixLength;
        record->port = info.port;
        record->spareValue1 = info.spareValue1;
        record->dhcpEnabled = info.dhcpEnabled;
        record->httpPort = info.httpPort;
        record->inactive = info.inactive;
        record->extraFlag = info.extraFlag;
    }
    // A device that was never added has neither record nor row, so its update has no effect here.
    const int row = rowOf(serial, mac);
    if (row >= 0) {
        fillDeviceRow(rowCells(row), info);
        reapplySearch();
    }
}

void TavoOnlineDevice::removeDiscoveredDevice(const TavoDeviceInfo& info)
{
    const QString serial = fieldText(info.serialNumber);
    const QString mac = fieldText(info.macAddress);
    const auto found = std::find_if(
        m_devices.begin(), m_devices.end(), [&](const auto& record) { return sameIdentity(*record, serial, mac); });
    // The record leaves both the map and the list. If the network dialog is open on it,
    // m_pNetinfoRecord still shares the object and keeps it alive.
    if (found != m_devices.end()) {
        m_devicesByKey.remove(qMakePair(serial, mac));
        m_devices.erase(found);
    }
    // Serial and MAC both: a twin with the same serial keeps its row.
    const int row = rowOf(serial, mac);
    if (row >= 0)
        m_pOnlineModel->removeRow(row);
}

void TavoOnlineDevice::writeAddress(QStandardItem* cell, const QString& address)
{
    cell->setData(address, Qt::EditRole);
    cell->setData(addressSortKey(address), kRoleSortKey);
}

// Reads address and serial number back from the cells, so both have to be written before this is
// called. The answer is also kept as 1 or 0 on the firmware cell, independent of the translated
// text.
void TavoOnlineDevice::writeAddedState(const QList<QStandardItem*>& cells)
{
    const QStandardItem* address = cells.at(kColumnAddress);
    const bool added = isDeviceAdded(address->data(Qt::DisplayRole).toString(), address->data(kRoleSerial).toString());
    cells.at(kColumnAdded)->setText(added ? tr("Yes") : tr("No"));
    cells.at(kColumnFirmware)->setData(added ? 1 : 0, Qt::UserRole);
}

// The flag on the check cell is what the buttons and the double click go by; text and colour are
// for display only. Setting the text alone would leave the device treated as inactive.
void TavoOnlineDevice::markActive(const QList<QStandardItem*>& cells)
{
    QStandardItem* level = cells.at(kColumnSafeLevel);
    level->setText(tr("Active"));
    level->setForeground(QBrush(QColor(activeColour())));
    cells.at(kColumnCheck)->setData(true, kRoleActive);
}

// With an empty search box the current row stays as it is; otherwise the filter runs again and the
// first match becomes current.
void TavoOnlineDevice::reapplySearch()
{
    if (!m_ui->m_pLineEditSearchTavo->text().isEmpty())
        onSearchDevOnline(m_ui->m_pLineEditSearchTavo->text());
}

// Serves both new cells that belong to no model yet and the cells of a listed row. In the second
// case each changed value sends its own change notice.
void TavoOnlineDevice::fillDeviceRow(const QList<QStandardItem*>& cells, const TavoDeviceInfo& info)
{
    auto item = [&](int column) { return cells.at(column); };
    const QString model = fieldText(info.deviceModel);
    item(kColumnModel)->setText(model);
    // A tick the user has set survives an update; only a cell without a state, as in a new row,
    // starts unticked.
    const QVariant check = item(kColumnCheck)->data(kRoleCheckState);
    item(kColumnCheck)->setData(check.isValid() ? check : QVariant(Qt::Unchecked), kRoleCheckState);
    writeAddress(item(kColumnAddress), fieldText(info.ipv4Address));
    item(kColumnPort)->setText(QString::number(info.port));
    // Stored as a number beside the text, for sorting and so that activation and adding can read
    // the port without parsing.
    item(kColumnPort)->setData(info.port, kRoleSortKey);
    item(kColumnHttpPort)->setText(QString::number(info.httpPort));
    item(kColumnHttpPort)->setData(info.httpPort, kRoleSortKey);
    item(kColumnFirmware)->setText(fieldText(info.firmwareVersion));
    item(kColumnBootTime)->setText(fieldText(info.bootTime));
    const QString serial = fieldText(info.serialNumber);
    item(kColumnAddress)->setData(serial, kRoleSerial);
    item(kColumnAddress)->setData(fieldText(info.macAddress), kRoleMac);
    item(kColumnSerial)->setText(serial);
    // The field is reversed: 0 means the device is active.
    const bool active = info.inactive == 0;
    if (active) {
        markActive(cells);
    } else {
        item(kColumnSafeLevel)->setText(tr("Inactive"));
        item(kColumnSafeLevel)->setForeground(QBrush(QColor(QLatin1String(kInactiveColour))));
        item(kColumnCheck)->setData(false, kRoleActive);
    }
    item(kColumnOperation)->setData(tr("ModifyNetinfo"), kRoleNetTip);
    // The enabled icon needs both an active device and a user who may manage devices.
    item(kColumnOperation)->setData(active && mayManageDevices() ? m_pmNetIcon : m_pmNetIconDisabled, kRoleNetIcon);
    // Comes after the address and serial number are written, because the answer is worked out from
    // those cells.
    writeAddedState(cells);
    item(kColumnHiddenModel)->setText(model);
    // Keeps a double click from opening a text editor in a cell, as it is meant to open the
    // network dialog.
    for (int column = 0; column < kColumnCount; ++column)
        item(column)->setEditable(false);
}

bool TavoOnlineDevice::isDeviceAdded(const QString& address, const QString& serial) const
{
    if (!m_pDeviceTableModel)
        return false;
    // Every row of a discovery burst asks; the device list is walked once
    // and kept until its model reports a change.
    if (!m_bListedDevicesRead || !m_pDeviceTableModel->deviceManagerModel()) {
        // Also reached on each call while there is no device manager model, because then nothing
        // would report that a kept list had gone stale.
        m_listedDevices.clear();
        std::vector<Dorvane::CIDeviceModel*> models;
        m_pDeviceTableModel->findDeviceModels(models);
        for (Dorvane::CIDeviceModel* model : models) {
            if (const auto device = model ? model->getDevice() : nullptr)
                m_listedDevices.emplace(device->getAddress(), device->getSerialNumber());
        }
        m_bListedDevicesRead = m_pDeviceTableModel->deviceManagerModel() != nullptr;
    }
    // Address and serial number have to match together. A listed device at the same address with
    // another serial number does not count, nor does the same device listed under a different
    // address.
    return m_listedDevices.count({ address.toStdString(), serial.toStdString() }) != 0;
}

void TavoOnlineDevice::refreshAddedColumn()
{
    for (int row = 0; row < m_pOnlineModel->rowCount(); ++row)
        writeAddedState(rowCells(row));
}

// --- Buttons, count, filter, sort ----------------------------------------------

QModelIndexList TavoOnlineDevice::checkedRows() const
{
    // Walks the proxy, so a ticked row hidden by the search is left out, and the order is that of
    // the view. The indexes returned belong to the source model.
    QModelIndexList checked;
    for (int row = 0; row < m_pProxy->rowCount(); ++row) {
        const QModelIndex index = m_pProxy->index(row, kColumnCheck);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << m_pProxy->mapToSource(index);
    }
    return checked;
}

void TavoOnlineDevice::onUpdateByPermission()
{
    updateActivateButton();
}

void TavoOnlineDevice::updateActivateButton()
{
    // Without device management neither action is offered: activation sets
    // device passwords.
    if (!mayManageDevices()) {
        m_ui->m_pBtnAddTavo->setEnabled(false);
        m_ui->m_pBtnActivateTavo->setEnabled(false);
        return;
    }
    // With one active and one inactive row ticked, only adding is offered; with inactive rows
    // alone, only activation; with no tick, neither.
    const QModelIndexList checked = checkedRows();
    const bool anyActive = std::any_of(
        checked.begin(), checked.end(), [](const QModelIndex& index) { return index.data(kRoleActive).toBool(); });
    m_ui->m_pBtnActivateTavo->setEnabled(!checked.isEmpty() && !anyActive);
    m_ui->m_pBtnAddTavo->setEnabled(!checked.isEmpty() && anyActive);
}

void TavoOnlineDevice::writeCounter()
{
    // Counts the rows of the source model, so the search does not lower the number.
    m_ui->m_pLabelAutoDiscoveryCount->setText(tr("DeivceCounts%1").arg(m_pOnlineModel->rowCount()));
}

void TavoOnlineDevice::onSlotDataChangedOnline(const QModelIndex&, const QModelIndex&)
{
    writeCounter();
    onUpdateByPermission();
}

void TavoOnlineDevice::onRowInsertedTavo(const QModelIndex&, int, int)
{
    // Makes the last row of the view current, which depends on the sorting and need not be the new
    // device. An empty view is left alone.
    if (m_pProxy->rowCount() > 0)
        m_ui->m_pTreeViewTavo->setCurrentIndex(m_pProxy->index(m_pProxy->rowCount() - 1, kColumnCheck));
    writeCounter();
}

void TavoOnlineDevice::onRowRemovedTavo(const QModelIndex& parent, int first, int last)
{
    onRowInsertedTavo(parent, first, last);
}

void TavoOnlineDevice::onSearchDevOnline(const QString& text)
{
    if (!m_pProxy)
        return;
    // Matched as fixed text, so the dots in "192.168.1" stand for dots and not for any character.
    // Spaces around the text are ignored.
    m_pProxy->SetCoustomFilter(QRegExp(text.trimmed(), Qt::CaseInsensitive, QRegExp::FixedString));
    // An empty pattern rejects no row, and setting it makes the proxy filter again, now with the
    // search text given above.
    m_pProxy->setFilterRegExp(QRegExp());
    m_ui->m_pTreeViewTavo->setCurrentIndex(m_pProxy->index(0, 0));
    // The search changes which ticked rows are visible, and only visible ones count for the
    // buttons.
    onUpdateByPermission();
}

void TavoOnlineDevice::onSortTavoTable(int iColumn)
{
    switch (iColumn) {
    case kColumnCheck:
    case kColumnAddress:
    case kColumnPort:
    case kColumnHttpPort:
        // These columns sort by the stored key, the others by their shown text. The role has to
        // change with the column, since the proxy has one sort role for all of them.
        m_pProxy->setSortRole(kRoleSortKey);
        break;
    default:
        m_pProxy->setSortRole(Qt::DisplayRole);
        break;
    }
}

void TavoOnlineDevice::onResizeEvent(QSize qSize)
{
    // At a width of 1560, x is 1000: model gets 200, firmware 150, serial number 250, boot time
    // 100 and operation 200. The other visible columns keep fixed widths.
    const int x = qSize.width() - 560;
    const std::pair<int, int> widths[] = { { 0, 60 }, { 1, 100 }, { 2, static_cast<int>(x * 0.2) },
        { 3, static_cast<int>(x * 0.15) }, { 4, 80 }, { 5, 80 }, { 6, 80 }, { 7, static_cast<int>(x * 0.25) },
        { 8, static_cast<int>(x * 0.1) }, { 9, 80 }, { 10, static_cast<int>(x * 0.2) } };
    for (const auto& [column, width] : widths)
        m_ui->m_pTreeViewTavo->setColumnWidth(column, width);
}

void TavoOnlineDevice::onManualUpdate()
{
    Tavo_Clearup();
    m_pOnlineModel->removeRows(0, m_pOnlineModel->rowCount());
    // Records and keys have to go before the inquiry is sent. addDiscoveredDevice skips a device
    // whose key is still known, so its answer would bring no row back.
    m_devices.clear();
    m_devicesByKey.clear();
    Tavo_SendInquiry();
}

// Each call flips between the detailed log in the user's log folder and level 0 without a path.
void TavoOnlineDevice::onSetTavoLog()
{
    m_bTavoLogOn = !m_bTavoLogOn;
    if (m_bTavoLogOn)
        Tavo_SetLogToFile(kLogLevelDetailed, harrowin::CUserDataPath::Instance().logPath().c_str(), 1);
    else
        Tavo_SetLogToFile(0, nullptr, 1);
}

void TavoOnlineDevice::onSwitchUser()
{
    onUpdateByPermission();
    const QPixmap& icon = mayManageDevices() ? m_pmNetIcon : m_pmNetIconDisabled;
    for (int row = 0; row < m_pOnlineModel->rowCount(); ++row)
        m_pOnlineModel->item(row, kColumnOperation)->setData(icon, kRoleNetIcon);
}

void TavoOnlineDevice::onCloseBtnClicked()
{
    // Hiding stops nothing: discovery and the rows stay as they are for the next show.
    if (isVisible())
        hide();
}

void TavoOnlineDevice::onDeviceModelDataChanged(const QModelIndex&, const QModelIndex&)
{
    refreshAddedColumn();
}

void TavoOnlineDevice::onDeviceModelRowRemoved(const QModelIndex&, int, int)
{
    refreshAddedColumn();
}

// --- Network parameters --------------------------------------------------------

void TavoOnlineDevice::onDoubleClickedTavo(const QModelIndex& miIndex)
{
    // The index comes from the view, so it is mapped to the source before the active flag is read
    // from the check cell. Rows of inactive devices do not open the dialog.
    if (!m_pProxy->mapToSource(miIndex).siblingAtColumn(kColumnCheck).data(kRoleActive).toBool())
        return;
    onModifyNetInfo();
}

void TavoOnlineDevice::onClickAction(const QModelIndex& miIndex, Glimmet::CItemDataRole enumType)
{
    // The second argument tells which part of the cell was clicked; only a click on the network
    // icon itself counts.
    if (miIndex.column() != kColumnOperation || static_cast<int>(enumType) != kRoleNetIcon)
        return;
    onDoubleClickedTavo(miIndex);
}

void TavoOnlineDevice::onModifyNetInfo()
{
    // Pauses the automatic inquiry while settings are edited. Each way out has to set the interval
    // back: the early returns here, and onModifyNetInfoSucc and onSignalCancel once the dialog is
    // up.
    Tavo_SetAutoRequestInterval(0);
    const QModelIndexList selected = m_ui->m_pTreeViewTavo->selectionModel()
        ? m_ui->m_pTreeViewTavo->selectionModel()->selectedRows(kColumnAddress)
        : QModelIndexList();
    // Goes by the selected row, not by ticks, and needs exactly one. The right is asked for here
    // because a double click reaches this point without passing a button.
    if (selected.size() != 1 || !mayManageDevices()) {
        Tavo_SetAutoRequestInterval(kInquiryInterval);
        return;
    }
    const QModelIndex cell = m_pProxy->mapToSource(selected.first());
    // Identity is remembered instead of the row number, since notices can add or remove rows while
    // the dialog is open.
    m_strSelectedSerial = cell.data(kRoleSerial).toString();
    m_strSelectedMac = cell.data(kRoleMac).toString();
    std::shared_ptr<TavoDeviceInfo> record = recordOf(m_strSelectedSerial, m_strSelectedMac);
    if (!record) {
        Tavo_SetAutoRequestInterval(kInquiryInterval);
        return;
    }
    // The old dialog has to be destroyed before its record is replaced; it points into the record,
    // which may be freed by the assignment.
    m_pNetinfoDlg.reset();
    m_pNetinfoRecord = std::move(record);
    m_pNetinfoDlg = std::make_unique<TavoCommDialog::CTavoNetinfoDlg>(nullptr, m_pNetinfoRecord.get());
    connect(
        m_pNetinfoDlg.get(), &TavoCommDialog::CTavoNetinfoDlg::signalCancel, this, &TavoOnlineDevice::onSignalCancel);
    connect(m_pNetinfoDlg.get(), &TavoCommDialog::CTavoNetinfoDlg::signalConfirm, this,
        &TavoOnlineDevice::onModifyNetInfoSucc);
    emit signalShowShade(m_pNetinfoDlg.get(), tr("Modify"));
    waitProcessingEvents(g_shadeWaitMs);
    // Events ran during the wait, so the dialog is checked once more before it is shown.
    if (m_pNetinfoDlg)
        m_pNetinfoDlg->show();
}

void TavoOnlineDevice::onModifyNetInfoSucc()
{
    // The dialog's record is the listed one only while no gone notice or
    // refresh dropped it; otherwise no row belongs to it any more.
    const std::shared_ptr<TavoDeviceInfo> record = recordOf(m_strSelectedSerial, m_strSelectedMac);
    const int row = rowOf(m_strSelectedSerial, m_strSelectedMac);
    // Comparing the pointers matters: a device that was dropped and found again has the same key
    // but a new record, which the dialog did not change.
    if (record && record == m_pNetinfoRecord && row >= 0) {
        const QList<QStandardItem*> cells = rowCells(row);
        writeAddress(cells.at(kColumnAddress), fieldText(record->ipv4Address));
        cells.at(kColumnPort)->setText(QString::number(record->port));
        cells.at(kColumnPort)->setData(record->port, kRoleSortKey);
        // The added state depends on the address, so it is worked out again after the new one is
        // written.
        writeAddedState(cells);
    }
    // Runs even if no row was found, as the inquiry was paused in any case.
    Tavo_SetAutoRequestInterval(kInquiryInterval);
}

void TavoOnlineDevice::onSignalCancel()
{
    emit signalHideShade();
    Tavo_SetAutoRequestInterval(kInquiryInterval);
}

// --- Activation ----------------------------------------------------------------

void TavoOnlineDevice::onActiveTavoBtnClicked()
{
    // The button may have been enabled before a user switch took the right.
    if (!mayManageDevices() || checkedRows().isEmpty())
        return;
    TavoCommDialog::ActiveDeviceResult result;
    {
        // The dialog fills in the result through the pointer and is gone before the run begins.
        // Cancelling leaves the lists of an earlier run as they were.
        TavoCommDialog::CActiveDeviceDialog dialog(this, &result);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    m_activationItems.clear();
    m_activationKeys.clear();
    // Results are matched to keys by counting, so the count has to start at 0 together with the
    // fresh lists.
    m_activationResults = 0;
    // Read again because notices were handled while the dialog was open; rows may have gone or
    // become active since the first check.
    const QModelIndexList checked = checkedRows();
    for (auto it = checked.crbegin(); it != checked.crend(); ++it) {
        if (it->data(kRoleActive).toBool())
            continue;
        const QModelIndex cell = it->siblingAtColumn(kColumnAddress);
        auto item = std::make_unique<LDEVICE_LOGIN_INFO>();
        item->address = cell.data().toString();
        item->serialNumber = cell.data(kRoleSerial).toString();
        item->port = static_cast<std::uint16_t>(it->siblingAtColumn(kColumnPort).data(kRoleSortKey).toInt());
        item->password = result.password;
        // One key is added per item and in the same order, which is what lets a result find its
        // row by position.
        m_activationKeys.push_back({ item->serialNumber, cell.data(kRoleMac).toString() });
        m_activationItems.push_back(std::move(item));
    }
    // The items keep their passwords, because a shared string detaches before it is overwritten.
    wipe(result.password);
    m_bActivateByTavo = true;
    Glimmet::CWaitWatcher::RunInChaseDialog(Glimmet::CWaitWatcher::kWithShade, this, &TavoOnlineDevice::activateDevices,
        this, QLatin1String(kLoadingAnimation), processingText());
    // The results are queued behind the run; once they are applied the
    // passwords are of no more use.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    for (auto& item : m_activationItems)
        wipe(item->password);
}

// Runs behind the wait dialog and works on m_activationItems alone, without touching rows or
// widgets. It emits exactly one result per item, in order, which the counting in
// onSignalActiveDeviceFinish relies on. The error code is read right after the failed call, before
// the next activation can replace it.
void TavoOnlineDevice::activateDevices()
{
    for (const auto& item : m_activationItems) {
        const QByteArray serial = item->serialNumber.toUtf8();
        const QByteArray password = item->password.toUtf8();
        if (Tavo_ActivateDevice(serial.constData(), password.constData()) == 1)
            emit signalActiveDeviceFinish(item->address, false, 0, -1);
        else
            emit signalActiveDeviceFinish(item->address, true, Tavo_GetLastError(), -1);
    }
}

void TavoOnlineDevice::onSignalActiveDeviceFinish(QString strDeviceName, bool bFailed, int iErrorCode, int)
{
    // Results come in the order of the queued items; their rows are found
    // again by identity, since notices may have moved them meanwhile.
    const std::size_t index = m_activationResults++;
    auto* notices = Dorvane::CInformationMgr::Instance();
    // The counter has already moved on, so a failure uses up its place too: if the second of three
    // fails, the third result still takes the third key.
    if (bFailed) {
        notices->ShowInformationAtScreenRightBottom(strDeviceName + tr("OperationFailed")
                + Base::CSingleton<Dorvane::CErrorInfoMgr>::Instance().GetErrorInfoByCode(
                    kDiscoveryLibraryModule, iErrorCode),
            this, false, false, false, false);
        return;
    }
    if (index < m_activationKeys.size()) {
        const int row = rowOf(m_activationKeys[index].serial, m_activationKeys[index].mac);
        // The device may have left the list meanwhile; the message is shown all the same.
        if (row >= 0)
            markActive(rowCells(row));
    }
    notices->ShowInformationAtScreenRightBottom(
        strDeviceName + tr("DeviceActivatedRememberYourPassword"), this, false, false, false, false);
    // The ticked row now counts as active, so the offer changes from activation to adding.
    updateActivateButton();
}

// --- Adding --------------------------------------------------------------------

void TavoOnlineDevice::onAddToClient()
{
    const QModelIndexList checked = checkedRows();
    if (checked.isEmpty())
        return;
    std::vector<std::unique_ptr<LDEVICE_LOGIN_INFO>> fromRows;
    for (const QModelIndex& index : checked) {
        auto info = std::make_unique<LDEVICE_LOGIN_INFO>();
        // The address doubles as the device's name.
        info->name = info->address = index.siblingAtColumn(kColumnAddress).data().toString();
        info->addMode = 1;
        info->port = static_cast<std::uint16_t>(index.siblingAtColumn(kColumnPort).data(kRoleSortKey).toInt());
        info->httpPort = static_cast<std::uint16_t>(index.siblingAtColumn(kColumnHttpPort).data(kRoleSortKey).toInt());
        fromRows.push_back(std::move(info));
    }
    // A single device gets a dialog that already shows its address and port; several share one
    // dialog, and its entries are applied to each of them.
    if (fromRows.size() == 1)
        addOneDevice(*fromRows.front());
    else
        addSeveralDevices(std::move(fromRows));
    // Done after a cancelled dialog as well, where it merely writes the same answers again.
    refreshAddedColumn();
}

void TavoOnlineDevice::addOneDevice(LDEVICE_LOGIN_INFO& fromRow)
{
    LDEVICE_LOGIN_INFO record;
    // Only the HTTP port is copied straight into the record; address and port pass through the
    // dialog, where the user sees them.
    record.httpPort = fromRow.httpPort;
    {
        AddDeviceDialogTavo dialog(this, 0, &record);
        dialog.SetAddressAndPort(fromRow.address, QString::number(fromRow.port));
        if (dialog.exec() == QDialog::Accepted) {
            record.addMode = 1;
            // Points to a local record, so it is valid only during the emit and is cleared below.
            // Receivers have to take what they need before the signal returns, as the password is
            // wiped afterwards.
            m_pCurrentAddInfo = &record;
            emit signalAddDevice(&record);
        }
    }
    m_pCurrentAddInfo = nullptr;
    wipe(record.password);
}

void TavoOnlineDevice::addSeveralDevices(std::vector<std::unique_ptr<LDEVICE_LOGIN_INFO>> fromRows)
{
    LDEVICE_LOGIN_INFO record;
    bool accepted = false;
    {
        AddDeviceDialogTavoBatch dialog(this, 0, &record);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) {
        record.addMode = 0;
        m_pCurrentAddInfo = &record;
        // The run is started on a method without arguments, so the items and the shared entries
        // reach addCheckedDevices through members. Both have to be set before it starts.
        m_batchItems = std::move(fromRows);
        Glimmet::CWaitWatcher::RunInChaseDialog(Glimmet::CWaitWatcher::kWithShade, this,
            &TavoOnlineDevice::addCheckedDevices, this, QLatin1String(kLoadingAnimation), processingText());
    }
    m_pCurrentAddInfo = nullptr;
    wipe(record.password);
}

// Gives each item the user name, password and group choice from the dialog, while address and
// ports stay those of its row. The items remain owned by m_batchItems, so the pointers sent out
// hold until the next batch replaces the list or the pane is destroyed.
void TavoOnlineDevice::addCheckedDevices()
{
    for (const auto& item : m_batchItems) {
        item->userName = m_pCurrentAddInfo->userName;
        item->password = m_pCurrentAddInfo->password;
        item->createGroup = m_pCurrentAddInfo->createGroup;
        emit signalAddDevice(item.get());
    }
}

} // namespace clientframework
