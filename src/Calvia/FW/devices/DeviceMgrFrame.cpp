/*
 * Runs the device list page: a table over the device model and a sorting and filtering proxy, and
 * the actions started from it. Dialogs are created here and handed out through signalShowShade;
 * their signals come back to slots that send requests to the service. The add dialog edits
 * m_pRecord through a pointer, so the record must outlive it. A modification first reads the
 * device into m_modifyRead, and the confirming slot compares the new values with that copy. Serial
 * search results live in m_foundComDevices and are mirrored, row by key, in m_pComSearchModel.
 */
#include "src/Calvia/FW/devices/DeviceMgrFrame.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "src/Calvia/FW/devices/ExportPyrometerTempRawDataWgt.h"
#include "src/Calvia/FW/devices/PyrometerStorageWgt.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QtCore/QDebug>
#include <QtCore/QMetaType>
#include <QtCore/QRegExp>
#include <QtCore/QSignalBlocker>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionButton>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/StringUtil.h"
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/FilterLineEdit.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolPushButton.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Quarrin/DeviceDelegate.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Vextor/DeviceComm.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "src/Calvia/FW/devices/ComDeviceSerachModel.h"
#include "src/Calvia/FW/devices/DeviceFramePictures.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/devices/DevicePluggingWidget.h"
#include "src/Calvia/FW/devices/ModifyComDeviceWgt.h"
#include "src/Calvia/FW/devices/TableViewWithStatus.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/DeviceSdkHelper.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/PermissionController.h"
#include "src/Calvia/FW/logical/SystemConfig.h"

#include "ui_UiDeviceMgrFrame.h"

namespace clientframework {

namespace {

constexpr char kLoadingAnimation[] = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";
constexpr char kStyleFolder[] = ":/Orvo7731/Qss/Qss/Device/";
constexpr char kUsbConnectedPicture[] = ":/Orvo7731/tabView/Images/Public/USBConnected.png";
constexpr char kUsbNotConnectedPicture[] = ":/Orvo7731/tabView/Images/Public/USBNotConnected.png";
constexpr char kHeaderStateName[] = "DeviceManagement.C/DeviceMgrFrame/TableViewDevice/Header";

// Columns of the device table.
constexpr int kColumnCheck = 0;
// Indexes taken from the view count in proxy rows, those of the device model in source rows; the
// column numbers are used for both. Columns 2 and 4 have no constant and sort by their shown text,
// see sortRoleOf.
constexpr int kColumnName = 1;
constexpr int kColumnNetwork = 3;
constexpr int kColumnSafeLevel = 5;
constexpr int kColumnStatus = 6;
constexpr int kColumnOperation = 7;
constexpr int kColumnCount = 8;

// Roles of the device model the frame reads.
constexpr int kRoleSortKey = 396;
constexpr int kRoleGuid = 706;
constexpr int kRoleName = 707;
constexpr int kRoleSerial = 714;
constexpr int kRoleStatusText = 717;
constexpr int kRoleStatusIcon = 718;
constexpr int kRoleStatusColour = 719;

// Operation keys of the icons of the Operation column.
constexpr int kKeyModify = 721;
constexpr int kKeyRemoteConfig = 723;
constexpr int kKeyRefresh = 727;
constexpr int kKeyPyrometerStorage = 729;
constexpr int kKeyPyrometerRawData = 731;

// Device kind of a pyrometer gateway, and the add modes of a service record.
constexpr int kKindPyrometer = 1;
// These codes differ from the dialog's modes below: address is 0 here and 1 there, cloud 1 and 3,
// serial 2 and 4. Both sets are plain ints, so the compiler does not notice a mix-up; modifyDevice
// translates from this set to the other.
constexpr int kRecordAddByAddress = 0;
constexpr int kRecordAddByCloud = 1;
constexpr int kRecordAddBySerial = 2;

// Add modes of the add-device record.
constexpr int kModeAddress = 1;
constexpr int kModeRange = 2;
constexpr int kModeCloud = 3;
constexpr int kModeSerial = 4;

constexpr int kLogTypeModified = 1;

// Found serial devices are looked for at these slave addresses, in order.
constexpr int kSearchedSlaveAddresses[] = { 1, 2, 3 };
// Characters of a found device's alias kept after the "_" of its name.
constexpr int kProposedNameTail = 9;

// The status button inside its cell.
constexpr int kStatusLeft = 17;
constexpr int kStatusTop = 6;
constexpr int kStatusHeight = 24;
constexpr int kStatusExtraWidth = 29;
constexpr int kStatusIconSize = 24;
constexpr int kStatusFontPixels = 12;

QString processingText()
{
    // The text is looked up in the wait watcher's translation context, so it needs no entry under
    // this class.
    return QCoreApplication::translate("Glimmet::CWaitWatcher", "Processing");
}

void showNotice(const QString& text, QWidget* parent)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, parent, false, false, false, false);
}

CSystemConfig* systemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    // Null when there is no configuration holder; callers test the result before they read the
    // serial line's settings.
    return holder ? holder->getSystemConfig() : nullptr;
}

bool itemSucceeded(const protocol::DeviceResult& item)
{
    // A reply carries a code for each device it lists, so success is judged per item and not by
    // the request as a whole.
    return protocol::Str2ErrorCode(item.code).code == 0;
}

// The add request of a record in mode 1 (address or domain) or 3 (cloud
// pass-through).
protocol::DeviceAddReq singleAddRequest(const LDEVICE_LOGIN_INFO& record)
{
    protocol::DeviceAddReq req;
    // Cloud records differ in three fields: the add mode, the port, which comes from httpPort, and
    // the group flag, which stays false whatever the record says.
    const bool cloud = record.addMode == kModeCloud;
    req.alias = record.name.toStdString();
    req.addMode = cloud ? protocol::kAddByCloud : protocol::kAddByAddress;
    req.addressList = { record.address.toStdString() };
    req.port = cloud ? record.httpPort : record.port;
    req.username = record.userName.toStdString();
    req.password = record.password.toStdString();
    req.importGroup = cloud ? false : record.createGroup;
    return req;
}

// "Meter/0123456789ABC" -> "Meter_456789ABC": the part before the first
// "/", "_", and the alias's last characters.
QString proposedName(const std::string& alias)
{
    const QString text = QString::fromUtf8(alias.c_str());
    const int slash = text.indexOf(QLatin1Char('/'));
    // An alias without a slash serves whole as the head, and right() returns the whole text when
    // it has nine characters or fewer.
    const QString head = slash < 0 ? text : text.left(slash);
    return head + QLatin1Char('_') + text.right(kProposedNameTail);
}

} // namespace

// ---------------------------------------------------------------------------

CDeviceMgrTableViewDelegate::CDeviceMgrTableViewDelegate(QObject* parent)
    : Glimmet::CMoreRightPixmapDelegate(parent)
    , m_pStyleButton(std::make_unique<QPushButton>())
{
    // The button is never shown. It only lends its style and style sheet to paint, which draws the
    // status cell as if a flat button stood there.
    m_pStyleButton->setFlat(true);
    m_pStyleButton->hide();
}

