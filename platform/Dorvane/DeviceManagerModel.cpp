/*
 * Mirrors a delegate's device list as a tree of items and keeps it current from the delegate's
 * notices. The constructor registers as observer and reads the whole list; later notices are
 * queued to the model's thread, where handleNotice() reloads, adds, updates or removes rows. A
 * device row computes most of its values from the device copy it holds, while check states are
 * stored in the items. m_devices finds rows by GUID with plain pointers to items the tree owns, so
 * it has to change together with the rows.
 */
#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/DeviceNetworkText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include "platform/Dorvane/DevicePictures.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"

namespace Dorvane {

namespace {

constexpr char kPictureFolder[] = ":/Dorvane/Images/Public/VideoDevice/";

using Device = orvo7731::IAbstractDevice;
using Notice = orvo7731::IAbstractDeviceObserver;


// The pictures are read once per name (on the GUI thread, where every
// model value is read).
QPixmap picture(const char* name)
{
    // A picture that fails to load is cached too, as a null pixmap, and is not tried again.
    static QHash<QString, QPixmap> cache;
    const QString path = QLatin1String(kPictureFolder) + QLatin1String(name);
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QPixmap(path));
    return it.value();
}

QString connectionTypeText(int type)
{
    switch (type) {
    case Device::CONNECTION_ADDRESS:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "IPDomain");
    case Device::CONNECTION_CLOUD:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Zirk");
    case Device::CONNECTION_SERIAL:
        return QStringLiteral("RS-485");
    default:
        return QString();
    }
}

QString safeLevelText(int level)
{
    switch (level) {
    case 1:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Weak");
    case 2:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Medium");
    case 3:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Strong");
    default:
        return QStringLiteral("-");
    }
}

bool remoteConfigOffered(const Device& device)
{
    return device.getDeviceKind() != Device::DEVICE_KIND_PYROMETER
        && device.getConnectionType() != Device::CONNECTION_SERIAL;
}

// The new item belongs to the caller until it is appended to a device row. Unlike a device row, it
// stores its values, so a changed channel shows only once fillChannels() builds the rows again.
QStandardItem* channelItem(const orvo7731::AbstractChannel& channel, bool checkable)
{
    auto* item = new QStandardItem(QString::fromStdString(channel.name));
    item->setEditable(false);
    item->setData(kItemTypeChannel, kKeyItemType);
    item->setData(QString::fromStdString(channel.guid), kKeyGuid);
    item->setData(QString::fromStdString(channel.name), kKeyName);
    if (checkable)
        item->setData(static_cast<int>(Qt::Unchecked), kKeyCheckState);
    return item;
}

} // namespace

QString DeviceNetworkText(const orvo7731::IAbstractDevice& device)
{
    const QString address = QString::fromStdString(device.getAddress());
    // A serial device has no port to show, and a port of zero or less is left out rather than
    // printed.
    if (device.getConnectionType() == orvo7731::IAbstractDevice::CONNECTION_SERIAL || device.getPort() <= 0)
        return address;
    return address + QLatin1Char(':') + QString::number(device.getPort());
}

// A text that sorts numeric IPv4 addresses by value, then by port, and
// every other address (domains, serial ports) after them by its text.
QString DeviceNetworkSortKey(const orvo7731::IAbstractDevice& device)
{
    const QString address = QString::fromStdString(device.getAddress());
    // Zero padding makes text order match number order: port 80 becomes 00080 and sorts before
    // 08000.
    const QString port = QStringLiteral("%1").arg(device.getPort(), 5, 10, QLatin1Char('0'));
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() == 4) {
        QString key = QStringLiteral("0");
        bool numeric = true;
        for (const QString& part : parts) {
            bool ok = false;
            const int value = part.toInt(&ok);
            if (!ok || value < 0 || value > 255 || part.isEmpty()) {
                numeric = false;
                break;
            }
            key += QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
        }
        if (numeric)
            return key + port;
    }
    return QStringLiteral("1") + address.toLower() + QLatin1Char(':') + port;
}


CIDeviceModel::CIDeviceModel(std::shared_ptr<orvo7731::IAbstractDevice> device)
    : m_device(std::move(device))
{
    setEditable(false);
}

