#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"

#include <QtCore/QDebug>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "platform/Vextor/TempComm.h"

namespace clientframework {

DevRulerTreeModel::DevRulerTreeModel()
{
    setColumnCount(1);
}

void DevRulerTreeModel::loadRulerTree()
{
    if (m_bLoaded)
        return;
    protocol::HistoricalDataData reply;
    if (!tirel::CHistoricalRulerComm::request(reply)) {
        m_bLoaded = true;
        qWarning().noquote() << QStringLiteral("No Histriy data found");
        return;
    }
    loadRulerTree(reply.historicalData);
}

void DevRulerTreeModel::loadRulerTree(const protocol::HistoricalData& data)
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    if (data.devDataList.empty()) {
        qWarning().noquote() << QStringLiteral("No Histriy data found");
        return;
    }
    for (const protocol::DevData& device : data.devDataList) {
        const QString guid = QString::fromStdString(device.deviceGuid);
        auto* deviceRow = new QStandardItem(guid);
        deviceRow->setData(guid, kDeviceGuidRole);
        deviceRow->setEditable(false);
        for (const protocol::DeviceChan& channel : device.deviceChanList) {
            auto* channelRow = new QStandardItem(QString::number(channel.chanNo));
            channelRow->setData(guid, kDeviceGuidRole);
            channelRow->setData(channel.chanNo, kChannelRole);
            channelRow->setEditable(false);
            for (const protocol::Ruler& rule : channel.rulerList) {
                auto* ruleRow = new QStandardItem(QString::fromStdString(rule.ruleName));
                ruleRow->setEditable(false);
                channelRow->appendRow(ruleRow);
            }
            deviceRow->appendRow(channelRow);
        }
        appendRow(deviceRow);
    }
}

} // namespace clientframework