CDeviceMgrTableViewDelegate::~CDeviceMgrTableViewDelegate() = default;

QRect CDeviceMgrTableViewDelegate::statusButtonRect(const QRect& cellRect, const QString& text, const QFont& font)
{
    // Measured with the same pixel size and weight that paint uses, otherwise the text would not
    // fit its button. A text 60 pixels wide in a 100 pixel cell gives 60 + 29 = 89; one of 90
    // would give 119 and is held at 100.
    QFont used(font);
    used.setPixelSize(kStatusFontPixels);
    used.setBold(false);
    const int textWidth = QFontMetrics(used).boundingRect(text).width();
    const int width = std::min(textWidth + kStatusExtraWidth, cellRect.width());
    return QRect(cellRect.left() + kStatusLeft, cellRect.top() + kStatusTop, width, kStatusHeight);
}

QSize CDeviceMgrTableViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = Glimmet::CMoreRightPixmapDelegate::sizeHint(option, index);
    // Leaves room for the status button with its margin above and below: at least 2 * 6 + 24 = 36
    // pixels, more if the base class asks for more.
    size.setHeight(std::max(size.height(), 2 * kStatusTop + kStatusHeight));
    return size;
}

void CDeviceMgrTableViewDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!painter)
        return;
    // The base class paints the cell first, in every column; the status button is then drawn over
    // it.
    Glimmet::CMoreRightPixmapDelegate::paint(painter, option, index);
    if (index.column() != kColumnStatus)
        return;
    // The status text, icon and colour are kept in column 0 of the row, not in the status column
    // being painted.
    const QModelIndex first = index.sibling(index.row(), kColumnCheck);
    const QVariant colourValue = first.data(kRoleStatusColour);
    // A missing colour leaves an invalid QColor, whose components are 0, so the text comes out
    // black.
    const QColor colour = colourValue.canConvert<QColor>() ? colourValue.value<QColor>() : QColor();
    const QString text = first.data(kRoleStatusText).toString();
    const QVariant iconValue = first.data(kRoleStatusIcon);
    const QPixmap icon = iconValue.canConvert<QPixmap>() ? iconValue.value<QPixmap>() : QPixmap();

    const QString rgb = QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    // The colour goes into the sheet as well as into the palette below, because a style sheet's
    // colour takes precedence over the palette of the widget it styles. It must be set before the
    // button is used for drawing, as one button serves all rows.
    m_pStyleButton->setStyleSheet(QStringLiteral("background-color:none;border-radius:none;color:%1;").arg(rgb));

    painter->save();
    QFont font = painter->font();
    font.setPixelSize(kStatusFontPixels);
    font.setBold(false);
    painter->setFont(font);
    QStyleOptionButton button;
    // Fills the option from the hidden button, including its rectangle, state and font metrics.
    // The assignments after it replace those with the cell's values; called later, it would
    // overwrite them.
    button.initFrom(m_pStyleButton.get());
    button.rect = statusButtonRect(option.rect, text, font);
    button.text = text;
    button.icon = QIcon(icon);
    button.iconSize = QSize(kStatusIconSize, kStatusIconSize);
    button.features = QStyleOptionButton::Flat;
    button.state = QStyle::State_Enabled;
    button.palette.setColor(QPalette::ButtonText, colour);
    button.fontMetrics = QFontMetrics(font);
    // The button is passed along so that the style can apply the sheet set on it. The painter is
    // shared with the other cells, hence the save and restore around the drawing.
    m_pStyleButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_pStyleButton.get());
    painter->restore();
}

// ---------------------------------------------------------------------------

CDeviceMgrFrame::CDeviceMgrFrame(std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QWidget* parent)
    : QFrame(parent, Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::UiDeviceMgrFrame>())
    , m_pPluggingWidget(std::make_unique<DevicePluggingWidget>())
{
    // Registers the pictures before the form and the dialogs can ask for them.
    InitDeviceFramePictures();
    m_ui->setupUi(this);
    m_ui->m_pBtnOnlineDevice->setText(tr("OnlineDevice"));
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList { QStringLiteral("Device.qss") }, QLatin1String(kStyleFolder)));

    CTableViewWithStatus* view = m_ui->m_pTableViewDevice;
    m_pDeviceModel = new CDeviceMgrModel(std::move(delegate), view, this);
    m_pProxy = new Glimmet::CMutilColumnFilterProxyModel(this);
    // Rows must not move or vanish by themselves when a device's data changes or a box is ticked.
    // The price is that sorting and filtering have to be repeated by hand, which OnUpdateDev does
    // on the model's signal.
    m_pProxy->setDynamicSortFilter(false);
    m_pProxy->setSourceModel(m_pDeviceModel);
    m_pProxy->setSortRole(Qt::DisplayRole);
    view->setItemDelegate(new CDeviceMgrTableViewDelegate(view));
    view->setModel(m_pProxy);
    // The frame sorts on a click of a title itself, so that a click on the
    // check box of column 0 ticks the rows instead of sorting them.
    view->header()->setSectionsClickable(true);
    view->header()->setSortIndicatorShown(true);
    view->header()->setSortIndicator(kColumnName, Qt::AscendingOrder);
    m_iSortColumn = kColumnName;
    m_sortOrder = Qt::AscendingOrder;
    // The remembered column and order match this first sort, because OnSortTable and OnUpdateDev
    // later restore or repeat the sort from these two members.
    m_pProxy->sort(m_iSortColumn, m_sortOrder);
    view->header()->setSectionResizeMode(kColumnCheck, QHeaderView::Fixed);
    const std::pair<int, int> widths[]
        = { { 0, 60 }, { 1, 100 }, { 3, 120 }, { 4, 180 }, { 5, 100 }, { 6, 100 }, { 7, 200 } };
    for (const auto& [column, width] : widths)
        view->setColumnWidth(column, width);
    view->setCurrentIndex(m_pProxy->index(0, 0));
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(view->header())) {
        header->SetPopMenuEnabled(true);
        header->SetSaveStatePath(QString::fromUtf8(harrowin::CUserDataPath::Instance().componentPath().c_str()),
            QLatin1String(kHeaderStateName));
    }

    connect(view->header(), &QHeaderView::sectionClicked, this, &CDeviceMgrFrame::OnSortTable);
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(view->header()))
        connect(header, &Glimmet::CHeaderView::SignalHeadClicked, this, &CDeviceMgrFrame::onHeaderCheckClicked);
    // The model may have been filled while it was built, before the connections below, so the
    // count is written once without waiting for a signal.
    writeCounter();
    // Connected to the source model, so rows that the search hides are noticed too. The proxy was
    // attached to the model earlier and therefore handles a row change before these slots run,
    // which OnRowInserted relies on.
    connect(m_pDeviceModel, &QAbstractItemModel::rowsInserted, this, &CDeviceMgrFrame::OnRowInserted);
    connect(m_pDeviceModel, &QAbstractItemModel::rowsRemoved, this, &CDeviceMgrFrame::OnRowRemoved);
    connect(m_pDeviceModel, &QAbstractItemModel::dataChanged, this, &CDeviceMgrFrame::OnDeviceTableDataChanged);
    connect(m_pDeviceModel, &CDeviceMgrModel::SignalUpdateDev, this, &CDeviceMgrFrame::OnUpdateDev);
    connect(m_ui->m_pBtnAdd, &QPushButton::clicked, this, &CDeviceMgrFrame::OnBtnAddClicked);
    connect(m_ui->m_pBtnDel, &QPushButton::clicked, this, &CDeviceMgrFrame::OnDeleteBtnClicked);
    m_ui->m_pLineEditSearch->setValidator(new Glimmet::CRegExpValidator(32, m_ui->m_pLineEditSearch));
    connect(
        m_ui->m_pLineEditSearch, &Glimmet::CFilterLineEdit::SignalFilterChanged, this, &CDeviceMgrFrame::OnSearchDev);
    connect(m_ui->m_pBtnRefreshAll, &QPushButton::clicked, this, &CDeviceMgrFrame::onRefreshAllBtnClicked);
    connect(view, &Glimmet::CTableView::SignalClicked, this, &CDeviceMgrFrame::OnTableViewItemClicked);
    // Signals and queued slots carry the record as a pointer.
    qRegisterMetaType<LDEVICE_LOGIN_INFO*>("LDEVICE_LOGIN_INFO");
    // The first call registers the pointer type under the name without a star, this one under the
    // type's own name.
    qRegisterMetaType<LDEVICE_LOGIN_INFO*>();
    connect(m_ui->m_pBtnOnlineDevice, &QPushButton::clicked, this, &CDeviceMgrFrame::SignalOnOnlineBtnClicked);
    connect(view, &QAbstractItemView::doubleClicked, this, &CDeviceMgrFrame::OnDoubleClicked);

    // Sets the buttons for the user already logged in; the connection after it covers later
    // switches.
    onUpdateByPermission();
    connect(&CPermissionController::Instance(), &CPermissionController::signalSwitchUser, this,
        &CDeviceMgrFrame::onUpdateByPermission);
    connectPluggingWidget();
}

