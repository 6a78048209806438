#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>

#include <thread>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"

using namespace clientframework;

namespace {

QStringList g_warnings;

void record(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

protocol::HistoricalData listing()
{
    protocol::HistoricalData data;
    protocol::DevData device;
    device.deviceGuid = "cam-1";
    protocol::DeviceChan channel;
    channel.chanNo = 2;
    protocol::Ruler a;
    a.ruleName = "Box 1";
    protocol::Ruler b;
    b.ruleName = "Line 2";
    channel.rulerList = {a, b};
    device.deviceChanList = {channel};
    data.devDataList = {device};
    return data;
}

TEST(DevRulerTreeModelTest, BuildsDeviceChannelAndRuleRowsOnce)
{
    DevRulerTreeModel model;
    model.loadRulerTree(listing());
    ASSERT_EQ(model.rowCount(), 1);
    QStandardItem* device = model.item(0);
    EXPECT_EQ(device->text(), QStringLiteral("cam-1"));
    ASSERT_EQ(device->rowCount(), 1);
    QStandardItem* channel = device->child(0);
    EXPECT_EQ(channel->data(DevRulerTreeModel::kChannelRole).toInt(), 2);
    EXPECT_EQ(channel->data(DevRulerTreeModel::kDeviceGuidRole).toString(), QStringLiteral("cam-1"));
    ASSERT_EQ(channel->rowCount(), 2);
    EXPECT_EQ(channel->child(1)->text(), QStringLiteral("Line 2"));

    model.loadRulerTree(listing());
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(DevRulerTreeModelTest, AnEmptyListingIsLogged)
{
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(record);
    DevRulerTreeModel model;
    model.loadRulerTree(protocol::HistoricalData());
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_warnings, QStringList{"No Histriy data found"});
    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TempDataManagerTest, RelaysTheTwoTemperaturePushesToTheGuiThread)
{
    CNotifyCenterManager centre;
    auto* manager = new CTempDataManager(nullptr, &centre);
    QSignalSpy realTime(manager, &CTempDataManager::signalRealTimeTemp);
    QSignalSpy historical(manager, &CTempDataManager::signalHistoricalTemp);
    Qt::HANDLE relayedOn = nullptr;
    QObject::connect(manager, &CTempDataManager::signalRealTimeTemp, manager,
                     [&relayedOn]() { relayedOn = QThread::currentThreadId(); });

    std::thread notify([&centre]() {
        for (const char* type : {"RealTempMessage", "alarmMessage", "HistoricalTempMessage", "RealTempMessage"}) {
            INotifyCenterManagerObserver::Param param;
            param.type = type;
            param.data = std::make_shared<protocol::RealTempMessageNotifyData>();
            centre.NotifyObservers(&INotifyCenterManagerObserver::onNotify, param);
        }
    });
    notify.join();
    EXPECT_EQ(realTime.count(), 0) << "relayed only by the GUI thread's event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(realTime.count(), 2);
    EXPECT_EQ(historical.count(), 1);
    EXPECT_EQ(relayedOn, QThread::currentThreadId());

    // Once gone, the centre reaches it no more.
    delete manager;
    INotifyCenterManagerObserver::Param param;
    param.type = "RealTempMessage";
    centre.NotifyObservers(&INotifyCenterManagerObserver::onNotify, param);
}

TEST(SearchRelayTest, CarriesASearchAcrossThreads)
{
    MainViewMuiltToTempSearchWidget* relay = MainViewMuiltToTempSearchWidget::CreateInstance(nullptr);
    ASSERT_EQ(MainViewMuiltToTempSearchWidget::Instance(), relay);
    QSignalSpy spy(relay, &MainViewMuiltToTempSearchWidget::signalSearchTempHistory);
    SearchConditions conditions;
    conditions.cameraGuids << QStringLiteral("cam-1");
    std::thread sender([relay, conditions]() { emit relay->signalSearchTempHistory(conditions); });
    sender.join();
    EXPECT_TRUE(spy.wait(1000) || spy.count() == 1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<SearchConditions>().cameraGuids, QStringList{"cam-1"});
    MainViewMuiltToTempSearchWidget::DeleteInstance();
}

} // namespace
