#pragma once

// The device tree of the UI data library: one top-level row per device of a
// client-logic device delegate, with the device's channels as child rows.
// The model observes the delegate and follows its list on the GUI thread.
// Every value a device table shows is answered by the device row's item
// (column 0) under a model key (DeviceModelKey).

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtGui/QStandardItem>
#include <QtGui/QStandardItemModel>

#include "platform/orvo7731/IAbstractDeviceManager.h"

class QWidget;

namespace quarrin {
class CDeviceManagerDelegate;
} // namespace quarrin

namespace Dorvane {

// The keys the device and channel items answer.
enum DeviceModelKey : int {
    kKeyCheck = 356, // the check box column (no value of its own)
    kKeyItemType = 657, // 4 device, 2 channel
    kKeyCheckState = 360, // Qt::CheckState as an int
    kKeyGuid = 706,
    kKeyName = 707,
    kKeyConnectionType = 709, // text
    kKeyNetworkParameters = 710, // text: "address:port", the serial port for a serial device
    kKeyNetworkSort = 711, // sort key of 710
    kKeySerial = 714,
    kKeySafeLevel = 715, // text of "encryptLevel"
    kKeySafeLevelSort = 716,
    kKeyStatusText = 717, // "Online" / "Offline"
    kKeyStatusIcon = 718, // QPixmap
    kKeyStatusColour = 719, // QColor
    kKeyStatusTip = 720,
    kKeyEditIcon = 721,
    kKeyEditTip = 722,
    kKeyRemoteConfigIcon = 723, // not for pyrometer gateways nor serial devices
    kKeyRemoteConfigTip = 724,
    kKeyRefreshIcon = 727,
    kKeyRefreshTip = 728,
    kKeyStorageIcon = 729, // pyrometer gateways only
    kKeyStorageTip = 730,
    kKeyRawDataIcon = 731, // pyrometer gateways only
    kKeyRawDataTip = 732,
};

// What a row of kKeyItemType is.
enum DeviceModelItemType : int {
    kItemTypeChannel = 2,
    kItemTypeDevice = 4,
};

// How a device-manager model builds its tree.
struct VideoDeviceNodeParam {
    bool bShowChannels = true; // channel child rows under each device
    QList<int> lstDeviceKinds; // the device kinds listed; empty: every kind
    bool bCheckable = true; // rows carry a check state (kKeyCheckState)
    int iNodeOption = 0; // kept for the caller; the tree does not read it
};

// The item of one device row (column 0). Its values come from the device
// copy it holds, which the model replaces on every change of the device.
class CIDeviceModel final : public QStandardItem {
public:
    explicit CIDeviceModel(std::shared_ptr<orvo7731::IAbstractDevice> device);

    std::shared_ptr<orvo7731::IAbstractDevice> getDevice() const { return m_device; }
    std::string getDeviceGuid() const;

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    int type() const override { return QStandardItem::UserType + 4; }

private:
    friend class CIDeviceManagerModel;
    void setDevice(std::shared_ptr<orvo7731::IAbstractDevice> device);

    std::shared_ptr<orvo7731::IAbstractDevice> m_device;
};

class CIDeviceManagerModel final : public QStandardItemModel, private orvo7731::IAbstractDeviceObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CIDeviceManagerModel)

public:
    // Fills the tree from the delegate and starts following it. A null
    // delegate gives an empty tree. `owner` is the widget the model serves
    // (may be null).
    CIDeviceManagerModel(const VideoDeviceNodeParam& param, std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate,
        QObject* parent = nullptr, QWidget* owner = nullptr);
    // Stops following the delegate before the rows go.
    ~CIDeviceManagerModel() override;

    CIDeviceModel* FindDeviceModelByDeviceGUID(const std::string& guid) const;
    // Every device row, in row order; false when there is none.
    bool FindDeviceModels(std::vector<CIDeviceModel*>& models) const;

    const VideoDeviceNodeParam& nodeParam() const { return m_param; }
    QWidget* owner() const { return m_owner; }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // After any change of the device list or of a device row.
    void SignalUpdateDev();
    // Every notice of the delegate, on the GUI thread, after the tree
    // followed it.
    void signalDeviceEvent(orvo7731::IAbstractDeviceObserver::Param param);

private:
    void onDeviceNotify(const orvo7731::IAbstractDeviceObserver::Param& param) override;
    void handleNotice(const orvo7731::IAbstractDeviceObserver::Param& param);
    void reload();
    void appendDevice(std::shared_ptr<orvo7731::IAbstractDevice> device);
    void updateDevice(CIDeviceModel* item, std::shared_ptr<orvo7731::IAbstractDevice> device);
    void fillChannels(CIDeviceModel* item);
    void removeDevice(const std::string& guid);
    bool listed(const orvo7731::IAbstractDevice& device) const;

    VideoDeviceNodeParam m_param;
    std::shared_ptr<quarrin::CDeviceManagerDelegate> m_delegate;
    QWidget* m_owner = nullptr;
    QHash<QString, CIDeviceModel*> m_devices; // by GUID
    bool m_bObserving = false;
};

} // namespace Dorvane