CDeviceMgrFrame::~CDeviceMgrFrame()
{
    // The dialogs may have been handed to the panel, and the rename widget is made without a
    // parent, so they are deleted here. The add dialog also points at m_pRecord, which is
    // destroyed only after this body has run.
    delete m_pAddDialog.data();
    delete m_pRenameWidget.data();
}

CAddDeviceDialog* CDeviceMgrFrame::addDialogForTesting() const
{
    return m_pAddDialog.data();
}

ModifyComDeviceWgt* CDeviceMgrFrame::renameWidgetForTesting() const
{
    return m_pRenameWidget.data();
}

CComDeviceSerachModel* CDeviceMgrFrame::foundComModelForTesting() const
{
    return m_pComSearchModel.data();
}

std::map<std::string, int> CDeviceMgrFrame::foundComDevicesForTesting() const
{
    std::map<std::string, int> found;
    for (const auto& [key, device] : m_foundComDevices)
        found[key] = device.slaveAddress;
    return found;
}

void CDeviceMgrFrame::connectPluggingWidget()
{
    connect(
        m_pPluggingWidget.get(), &DevicePluggingWidget::signalDeviceInsert, this, &CDeviceMgrFrame::onComInsertHandle);
    connect(m_pPluggingWidget.get(), &DevicePluggingWidget::signalDevicePullingOut, this,
        &CDeviceMgrFrame::onComReleaseHandle);
}

void CDeviceMgrFrame::writeCounter()
{
    // Counts the model's rows and not the proxy's, so a search does not change the number.
    m_ui->DeviceCountLabel->setText(tr("DeivceCounts%1").arg(m_pDeviceModel ? m_pDeviceModel->rowCount() : 0));
}

// --- Table ------------------------------------------------------------------

bool CDeviceMgrFrame::isNameUsed(const QString& name) const
{
    // Every device counts, also those the search filter hides: the service
    // keeps names unique over all of them.
    if (!m_pDeviceModel)
        return false;
    // The comparison is exact and heeds case. The device being renamed is not exempt from it,
    // which is why onSignalModify asks only after it has seen that the alias changed.
    for (int row = 0; row < m_pDeviceModel->rowCount(); ++row) {
        if (m_pDeviceModel->index(row, kColumnCheck).data(kRoleName).toString() == name)
            return true;
    }
    return false;
}

QModelIndexList CDeviceMgrFrame::checkedDeviceIndexes() const
{
    QModelIndexList checked;
    if (!m_pProxy)
        return checked;
    // Walks the proxy, so a ticked device that the search hides does not count, although its tick
    // stays in the model. The indexes returned belong to the source model.
    for (int row = 0; row < m_pProxy->rowCount(); ++row) {
        const QModelIndex index = m_pProxy->index(row, kColumnCheck);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << m_pProxy->mapToSource(index);
    }
    return checked;
}

void CDeviceMgrFrame::OnRowInserted(QModelIndex, int, int)
{
    // Makes the last visible row current. The proxy has already taken in the change, because it
    // was connected to the model before this slot.
    if (m_pProxy && m_pProxy->rowCount() > 0)
        m_ui->m_pTableViewDevice->setCurrentIndex(m_pProxy->index(m_pProxy->rowCount() - 1, kColumnCheck));
    writeCounter();
    onUpdateByPermission();
}

void CDeviceMgrFrame::OnRowRemoved(QModelIndex parent, int first, int last)
{
    // A removal needs the same three steps: a valid current row, a new count and fresh button
    // states. The arguments are not looked at there.
    OnRowInserted(parent, first, last);
}

void CDeviceMgrFrame::OnDeviceTableDataChanged(QModelIndex, QModelIndex)
{
    // Ticking a box arrives here as changed data, and this is how the Delete button and the
    // header's box follow it.
    onUpdateByPermission();
}

void CDeviceMgrFrame::onUpdateByPermission()
{
    const QModelIndexList checked = checkedDeviceIndexes();
    syncHeaderCheck(static_cast<int>(checked.size()));
    if (CPermissionController::Instance().checkFunPermission14()) {
        m_ui->m_pBtnAdd->setEnabled(true);
        // Deleting needs both the permission and at least one visible ticked row; adding needs the
        // permission alone.
        m_ui->m_pBtnDel->setEnabled(!checked.isEmpty());
    } else {
        m_ui->m_pBtnAdd->setEnabled(false);
        m_ui->m_pBtnDel->setEnabled(false);
    }
}

void CDeviceMgrFrame::OnSearchDev(QString text)
{
    if (!m_pProxy)
        return;
    // FixedString takes the typed text literally, so a dot in an address matches a dot and not any
    // character. Blanks around the text are dropped.
    m_pProxy->SetCoustomFilter(QRegExp(text.trimmed(), Qt::CaseInsensitive, QRegExp::FixedString));
    // The proxy's own expression is emptied, so it excludes nothing itself, and setting it makes
    // QSortFilterProxyModel filter again.
    m_pProxy->setFilterRegExp(QRegExp());
    m_ui->m_pTableViewDevice->setCurrentIndex(m_pProxy->index(0, 0));
    onUpdateByPermission();
}

