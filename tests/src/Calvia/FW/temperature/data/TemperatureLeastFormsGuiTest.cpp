/*
 * Checks a rule tree whose listing fails, and two objects that carry data from a worker thread to
 * the GUI thread. A push goes from the notification centre into the data manager on the sending
 * thread, and the manager's signals follow only when the GUI thread's event loop runs. A search is
 * carried as the argument of the relay's signal. The tests join their sender thread before
 * counting signals, so nothing is still being sent when they check.
 */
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
    // Only critical messages are kept, so other output of Qt or the model cannot upset the exact
    // comparison.
    if (type == QtCriticalMsg)
        g_warnings << text;
}

TEST(DevRulerTreeModelTest, AFailedListingIsLoggedAndTheTreeStaysWithoutRules)
{
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(record);
    DevRulerTreeModel model; // no temperature data manager: the listing fails
    model.loadRulerTree();
    // The earlier handler is put back before the checks, so later messages no longer land in the
    // list.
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
        // Two real-time pushes, one historical and one of a foreign type: the expected counts are
        // 2 and 1, and the alarm raises neither signal.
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
    // The manager must have left the centre when it was destroyed; otherwise this push would call
    // into a deleted object.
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
    SearchRuleCondition rule;
    rule.cameraGuid = "cam-1";
    rule.ruleName = "Box 1";
    rule.isMax = true;
    rule.beginTime = 1700000000;
    rule.endTime = 1700086400;
    rule.intervalType = 2;
    conditions.rules.push_back(rule);
    std::thread sender([relay, conditions]() { emit relay->signalSearchTempHistory(conditions); });
    sender.join();
    // wait() reports only a signal that comes while it waits. One recorded before the join makes
    // it time out, and then the count decides.
    EXPECT_TRUE(spy.wait(1000) || spy.count() == 1);
    ASSERT_EQ(spy.count(), 1);
    const SearchConditions carried = spy.at(0).at(0).value<SearchConditions>();
    // The test never set compareType, so 1 is its default, carried along with the rules.
    EXPECT_EQ(carried.compareType, 1);
    ASSERT_EQ(carried.rules.size(), 1u);
    EXPECT_EQ(carried.rules[0].cameraGuid, "cam-1");
    EXPECT_EQ(carried.rules[0].ruleName, "Box 1");
    EXPECT_TRUE(carried.rules[0].isMax);
    EXPECT_FALSE(carried.rules[0].isMin);
    EXPECT_EQ(carried.rules[0].endTime - carried.rules[0].beginTime, 86400);
    EXPECT_EQ(carried.rules[0].intervalType, 2);
    MainViewMuiltToTempSearchWidget::DeleteInstance();
}

} // namespace