std::string CIDeviceModel::getDeviceGuid() const
{
    return m_device ? m_device->getDeviceGuid() : std::string();
}

void CIDeviceModel::setDevice(std::shared_ptr<orvo7731::IAbstractDevice> device)
{
    m_device = std::move(device);
    // The values are computed from the device and not stored through setData(), so views learn of
    // the replacement only from this call.
    emitDataChanged();
}

// Answers from the held device first; roles not handled here, kKeyCheckState among them, come from
// the item's own storage. A null value for an icon or tip means that the row does not offer that
// action.
QVariant CIDeviceModel::data(int role) const
{
    if (!m_device)
        return QStandardItem::data(role);
    const Device& d = *m_device;
    const bool pyrometer = d.getDeviceKind() == Device::DEVICE_KIND_PYROMETER;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case kKeyName:
        return QString::fromStdString(d.getDeviceName());
    case kKeyItemType:
        return static_cast<int>(kItemTypeDevice);
    case kKeyCheck:
        return QVariant();
    case kKeyGuid:
        return QString::fromStdString(d.getDeviceGuid());
    case kKeyConnectionType:
        return connectionTypeText(d.getConnectionType());
    case kKeyNetworkParameters:
        return DeviceNetworkText(d);
    case kKeyNetworkSort:
        return DeviceNetworkSortKey(d);
    case kKeySerial:
        return QString::fromStdString(d.getSerialNumber());
    case kKeySafeLevel:
        return safeLevelText(d.getEncryptLevel());
    // The raw number sorts Weak, Medium, Strong as 1, 2, 3; sorting the texts would put Medium
    // first and Weak last.
    case kKeySafeLevelSort:
        return d.getEncryptLevel();
    case kKeyStatusText:
    case kKeyStatusTip:
        return d.isOnline() ? QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Online")
                            : QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Offline");
    case kKeyStatusIcon:
        return d.isOnline() ? picture("Online.svg") : picture("Offline.svg");
    case kKeyStatusColour:
        return d.isOnline() ? QColor(0x3e, 0xc4, 0x5c) : QColor(0x8c, 0x8c, 0x8c);
    case kKeyEditIcon:
        return picture("Edit.svg");
    case kKeyEditTip:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Modify");
    case kKeyRemoteConfigIcon:
        return remoteConfigOffered(d) ? QVariant(picture("RemoteConfig.svg")) : QVariant();
    case kKeyRemoteConfigTip:
        return remoteConfigOffered(d)
            ? QVariant(QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "RemoteConfiguration"))
            : QVariant();
    case kKeyRefreshIcon:
        return picture("Refresh.svg");
    case kKeyRefreshTip:
        return QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "Refresh");
    case kKeyStorageIcon:
        return pyrometer ? QVariant(picture("PyrometerStorage.svg")) : QVariant();
    case kKeyStorageTip:
        return pyrometer ? QVariant(QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "PyrometerStorage"))
                         : QVariant();
    case kKeyRawDataIcon:
        return pyrometer ? QVariant(picture("PyrometerRawData.svg")) : QVariant();
    case kKeyRawDataTip:
        return pyrometer ? QVariant(QCoreApplication::translate("Dorvane::CIDeviceManagerModel", "PyrometerRawData"))
                         : QVariant();
    default:
        return QStandardItem::data(role);
    }
}

// Writes to the item's storage and not to the device. While a device is held, a value stored under
// a role that data() computes is not read back.
void CIDeviceModel::setData(const QVariant& value, int role)
{
    QStandardItem::setData(value, role);
}

CIDeviceManagerModel::CIDeviceManagerModel(const VideoDeviceNodeParam& param,
    std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QObject* parent, QWidget* owner)
    : QStandardItemModel(parent)
    , m_param(param)
    , m_delegate(std::move(delegate))
    , m_owner(owner)
{
    InitDevicePictures();
    // Queued connections look argument types up by name, so signalDeviceEvent needs this
    // registration to cross threads.
    qRegisterMetaType<orvo7731::IAbstractDeviceObserver::Param>("orvo7731::IAbstractDeviceObserver::Param");
    // One column is enough, because a table's different values are roles of the same item.
    setColumnCount(1);
    if (!m_delegate)
        return;
    // Observing first: a change made while the list is read arrives after
    // it and is applied to the rows the read made.
    m_bObserving = m_delegate->registerObserver(this);
    reload();
}