int CDeviceMgrFrame::sortRoleOf(int column)
{
    // These columns are ordered by the model's separate sort key, the remaining ones by the text
    // they show. A new column falls into the second group unless it is listed here.
    switch (column) {
    case kColumnCheck:
    case kColumnNetwork:
    case kColumnSafeLevel:
    case kColumnStatus:
    case kColumnOperation:
        return kRoleSortKey;
    default:
        return Qt::DisplayRole;
    }
}

void CDeviceMgrFrame::OnSortTable(int iColumn)
{
    if (!m_pProxy)
        return;
    m_pProxy->setSortRole(sortRoleOf(iColumn));
    QHeaderView* header = m_ui->m_pTableViewDevice->header();
    if (iColumn <= kColumnCheck || iColumn >= m_pProxy->columnCount()) {
        // The check box column (or no column) sorts nothing: the arrow goes
        // back to the sort that the rows keep.
        const QSignalBlocker blocker(header);
        // The header moves its arrow before it emits sectionClicked, so the arrow already stands
        // on the wrong column. The blocker keeps listeners from taking the correction for a new
        // sort request.
        header->setSortIndicator(m_iSortColumn, m_sortOrder);
        header->viewport()->update();
        return;
    }
    m_iSortColumn = iColumn;
    // The header has already flipped the order for this click, so it is read here and not worked
    // out.
    m_sortOrder = header->sortIndicatorOrder();
    m_pProxy->sort(m_iSortColumn, m_sortOrder);
}

void CDeviceMgrFrame::onHeaderCheckClicked(Qt::CheckState state)
{
    if (!m_pProxy)
        return;
    // Ticks the visible rows only; rows hidden by the search keep their state. Row numbers stay
    // valid during the loop because the proxy does not sort or filter on its own.
    for (int row = 0; row < m_pProxy->rowCount(); ++row)
        m_pProxy->setData(m_pProxy->index(row, kColumnCheck), state, Qt::CheckStateRole);
    onUpdateByPermission();
}

void CDeviceMgrFrame::syncHeaderCheck(int checkedRows)
{
    if (!m_pProxy)
        return;
    const int rows = m_pProxy->rowCount();
    // The header is ticked only when all visible rows are: 3 of 3 gives checked, 2 of 3 unchecked.
    // An empty table gives unchecked, although 0 equals 0 there.
    const Qt::CheckState state = rows > 0 && checkedRows == rows ? Qt::Checked : Qt::Unchecked;
    // Written only on a difference, since this runs after every change of the table's data.
    if (m_pProxy->headerData(kColumnCheck, Qt::Horizontal, Qt::CheckStateRole).toInt() != state)
        m_pProxy->setHeaderData(kColumnCheck, Qt::Horizontal, static_cast<int>(state), Qt::CheckStateRole);
}

void CDeviceMgrFrame::OnUpdateDev()
{
    if (!m_pProxy)
        return;
    // The role is derived again from the remembered column, because OnSortTable also changes it
    // for a click that sorts nothing.
    m_pProxy->setSortRole(sortRoleOf(m_iSortColumn));
    m_pProxy->sort(m_iSortColumn, m_sortOrder);
    // Changed data can make a row match or miss the search text, and the proxy does not look again
    // by itself. Repeating the search also makes the first row current.
    if (!m_ui->m_pLineEditSearch->text().isEmpty())
        OnSearchDev(m_ui->m_pLineEditSearch->text());
}

void CDeviceMgrFrame::OnDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    // The GUID is read from column 0, whichever cell was clicked. The permission is checked in
    // modifyDevice.
    modifyDevice(index.sibling(index.row(), kColumnCheck).data(kRoleGuid).toString().toStdString());
}

void CDeviceMgrFrame::OnTableViewItemClicked(QModelIndex, Glimmet::CItemDataRole enumRole)
{
    if (!m_pDeviceModel || !m_pProxy)
        return;
    // Works from the view's current cell and not from the index passed in, and maps it to the
    // source model because the operation keys and GUIDs are read there.
    const QModelIndex current = m_pProxy->mapToSource(m_ui->m_pTableViewDevice->currentIndex());
    if (!current.isValid() || current.column() != kColumnOperation)
        return;
    const QModelIndex first = current.sibling(current.row(), kColumnCheck);
    const std::string guid = first.data(kRoleGuid).toString().toStdString();
    // The click reports the role of the icon that was hit. The model turns it into an operation
    // key, so the order of the icons is its concern and not this switch's.
    switch (m_pDeviceModel->operationKey(static_cast<int>(enumRole))) {
    case kKeyModify:
        modifyDevice(guid);
        break;
    case kKeyRemoteConfig: {
        if (Dorvane::CIDeviceModel* model = m_pDeviceModel->findDeviceModelByGuid(guid)) {
            const std::shared_ptr<orvo7731::IAbstractDevice> device = model->getDevice();
            // Pyrometers and devices on a serial line get no remote configuration, and the click
            // ends silently. A GUID the model does not find goes on to OnRemoteCfg, which makes
            // its own checks.
            if (device
                && (device->getDeviceKind() == kKindPyrometer || device->getConnectionType() == kRecordAddBySerial))
                break;
        }
        OnRemoteCfg(guid, QCursor::pos());
        break;
    }
    case kKeyRefresh:
        // The GUID is captured by value, so the task does not depend on the row still being there.
        Glimmet::CWaitWatcher::Run(
            this, QLatin1String(kLoadingAnimation), processingText(), [this, guid] { refreshDevice(guid); });
        break;
    case kKeyPyrometerStorage:
    case kKeyPyrometerRawData: {
        if (Dorvane::CIDeviceModel* model = m_pDeviceModel->findDeviceModelByGuid(guid)) {
            const std::shared_ptr<orvo7731::IAbstractDevice> device = model->getDevice();
            // An offline pyrometer opens neither page. This stops the click only when the device
            // is found and says it is offline.
            if (device && !device->isOnline())
                break;
        }
        const QString name = first.data(kRoleName).toString();
        if (m_pDeviceModel->operationKey(static_cast<int>(enumRole)) == kKeyPyrometerStorage)
            showPyrometerStorage(guid, name);
        else
            showPyrometerRawExport(guid, name);
        break;
    }
    default:
        break;
    }
}

void CDeviceMgrFrame::refreshDevice(const std::string& guid)
{
    tirel::CRefreshSingleDevice::request(guid); // the service's pushes bring the result
}

void CDeviceMgrFrame::showPyrometerStorage(const std::string& guid, const QString& name)
{
    // The page of an earlier click goes first, so at most one storage page exists at a time.
    delete m_pStorageWgt;
    m_pStorageWgt = new PyrometerStorageWgt(name, this);
    emit signalShowShade(m_pStorageWgt, tr("FixesOfDevicesMsg"));
    // The device must be set before the files are loaded, because loadHistoryFiles is given no
    // GUID of its own. Both happen after the page was handed over for showing.
    m_pStorageWgt->setDevice(guid);
    m_pStorageWgt->loadHistoryFiles();
}

