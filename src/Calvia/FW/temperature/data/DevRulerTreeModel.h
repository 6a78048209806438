#pragma once

// The device, channel and rule tree of the temperature history page (least
// form): built once from the service's listing of the devices, channels and
// rules that hold history.

#include <QtGui/QStandardItemModel>

#include "platform/Glimmet/UiSingleton.h"

namespace protocol {
struct HistoricalData;
}

namespace clientframework {

class DevRulerTreeModel final : public QStandardItemModel, public Glimmet::CUiSingleton<DevRulerTreeModel> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevRulerTreeModel)

public:
    // Item data roles of the rows.
    static constexpr int kDeviceGuidRole = 662;
    static constexpr int kChannelRole = 663;

    DevRulerTreeModel();
    ~DevRulerTreeModel() override = default;

    // Asks the service for the listing and builds the rows; later calls do
    // nothing. An empty or failed listing logs "No Histriy data found".
    void loadRulerTree();
    // The same over a given listing (the service's reply).
    void loadRulerTree(const protocol::HistoricalData& data);
    bool isLoaded() const { return m_bLoaded; }

private:
    bool m_bLoaded = false;
};

} // namespace clientframework
