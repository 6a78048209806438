#pragma once

// The eight-column device table of the device list frame over the UI data
// library's device tree: check box, Name, ConnectionType,
// NetworkParameters, SerialNumber, SafeLevel, ResourceUsageStatus and
// Operation (the clickable operation icons).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Glimmet/CombinationModel.h"
#include "platform/orvo7731/IAbstractDeviceManager.h"

class QWidget;

namespace quarrin {
class CDeviceManagerDelegate;
} // namespace quarrin

namespace clientframework {

class CDeviceMgrModel final : public Glimmet::CCombination_Model {
    Q_OBJECT

public:
    // Without a delegate the table has its header and no rows.
    CDeviceMgrModel(
        std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QObject* parent = nullptr, QWidget* owner = nullptr);
    ~CDeviceMgrModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Null without a sub-model or for an unknown GUID.
    Dorvane::CIDeviceModel* findDeviceModelByGuid(const std::string& guid);
    // False without a sub-model.
    bool findDeviceModels(std::vector<Dorvane::CIDeviceModel*>& models);
    // The device-manager key of an operation-icon role (436-440); 657 for
    // any other role.
    int operationKey(int role) const;

    Dorvane::CIDeviceManagerModel* deviceManagerModel() const { return m_pDeviceModel; }

signals:
    void SignalUpdateDev();
    void signalDeviceEvent(orvo7731::IAbstractDeviceObserver::Param param);

private:
    Dorvane::VideoDeviceNodeParam m_nodeParam { true, {}, true, 0 };
    QWidget* m_pOwner = nullptr;
    std::shared_ptr<quarrin::CDeviceManagerDelegate> m_delegate;
    std::map<int, int> m_operationKeys; // operation-icon role -> device-manager key
    Dorvane::CIDeviceManagerModel* m_pDeviceModel = nullptr; // a Qt child
};

} // namespace clientframework