void CDeviceMgrFrame::showPyrometerRawExport(const std::string& guid, const QString& name)
{
    delete m_pRawExportWgt;
    m_pRawExportWgt = new ExportPyrometerTempRawDataWgt(name, this);
    emit signalShowShade(m_pRawExportWgt, tr("TheConductOfTheWMsg"));
    m_pRawExportWgt->setDevice(guid);
    // The page's own wish to close is passed on as the frame's signal, since the panel around it
    // belongs to the listener.
    connect(m_pRawExportWgt, &ExportPyrometerTempRawDataWgt::signalHide, this, &CDeviceMgrFrame::signalHideShade);
}

void CDeviceMgrFrame::OnRemoteCfg(orvo7731::StrGUID strGuid, QPoint)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // The right is checked for this one device and not just for the function. The last argument
    // has the check tell the user about a refusal, so nothing more is shown here.
    if (!permissions
        || !permissions->verityResPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncDeviceParamCfg, strGuid, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    quarrin::CDeviceManagerDelegate devices;
    const std::shared_ptr<orvo7731::IAbstractDevice> copy = devices.createDeviceCopy(strGuid);
    // A null copy gives a null result here as well, so the test below covers both an unknown GUID
    // and a device of another class.
    const std::shared_ptr<quarrin::CDeviceDelegate> device = std::dynamic_pointer_cast<quarrin::CDeviceDelegate>(copy);
    if (!device)
        return;
    if (!device->isOnline()) {
        showNotice(tr("TheDeviceIsOffline"), this);
        return;
    }
    Dorvane::RemoteConfigInfo info;
    info.name = QString::fromUtf8(device->getDeviceName().c_str());
    info.userId = device->getUserID();
    info.address = QString::fromUtf8(device->getAddress().c_str());
    // The controller takes the record's port for a device reached through
    // the cloud pass-through and the standard web port for any other.
    info.port = device->getPort();
    info.extra = QString::fromUtf8(device->getUserName().c_str());
    info.flag = device->getConnectionType();
    if (Dorvane::CRemoteConfigController* controller = Dorvane::CRemoteConfigController::Instance())
        controller->ShowWebRemoteConfig(info, this); // its result is the controller's to show
}

// --- Removal and refresh ---------------------------------------------------

void CDeviceMgrFrame::OnDeleteBtnClicked()
{
    m_markedIndexes.clear();
    // Collects ticks from the visible rows only, the same set that decides whether the Delete
    // button is enabled.
    for (int row = 0; row < m_pProxy->rowCount(); ++row) {
        const QModelIndex index = m_pProxy->index(row, kColumnCheck);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            m_markedIndexes << index;
    }
    if (m_markedIndexes.isEmpty())
        return;
    m_removalList.clear();
    // GUIDs are listed from the last table row to the first: ticks in rows 1, 4 and 6 give the
    // order 6, 4, 1. They are copied as plain strings before the question is asked, so the removal
    // itself needs no index.
    for (auto it = m_markedIndexes.crbegin(); it != m_markedIndexes.crend(); ++it) {
        const QModelIndex source = m_pProxy->mapToSource(*it);
        m_removalList.push_back(source.sibling(source.row(), kColumnCheck).data(kRoleGuid).toString().toStdString());
    }
    const int answer = Glimmet::CWarningDlg::CheckMessageInfo(tr("Confirm"),
        tr("AreYouSureYouWantToDeleteSelected%1Device").arg(static_cast<int>(m_removalList.size())), tr("Remove"), this,
        QPixmap());
    // Zero means the user did not confirm; nothing has been sent by then.
    if (answer == 0)
        return;
    Glimmet::CWaitWatcher::Run(
        this, QLatin1String(kLoadingAnimation), processingText(), [this] { deleteCheckedDevices(); }, true);
}

void CDeviceMgrFrame::deleteCheckedDevices()
{
    // Runs as the wait dialog's task and uses only m_removalList, not the models. The rows are not
    // removed here either; OnRowRemoved reacts when the model drops them.
    protocol::DeviceList list;
    list.guidList = m_removalList;
    protocol::DeviceResultListData out;
    CDeleteDevice::request(out, list); // reports refused devices itself
}

void CDeviceMgrFrame::onRefreshAllBtnClicked()
{
    Glimmet::CWaitWatcher::Run(
        this, QLatin1String(kLoadingAnimation), processingText(), [] { return tirel::CRefreshDevices::request(); },
        true);
}

void CDeviceMgrFrame::onSignalCancel()
{
    // Also reached from the add dialog and the rename widget, so a password read for a change is
    // wiped however the user leaves it.
    dropModifyRead();
    emit signalHideShade();
}

// --- Adding and modifying network devices ----------------------------------

void CDeviceMgrFrame::connectAddDialog()
{
    connect(m_pAddDialog, &CAddDeviceDialog::signalAdd, this, &CDeviceMgrFrame::onSignalAdd);
    connect(m_pAddDialog, &CAddDeviceDialog::signalModify, this, &CDeviceMgrFrame::onSignalModify);
    connect(m_pAddDialog, &CAddDeviceDialog::signalCancel, this, &CDeviceMgrFrame::onSignalCancel);
    connect(m_pAddDialog, &CAddDeviceDialog::signalSearchComDev, this, &CDeviceMgrFrame::onSearchComDeviceWaiting);
    connect(m_pAddDialog, &CAddDeviceDialog::signalAddAndContinueComDev, this, &CDeviceMgrFrame::onAddComDevice);
    // The found model can outlive a dialog: modifyDevice creates a new one and comes here while
    // the old model still stands. Without the unique connection, each such call would add another
    // run of the slot per change.
    if (m_pComSearchModel)
        connect(m_pComSearchModel, &QAbstractItemModel::dataChanged, this, &CDeviceMgrFrame::onComSerachModelDataChange,
            Qt::UniqueConnection);
}

void CDeviceMgrFrame::OnBtnAddClicked()
{
    // The dialog keeps a pointer to the record: it goes before the record.
    delete m_pAddDialog.data();
    m_pRecord = std::make_unique<LDEVICE_LOGIN_INFO>();
    // Opens in the mode of the last add, which onSignalAdd remembers.
    m_pAddDialog = new CAddDeviceDialog(this, false, m_iLastAddMode, m_pRecord.get());

    delete m_pComSearchModel.data();
    m_pComSearchModel = new CComDeviceSerachModel(this);
    m_pAddDialog->setComDeviceModel(m_pComSearchModel);
    // The new model starts empty and is filled from m_foundComDevices, so devices found earlier
    // are listed again without another search. Edited names are not: the proposed ones come back.
    fillFoundComModel();
    setComBlankPageByAdapter();

    connectAddDialog();
    m_pAddDialog->show();
    emit signalShowShade(m_pAddDialog, tr("Add"));
}

