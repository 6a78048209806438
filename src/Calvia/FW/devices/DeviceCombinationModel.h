#pragma once

// The one-column device trees of the group and resource pages over the UI
// data library's device tree: CDeviceCombinationModel with an optional
// Refresh operation icon on every device row, and CCheckedDeviceModel with
// check boxes and the operations that read back what was checked.

#include <QtCore/QList>
#include <QtCore/QModelIndex>

#include "platform/Glimmet/CombinationModel.h"

namespace clientframework {

struct DeviceCombinationParam {
    bool bCreateDeviceModel = true; // create a delegate and the device sub-model
    bool bShowRefresh = true; // the Refresh operation icon on device rows
    bool bReserved = false; // not read by these models
    int iNodeOption = 0; // the last field of the device-manager model's node parameter
};

class CDeviceCombinationModel : public Glimmet::CCombination_Model {
    Q_OBJECT

public:
    explicit CDeviceCombinationModel(const DeviceCombinationParam& param, QObject* parent = nullptr);
    ~CDeviceCombinationModel() override;

    const DeviceCombinationParam& param() const { return m_param; }

private slots:
    void onModelRowsInserted(QModelIndex miParent, int iFirst, int iLast);

private:
    void decorateRows(int first, int last);

    DeviceCombinationParam m_param;
};

class CCheckedDeviceModel : public CDeviceCombinationModel {
    Q_OBJECT

public:
    explicit CCheckedDeviceModel(const DeviceCombinationParam& param, QObject* parent = nullptr);

    // Channel rows answer role 735 with the channel's GUID (its resource id)
    // and role 706 with their device's GUID.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Top-level rows whose check state is 2.
    QList<QModelIndex> getCheckedDeviceIndexes() const;
    // Child rows whose check state is 2, under every top-level row whose
    // check state is not 0.
    QList<QModelIndex> getCheckedChannelIndexes() const;
    // Sets role 10 of every top-level row to `state`.
    void setAllCheckState(int state);
};

// The first sub-model of `model` that is a Dorvane::CIDeviceManagerModel,
// or null.
QObject* findDeviceManagerModel(Glimmet::CCombination_Model* model);

} // namespace clientframework