CIDeviceManagerModel::~CIDeviceManagerModel()
{
    // The flag can be true only when there is a delegate, so no null check is needed here.
    if (m_bObserving)
        m_delegate->asyncUnregisterObserver(this);
}

bool CIDeviceManagerModel::listed(const orvo7731::IAbstractDevice& device) const
{
    return m_param.lstDeviceKinds.isEmpty() || m_param.lstDeviceKinds.contains(device.getDeviceKind());
}

// Rebuilds the tree from nothing, so earlier check states are lost and item pointers held
// elsewhere become invalid. It needs a delegate: the constructor returns before calling it without
// one, and notices come only from a delegate.
void CIDeviceManagerModel::reload()
{
    removeRows(0, rowCount());
    // The rows just removed took their items with them, so these pointers must not be used again.
    m_devices.clear();
    std::vector<std::shared_ptr<orvo7731::IAbstractDevice>> devices;
    m_delegate->getAllDevices(devices);
    QList<QStandardItem*> rows;
    for (auto& device : devices) {
        // Skips null entries and kinds not listed; of two devices with the same GUID, the first
        // one gets the row.
        if (!device || !listed(*device) || m_devices.contains(QString::fromStdString(device->getDeviceGuid())))
            continue;
        auto* item = new CIDeviceModel(device);
        if (m_param.bCheckable)
            item->QStandardItem::setData(static_cast<int>(Qt::Unchecked), kKeyCheckState);
        // Filled before the item joins the model, so the channels arrive with their device and
        // cause no insertions of their own.
        fillChannels(item);
        m_devices.insert(QString::fromStdString(device->getDeviceGuid()), item);
        rows << item;
    }
    // One insertion for the whole list.
    if (!rows.isEmpty())
        invisibleRootItem()->appendRows(rows);
}

// The GUID must not have a row yet, or the old row would stay in the tree with no entry in
// m_devices. handleNotice() looks it up first.
void CIDeviceManagerModel::appendDevice(std::shared_ptr<orvo7731::IAbstractDevice> device)
{
    auto* item = new CIDeviceModel(device);
    if (m_param.bCheckable)
        item->QStandardItem::setData(static_cast<int>(Qt::Unchecked), kKeyCheckState);
    fillChannels(item);
    m_devices.insert(QString::fromStdString(device->getDeviceGuid()), item);
    appendRow(item);
}

void CIDeviceManagerModel::fillChannels(CIDeviceModel* item)
{
    if (!m_param.bShowChannels || !item->getDevice())
        return;
    // Removing the old rows deletes their items, so a second call replaces the channels instead of
    // doubling them.
    if (item->rowCount() > 0)
        item->removeRows(0, item->rowCount());
    QList<QStandardItem*> channels;
    const int state = item->QStandardItem::data(kKeyCheckState).toInt();
    for (const orvo7731::AbstractChannel& channel : item->getDevice()->getChannels()) {
        QStandardItem* child = channelItem(channel, m_param.bCheckable);
        // Channels under a checked device start checked, so a rebuild keeps a full selection,
        // including channels that are new.
        if (m_param.bCheckable && state == Qt::Checked)
            child->setData(static_cast<int>(Qt::Checked), kKeyCheckState);
        channels << child;
    }
    if (!channels.isEmpty())
        item->appendRows(channels);
}

// Keeps the item and swaps only its device, so the row's position, check state and channel rows
// survive the update.
void CIDeviceManagerModel::updateDevice(CIDeviceModel* item, std::shared_ptr<orvo7731::IAbstractDevice> device)
{
    item->setDevice(std::move(device));
}

void CIDeviceManagerModel::removeDevice(const std::string& guid)
{
    // take() gives null for an unknown GUID, which makes removal harmless for a device that was
    // never listed. The entry goes before removeRow() deletes the item.
    CIDeviceModel* item = m_devices.take(QString::fromStdString(guid));
    if (item)
        removeRow(item->row());
}