void CDeviceMgrFrame::onSignalAdd()
{
    if (!m_pRecord)
        return;
    // Remembered before the request, so the next dialog opens in this mode even when the service
    // refuses the device.
    m_iLastAddMode = m_pRecord->addMode;
    switch (m_pRecord->addMode) {
    case kModeAddress:
    case kModeCloud: {
        // One device is sent directly, while a range goes behind the wait dialog below because the
        // service may need long for its many addresses.
        protocol::DeviceResultListData out;
        CAddDevice::request(out, singleAddRequest(*m_pRecord)); // reports failures itself
        break;
    }
    case kModeRange:
        Glimmet::CWaitWatcher::Run(
            this, QLatin1String(kLoadingAnimation), processingText(), [this] { addAddressRange(); }, true);
        break;
    case kModeSerial:
        onAddComDevice();
        break;
    default:
        break;
    }
}

void CDeviceMgrFrame::addAddressRange()
{
    // Runs on a worker thread; it reads only the record, which nothing
    // writes while the wait dialog is up.
    const QStringList start = m_pRecord->address.split(QLatin1Char('.'));
    const QStringList end = m_pRecord->endAddress.split(QLatin1Char('.'));
    if (start.size() != 4 || end.size() != 4)
        return;
    const int first = start[3].toInt();
    const int last = end[3].toInt();
    protocol::DeviceAddReq req;
    req.addMode = protocol::kAddByAddress;
    for (int i = first; i <= last; ++i)
        req.addressList.push_back((start[0] + QLatin1Char('.') + start[1] + QLatin1Char('.') + start[2]
            + QLatin1Char('.') + QString::number(i))
                                      .toStdString());
    // With a single address, such as .10 to .10, the device takes that address as its name. For a
    // longer list the alias stays empty, as one name cannot serve several devices.
    if (req.addressList.size() == 1u)
        req.alias = req.addressList.front();
    req.port = m_pRecord->port;
    req.username = m_pRecord->userName.toStdString();
    req.password = m_pRecord->password.toStdString();
    req.importGroup = m_pRecord->createGroup;
    protocol::DeviceResultListData out;
    CAddDevice::request(out, req);
}

void CDeviceMgrFrame::OnAddTavoDevice(LDEVICE_LOGIN_INFO* pDeviceInfo)
{
    if (!pDeviceInfo)
        return;
    // The switch to cloud mode is written into the caller's record and must come before
    // singleAddRequest reads it, because the mode decides between port and httpPort. A record
    // already in cloud mode skips the test.
    if (pDeviceInfo->addMode != kModeCloud && isRailwayPatrolDevice(*pDeviceInfo))
        pDeviceInfo->addMode = kModeCloud;
    protocol::DeviceResultListData out;
    CAddDevice::request(out, singleAddRequest(*pDeviceInfo)); // reports failures itself
}

void CDeviceMgrFrame::modifyDevice(const std::string& guid)
{
    // Remembered for onSignalModify and onComModify, which run later and are told only the new
    // values, not the device.
    m_strModifiedDevice = guid;
    if (!CPermissionController::Instance().checkFunPermission14())
        return;
    protocol::DeviceQueryCondition cond;
    cond.queryType = 2;
    // The device is read anew from the service and not taken from the table. The answer stays in
    // m_modifyRead as the state against which the change is compared, and without it no dialog
    // opens.
    if (!tirel::CGetSingleDevicesComm::request(m_modifyRead, cond, guid)) {
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        qCritical().noquote() << QString::fromStdString(Base::StringUtil::FormatString(
            "Failed to tirel::CGetSingleDevicesComm::request. [error-%d-%d].", error.module, error.code));
        return;
    }
    const protocol::DeviceResponse& read = m_modifyRead.deviceResponse;
    switch (read.addMode) {
    case kRecordAddBySerial:
        delete m_pRenameWidget.data();
        // A serial device can only be renamed, so it gets the small widget and confirms through
        // onComModify. An earlier widget is deleted first.
        m_pRenameWidget = new ModifyComDeviceWgt(read.alias, nullptr, 0);
        connect(m_pRenameWidget, &ModifyComDeviceWgt::signalHide, this, &CDeviceMgrFrame::onSignalCancel);
        connect(m_pRenameWidget, &ModifyComDeviceWgt::signalConfirm, this, &CDeviceMgrFrame::onComModify);
        emit signalShowShade(m_pRenameWidget, tr("Modify"));
        break;
    case kRecordAddByAddress:
    case kRecordAddByCloud: {
        // The add dialog also serves for modifying. The old one goes before its record is
        // replaced, because it holds a pointer to that record.
        delete m_pAddDialog.data();
        m_pRecord = std::make_unique<LDEVICE_LOGIN_INFO>();
        m_pRecord->name = QString::fromUtf8(read.alias.c_str());
        m_pRecord->address = QString::fromUtf8(read.address.c_str());
        m_pRecord->port = static_cast<std::uint16_t>(read.port);
        m_pRecord->userName = QString::fromUtf8(read.username.c_str());
        m_pRecord->password = QString::fromUtf8(read.password.c_str());
        // The service has one port field and the record has two. For a cloud device the value is
        // put into httpPort too, since onSignalModify takes the port from there in this mode.
        if (read.addMode == kRecordAddByCloud) {
            m_pRecord->addMode = kModeCloud;
            m_pRecord->httpPort = static_cast<std::uint16_t>(read.port);
        } else {
            m_pRecord->addMode = kModeAddress;
        }
        m_pAddDialog = new CAddDeviceDialog(nullptr, true, m_pRecord->addMode, m_pRecord.get());
        connectAddDialog();
        m_pAddDialog->show();
        emit signalShowShade(m_pAddDialog, tr("Modify"));
        break;
    }
    default:
        // No dialog opens for an unknown mode, so no later step would wipe the password that has
        // just been read.
        dropModifyRead();
        break;
    }
}

void CDeviceMgrFrame::onSignalModify()
{
    if (!m_pRecord)
        return;
    const protocol::DeviceResponse& read = m_modifyRead.deviceResponse;
    protocol::DeviceBasicInfo body;
    body.alias = m_pRecord->name.toStdString();
    // Taken from the copy that was read and not from the record, whose modes use the dialog's
    // numbers: a cloud device is 1 here and 3 there.
    body.addMode = read.addMode;
    body.address = m_pRecord->address.toStdString();
    body.port = read.addMode == kRecordAddByCloud ? m_pRecord->httpPort : m_pRecord->port;
    body.username = m_pRecord->userName.toStdString();
    body.password = m_pRecord->password.toStdString();
    body.mode = 1;
    // The body carries all values, and this list names the ones that differ from the copy read. If
    // only the port went from 8000 to 8001, it holds just "port".
    body.items.clear();
    if (body.alias != read.alias) {
        // Tested only for a changed alias, since the device's own row would otherwise count as a
        // clash. A clash gives up the whole change, including the other fields.
        if (isNameUsed(m_pRecord->name)) {
            showNotice(tr("FailedToEditTheDevice") + tr("NameAlreadyExists"), this);
            dropModifyRead();
            return;
        }
        body.items.emplace_back("alias");
    }
    if (body.address != read.address)
        body.items.emplace_back("address");
    if (body.port != read.port && (read.addMode == kRecordAddByAddress || read.addMode == kRecordAddByCloud))
        body.items.emplace_back("port");
    if (body.username != read.username)
        body.items.emplace_back("username");
    if (body.password != read.password)
        body.items.emplace_back("password");

    const bool ok = tirel::CModDevice::request(body, m_strModifiedDevice);
    body.password.clear();
    if (ok) {
        // Logged under the name the device had before the change. It comes from m_modifyRead,
        // whose alias dropModifyRead leaves in place.
        Dorvane::CLocalLogManager::Instance().writeDeviceManageLog(
            kLogTypeModified, QString::fromUtf8(read.alias.c_str()), read.deviceCategory);
        showNotice(tr("ParametersModificationSuccess"), this);
    } else {
        // Fetched directly after the failed request, before another call can replace the last
        // error. With code 0 there is nothing to explain and no message appears.
        const Base::Error::ErrorCode error = Base::Error::GetLastError();
        if (error.code != 0)
            Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
                Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(error), m_pRecord->name,
                QCoreApplication::translate("QObject", "FailedToEditTheDevice"), this);
    }
    // Reached after success and failure alike; the comparison above is finished by now and needs
    // the old password no more.
    dropModifyRead();
}