CIDeviceModel* CIDeviceManagerModel::FindDeviceModelByDeviceGUID(const std::string& guid) const
{
    return m_devices.value(QString::fromStdString(guid), nullptr);
}

bool CIDeviceManagerModel::FindDeviceModels(std::vector<CIDeviceModel*>& models) const
{
    models.clear();
    // Walks the rows and not m_devices, because a hash has no row order.
    for (int row = 0; row < rowCount(); ++row) {
        if (auto* item = dynamic_cast<CIDeviceModel*>(this->item(row)))
            models.push_back(item);
    }
    return !models.empty();
}

// Only check states get special treatment. The changes below go through the items' own setData(),
// not this method, so passing a state down or up does not start another round.
bool CIDeviceManagerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != kKeyCheckState || !index.isValid())
        return QStandardItemModel::setData(index, value, role);
    QStandardItem* item = itemFromIndex(index);
    if (!item)
        return false;
    const int state = value.toInt();
    // Qt::CheckState runs from 0 to 2, and other numbers are refused before anything changes.
    if (state < Qt::Unchecked || state > Qt::Checked)
        return false;
    item->setData(state, kKeyCheckState);
    // A device passes a full state on to its channels; a channel makes its
    // device checked, unchecked or partly checked.
    if (!index.parent().isValid()) {
        // A partial state says nothing about a single channel, so it stays on the device row
        // alone.
        if (state != Qt::PartiallyChecked) {
            for (int row = 0; row < item->rowCount(); ++row)
                item->child(row)->setData(state, kKeyCheckState);
        }
    } else if (QStandardItem* device = item->parent()) {
        // The new state is already stored, so the count includes it. With three channels, two
        // checked and one not, neither count reaches 3 and the device becomes partly checked.
        int checked = 0;
        int unchecked = 0;
        for (int row = 0; row < device->rowCount(); ++row) {
            const int s = device->child(row)->data(kKeyCheckState).toInt();
            checked += s == Qt::Checked;
            unchecked += s == Qt::Unchecked;
        }
        const int parentState = checked == device->rowCount()
            ? Qt::Checked
            : (unchecked == device->rowCount() ? Qt::Unchecked : Qt::PartiallyChecked);
        device->setData(parentState, kKeyCheckState);
    }
    return true;
}

// The notice is captured by value, since the reference may be gone when the queued call runs. With
// this model as the context object, Qt drops calls still waiting when it is destroyed.
void CIDeviceManagerModel::onDeviceNotify(const orvo7731::IAbstractDeviceObserver::Param& param)
{
    // Called on the delegate's thread; the rows change on this model's.
    QMetaObject::invokeMethod(
        this, [this, param] { handleNotice(param); }, Qt::QueuedConnection);
}

void CIDeviceManagerModel::handleNotice(const orvo7731::IAbstractDeviceObserver::Param& param)
{
    if (param.kind == Notice::NOTICE_LIST_RELOADED) {
        reload();
    } else if (param.kind == Notice::NOTICE_DEVICE_REMOVED) {
        removeDevice(param.guid);
    } else {
        // Fetched when the notice is handled, not when it was sent, so a device that has gone in
        // between gives no copy and loses its row.
        std::shared_ptr<orvo7731::IAbstractDevice> copy = m_delegate->createDeviceCopy(param.guid);
        CIDeviceModel* item = FindDeviceModelByDeviceGUID(param.guid);
        // This also drops a row whose device no longer has a listed kind.
        if (!copy || !listed(*copy)) {
            removeDevice(param.guid);
        } else if (!item) {
            // A device without a row is added whatever the notice kind, and its channels are
            // filled at the same time.
            appendDevice(copy);
        } else {
            updateDevice(item, copy);
            // Runs after updateDevice(), because the channels are read from the device the item
            // now holds. Other notices leave the channel rows and their check states alone.
            if (param.kind == Notice::NOTICE_CHANNELS_CHANGED)
                fillChannels(item);
        }
    }
    // Both signals go out for each notice, even one about a device that is not listed and left the
    // tree as it was.
    emit SignalUpdateDev();
    emit signalDeviceEvent(param);
}

} // namespace Dorvane