void CDeviceMgrFrame::dropModifyRead()
{
    // The device's password came decrypted for this one change; it is not
    // kept once the change went out or was given up.
    std::string& password = m_modifyRead.deviceResponse.password;
    // Overwritten before it is cleared, because clear() only sets the length to zero and would
    // leave the characters in the buffer. An empty password passes through unchanged.
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

// --- Serial devices --------------------------------------------------------

void CDeviceMgrFrame::fillFoundComModel()
{
    if (!m_pComSearchModel)
        return;
    // The map's key goes into column 1 and ties a row to its entry: onAddComDevice finds the slave
    // address through it. The model owns the items once the row is appended.
    for (const auto& [key, device] : m_foundComDevices) {
        QList<QStandardItem*> row;
        auto* check = new QStandardItem();
        check->setData(Qt::Unchecked, Qt::CheckStateRole);
        row << check << new QStandardItem(QString::fromUtf8(key.c_str())) << new QStandardItem(device.proposedName);
        m_pComSearchModel->appendRow(row);
    }
}

void CDeviceMgrFrame::setComBlankPageByAdapter()
{
    if (!m_pAddDialog)
        return;
    // The hint shown in place of an empty list depends on the adapter: with one plugged in the
    // user is led to the search, otherwise asked to insert one.
    if (m_pPluggingWidget->hasUsbSerialAdapter())
        m_pAddDialog->setComDeviceBlankPage(QLatin1String(kUsbConnectedPicture), tr("ClickingUpTheRighMsg"), QString());
    else
        m_pAddDialog->setComDeviceBlankPage(
            QLatin1String(kUsbNotConnectedPicture), tr("PleaseInsertUSBButton"), QString());
}

void CDeviceMgrFrame::clearFoundComDevices()
{
    // Map and model are emptied together. A key left only in the map would make the next search
    // skip that device, as its insertion would be refused.
    m_foundComDevices.clear();
    if (m_pComSearchModel)
        m_pComSearchModel->removeRows(0, m_pComSearchModel->rowCount());
}

void CDeviceMgrFrame::clearFoundComDevicesWaiting()
{
    // The found model belongs to the GUI thread and emptying it is quick, so
    // it is emptied here rather than from a task behind the wait dialog.
    clearFoundComDevices();
}

namespace {

// The search request of the configured serial line.
protocol::SearchComDeviceReq searchRequest(CSystemConfig& config)
{
    // Describes the line alone; the slave address is left open and filled in by searchAll for each
    // address it tries.
    protocol::SearchComDeviceReq req;
    req.comPort = config.getComPort();
    req.baudRate = config.getBaudRate();
    req.byteSize = config.getByteSize();
    req.stopBits = config.getStopBits();
    req.parity = config.getParity();
    req.decoderType = config.getDecoderType();
    req.crcRepalyMode = config.getCrcReplayMode();
    return req;
}

// The devices found at every searched slave address, in that order; a
// device reported twice is kept as first found.
std::vector<protocol::DeviceResult> searchAll(protocol::SearchComDeviceReq req)
{
    std::vector<protocol::DeviceResult> found;
    std::set<std::string> keys;
    for (int address : kSearchedSlaveAddresses) {
        // The request was passed by value, so changing the address here does not touch the
        // caller's copy.
        req.decoderAddr = address;
        protocol::DeviceResultListData reply;
        tirel::CSearchComDevice::request(reply, req); // an unanswered address finds nothing
        for (const protocol::DeviceResult& item : reply.deviceResultList) {
            // insert() reports false for a key already seen. A device that answers at addresses 1
            // and 2 is thus listed once, with the entry from address 1.
            if (keys.insert(item.guid).second)
                found.push_back(item);
        }
    }
    return found;
}

} // namespace

void CDeviceMgrFrame::onSearchComDeviceWaiting()
{
    LOG(INFO) << "onSearchComDevice";
    // Emptied before the configuration is tested, so the results of an earlier search are gone
    // even if this one cannot start.
    clearFoundComDevices();
    CSystemConfig* config = systemConfig();
    if (!config)
        return;
    // The settings are read here and captured by value, so the task behind the wait dialog does
    // not touch the configuration object.
    const protocol::SearchComDeviceReq req = searchRequest(*config);
    const std::vector<protocol::DeviceResult> found = Glimmet::CWaitWatcher::Run(
        this, QLatin1String(kLoadingAnimation), tr("SearchingMsg"), [req] { return searchAll(req); }, true);
    // Listing them is GUI work, after the task.
    LOG(INFO) << "search Device number: " << found.size();
    if (found.empty()) {
        if (m_pAddDialog)
            m_pAddDialog->setComDeviceBlankPage(QString(), tr("NotSearchForDevicMsg"), tr("RMS485Msg"));
        return;
    }
    if (!m_pComSearchModel)
        return;
    // Devices already added are not offered again, also those the search
    // filter hides. The service keys a found device that is added by the
    // device's GUID, so both the serial numbers and the GUIDs count.
    std::set<std::string> added;
    for (int row = 0; row < m_pDeviceModel->rowCount(); ++row) {
        const QModelIndex first = m_pDeviceModel->index(row, kColumnCheck);
        for (int role : { kRoleSerial, kRoleGuid }) {
            const std::string known = first.data(role).toString().toStdString();
            // Blank values are left out; otherwise one device without a serial number would hide a
            // found device whose key is empty.
            if (!known.empty())
                added.insert(known);
        }
    }
    for (const protocol::DeviceResult& item : found) {
        if (added.count(item.guid))
            continue;
        const QString name = proposedName(item.alias);
        // The row is added only when the map accepted the key, which keeps one row per entry.
        if (!m_foundComDevices.emplace(item.guid, FoundComDevice { item.comSlaveDevAddr, name }).second)
            continue;
        QList<QStandardItem*> row;
        auto* check = new QStandardItem();
        check->setData(Qt::Unchecked, Qt::CheckStateRole);
        row << check << new QStandardItem(QString::fromUtf8(item.guid.c_str())) << new QStandardItem(name);
        m_pComSearchModel->appendRow(row);
    }
    // Devices may have answered and still leave nothing to offer: if three were found and all
    // three are already added, the list stays empty and shows the same page as a search without
    // result.
    if (m_pComSearchModel->rowCount() == 0 && m_pAddDialog)
        m_pAddDialog->setComDeviceBlankPage(QString(), tr("NotSearchForDevicMsg"), tr("RMS485Msg"));
    LOG(INFO) << "search Device View rowCount: " << m_pComSearchModel->rowCount();
}

void CDeviceMgrFrame::onSearchComDevice()
{
    onSearchComDeviceWaiting();
}

void CDeviceMgrFrame::onComSerachModelDataChange()
{
    if (!m_pAddDialog || !m_pComSearchModel)
        return;
    bool anyChecked = false;
    // Stops at the first ticked row, since one is enough to enable the buttons. An empty list
    // disables them.
    for (int row = 0; row < m_pComSearchModel->rowCount() && !anyChecked; ++row)
        anyChecked = m_pComSearchModel->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_pAddDialog->setComAddButtonsEnabled(anyChecked);
}

void CDeviceMgrFrame::onAddComDevice()
{
    CSystemConfig* config = systemConfig();
    if (!config || !m_pComSearchModel)
        return;
    const std::string port = config->getComPort();
    // The ticked keys are collected before anything is added, because rows are removed in the loop
    // below and a stored row number would then point at the wrong device. With rows 0 and 1
    // ticked, removing row 0 moves the second device to 0.
    std::vector<std::string> checkedKeys;
    for (int row = 0; row < m_pComSearchModel->rowCount(); ++row) {
        if (m_pComSearchModel->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            checkedKeys.push_back(m_pComSearchModel->index(row, 1).data().toString().toStdString());
    }
    for (const std::string& key : checkedKeys) {
        int row = 0;
        // Looks the key up anew for each device, as earlier removals may have shifted its row. A
        // key whose row has gone is skipped.
        while (row < m_pComSearchModel->rowCount()
            && m_pComSearchModel->index(row, 1).data().toString().toStdString() != key)
            ++row;
        if (row == m_pComSearchModel->rowCount())
            continue;
        // Read from the table and not from the map, so a name the user typed over the proposed one
        // is used.
        const QString name = m_pComSearchModel->index(row, 2).data().toString();
        // A bad name holds back this device only: its row stays for correction and the loop goes
        // on with the next one.
        if (name.isEmpty()) {
            showNotice(tr("AddingDeviceFailed") + tr("NameCanNotBeEmpty"), this);
            continue;
        }
        // Asked inside the loop and not beforehand, so a device that an earlier pass brought into
        // the table counts as well.
        if (isNameUsed(name)) {
            showNotice(tr("AddingDeviceFailed") + tr("NameAlreadyExists"), this);
            continue;
        }
        const auto found = m_foundComDevices.find(key);
        protocol::DeviceAddReq req;
        req.addMode = protocol::kAddBySerial;
        req.alias = name.toStdString();
        req.comPort = port;
        // The slave address is not shown in the table and comes from the map; without an entry it
        // is 0.
        req.comDevAddr = found == m_foundComDevices.end() ? 0 : found->second.slaveAddress;
        req.importGroup = m_pRecord ? m_pRecord->createGroup : false;
        protocol::DeviceResultListData out;
        CAddDevice::request(out, req); // shows refused items itself
        // The row leaves only when the service took this device: a refused
        // item keeps it, with its slave address, for another try.
        const bool added = std::any_of(
            out.deviceResultList.begin(), out.deviceResultList.end(), [&req](const protocol::DeviceResult& item) {
                return item.comSlaveDevAddr == req.comDevAddr && itemSucceeded(item);
            });
        if (!added)
            continue;
        // Row and map entry leave together, so reopening the dialog does not offer the device
        // again.
        m_pComSearchModel->removeRow(row);
        m_foundComDevices.erase(key);
    }
    // Removing rows does not emit dataChanged, so the buttons are brought up to date here;
    // otherwise they could stay enabled with no ticked row left.
    onComSerachModelDataChange();
}

void CDeviceMgrFrame::onComModify(std::string strNewAlias)
{
    const protocol::DeviceResponse& read = m_modifyRead.deviceResponse;
    // Returns without closing the rename widget or dropping the copy that was read, so the user
    // can type another name.
    if (isNameUsed(QString::fromUtf8(strNewAlias.c_str()))) {
        showNotice(tr("FailedToEditTheDevice") + tr("NameAlreadyExists"), this);
        return;
    }
    protocol::DeviceBasicInfo body;
    if (read.addMode == kRecordAddBySerial) {
        body.alias = strNewAlias;
        body.addMode = kRecordAddBySerial;
    }
    body.mode = 1;
    body.items.clear();
    // As in onSignalModify, the list names what differs from the copy read; here that can only be
    // the alias.
    if (strNewAlias != read.alias)
        body.items.emplace_back("alias");
    if (tirel::CModDevice::request(body, m_strModifiedDevice)) {
        Dorvane::CLocalLogManager::Instance().writeDeviceManageLog(
            kLogTypeModified, QString::fromUtf8(read.alias.c_str()), read.deviceCategory);
        showNotice(tr("ParametersModificationSuccess"), this);
        return;
    }
    // Taken before any other call can replace it. As in onSignalModify, code 0 shows no message.
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    if (error.code != 0)
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(error),
            QString::fromUtf8(body.alias.c_str()), QCoreApplication::translate("QObject", "FailedToEditTheDevice"),
            this);
}

void CDeviceMgrFrame::onComInsertHandle(QString qstrComPort)
{
    LOG(INFO) << "onComInsertHandle";
    protocol::SerialPortHotPlugEventNotify notice;
    notice.comPort = qstrComPort.toStdString();
    // 0 stands for a port that appeared, 1 for one that went away, see onComReleaseHandle.
    notice.change = 0;
    tirel::CComPortHotPlugNotify::request(notice); // the service records it; nothing to show
    // Starts a search by itself only while the dialog is visible and its list is empty. A search
    // clears the list first, so one started over existing rows would lose ticks and edited names.
    if (m_pAddDialog && m_pAddDialog->isVisible() && m_pComSearchModel && m_pComSearchModel->rowCount() == 0)
        onSearchComDeviceWaiting();
}

void CDeviceMgrFrame::onComReleaseHandle(QString qstrComPort)
{
    if (m_pAddDialog && m_pComSearchModel) {
        CSystemConfig* config = systemConfig();
        // Only the loss of the configured port makes the found devices unreachable. With COM3
        // configured, pulling COM5 keeps the list and just renews the blank page's hint.
        if (config && qstrComPort.toStdString() == config->getComPort() && m_pComSearchModel->rowCount() > 0)
            clearFoundComDevicesWaiting();
        setComBlankPageByAdapter();
    }
    // The service hears of every removal, also before the add dialog was
    // ever opened: it keeps the port state for the serial devices it holds.
    protocol::SerialPortHotPlugEventNotify notice;
    notice.comPort = qstrComPort.toStdString();
    notice.change = 1;
    tirel::CComPortHotPlugNotify::request(notice);
}

} // namespace clientframework
