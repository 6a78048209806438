// The live-view page and its container against the service on the demo
// site: alarm marks, shortages, parked tiles, the tree's double click and a
// drop, full screen, the tiles' temperatures, the curves and the history
// request, the rule editor's and PTZ panel's delayed clearing, renames.

#include <QtCore/QDateTime>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/Action.h"
#include "platform/Glimmet/FullScreenWidget.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/alarms/AlarmTypeName.h"
#include "platform/Glimmet/PathComboBox3.h"
#include "platform/Glimmet/VolumeButton.h"
#include "platform/SimSite/Clock.h"
#include "platform/os/OpenLocalFile.h"
#include "src/Calvia/FW/mainview/ExportDataDialog.h"
#include "src/Calvia/FW/mainview/FullScreenNotifyWidget.h"
#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"
#include "src/Calvia/FW/temperature/rules/TempConfigDialog.h"
#include "tests/src/Calvia/FW/mainview/page/PageFixture.h"

namespace mvpage {
namespace {

using clientframework::CameraPair;
using clientframework::RealtimeChannelTemp;
using clientframework::RealtimeRuleTemp;
using clientframework::RealtimeTempItem;
using orvo7731::ICamera;

class LiveViewPageTest : public PageTest {
protected:
    QSignalSpy* notices()
    {
        if (!m_notices)
            m_notices = std::make_unique<QSignalSpy>(Dorvane::CInformationMgr::Instance(),
                &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        return m_notices.get();
    }
    static RealtimeRuleTemp rule(ICamera* cam, const char* name, std::vector<RealtimeTempItem> items)
    {
        const CameraPair pair = CMainViewMulit::RealtimePairOf(cam);
        RealtimeRuleTemp record;
        record.deviceId = pair.first;
        record.channelNo = pair.second;
        record.ruleName = name;
        record.timeMs = 1700000000000;
        record.items = std::move(items);
        return record;
    }
    static RealtimeChannelTemp channelOf(const std::vector<RealtimeRuleTemp>& records)
    {
        RealtimeChannelTemp channel;
        channel.deviceId = records.front().deviceId;
        channel.channelNo = records.front().channelNo;
        for (const RealtimeRuleTemp& r : records)
            channel.rules.emplace_back(r.ruleName, r.items);
        return channel;
    }
    static QStringList tableRows(CStreamPlayWindow* t)
    {
        QStringList rows;
        const OrvoPlayWindow::CTempPreviewWindow* table = t->GetTempTable();
        for (int r = 0; table && r < table->RowCount(); ++r)
            rows << table->CellText(r, 0) + "|" + table->CellText(r, 1);
        return rows;
    }
    // Cameras shown by their temperature tables.
    void showTables(const std::vector<std::pair<ICamera*, int>>& cams)
    {
        for (const auto& c : cams) {
            ASSERT_TRUE(c.first->SetPreviewMode(1));
            show(c.first, c.second);
            ASSERT_TRUE(tile(c.second)->IsTempTableVisible());
        }
    }
    // Widgets of the page's form by their object names.
    Glimmet::CFullScreenWidget* playArea() { return page().findChild<Glimmet::CFullScreenWidget*>("_kestrun_MainView_Lock"); }
    QToolButton* fullScreenButton() { return page().findChild<QToolButton*>("m_pBtnFullScreen"); }
    bool legendShown(const char* name)
    {
        QLabel* label = page().findChild<QLabel*>(name);
        return label && label->isVisibleTo(&page());
    }
    std::unique_ptr<QSignalSpy> m_notices;
};

// An alarm for a camera shown in no tile marks its tree row (icon and tip
// with the alarm's name); 10 s after the last message the end comes once
// and the entry goes. Messages 5 s apart hold the mark.
TEST_F(LiveViewPageTest, AnAlarmMarksTheTreeUntilTenSecondsAfterItsLastMessage)
{
    std::time_t now = 1000;
    m_container->setClockForTesting([&now] { return now; });
    ICamera* cam = camera("D1", 1);
    const QModelIndex row = model()->GetElementIndexByElementID(cam->GetID());
    const auto tip = [&] { return row.data(Qt::ToolTipRole).toString(); };
    const auto icon = [&] { return row.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(); };
    const QString alarm = clientframework::getAlarmTypeName(1);
    const QImage plain = icon();

    quarrin::INotifyCenterObserver::Param param;
    auto body = std::make_shared<protocol::AlarmMessageNotifyData>();
    body->alarmContent.objectGuid = cam->GetID();
    body->alarmContent.eventType = 1;
    param.data = body;
    m_container->onSignalNotify(param);
    EXPECT_EQ(tip(), QString::fromStdString(cam->GetName()) + "\n" + alarm);
    EXPECT_NE(icon(), plain) << "the alarm variant";
    EXPECT_EQ(m_container->alarmMarked().count(cam->GetID()), 1u);

    now += 5;
    m_container->onSignalNotify(param);
    now += 6; // 11 s after the first, 6 s after the second
    m_container->onAlarmTimeout();
    EXPECT_EQ(m_container->alarmMarked().count(cam->GetID()), 1u);
    now += 4;
    m_container->onAlarmTimeout();
    EXPECT_EQ(m_container->alarmMarked().count(cam->GetID()), 0u);
    EXPECT_EQ(icon(), plain);
    EXPECT_TRUE(m_container->lastAlarms().empty()) << "the entry goes once its end was sent";

    // A camera the tree does not hold reaches the map, not the tree.
    body->alarmContent.objectGuid = "{00000000-0000-0000-0000-00000000DEAD}";
    m_container->onSignalNotify(param);
    EXPECT_EQ(m_container->lastAlarms().size(), 1u);
    EXPECT_TRUE(m_container->alarmMarked().empty());
}

// Memory shortage with two playing tiles stops both and tells it once; a
// disk shortage stops the recording tiles only, with one notice.
TEST_F(LiveViewPageTest, ShortagesStopWhatPlaysOrRecordsWithOneNotice)
{
    std::vector<int> waits;
    m_container->setMemoryNoticeWaitForTesting([&waits](int ms) { waits.push_back(ms); });
    show(camera("D1", 1), 0);
    show(camera("D2", 1), 1);
    ASSERT_TRUE(tile(0)->GetLiveViewController()->StartRecord());
    notices()->clear();

    emit Dorvane::CSystemStatusMonitor::Instance()->SignalRecordSpaceNotEnough();
    EXPECT_FALSE(tile(0)->GetLiveViewController()->IsRecord());
    EXPECT_EQ(workingTiles(), (std::vector<int> { 0, 1 })) << "recording stops, not the live view";
    ASSERT_EQ(notices()->count(), 1);
    EXPECT_EQ(notices()->at(0).at(0).toString(), QStringLiteral("NoEnoughDiskSpaceForRecording"));
    emit Dorvane::CSystemStatusMonitor::Instance()->SignalRecordSpaceNotEnough();
    EXPECT_EQ(notices()->count(), 1) << "nothing records: no notice";

    emit Dorvane::CSystemStatusMonitor::Instance()->SignalMemoryNotEnough();
    EXPECT_TRUE(waitUntil([&] { return workingTiles().empty(); }));
    ASSERT_EQ(notices()->count(), 2);
    EXPECT_EQ(notices()->at(1).at(0).toString(), QStringLiteral("SystemResourceIsNotEnoughAllTheLiveViewIsStopped"));
    EXPECT_EQ(waits, std::vector<int> { 1000 });

    emit Dorvane::CSystemStatusMonitor::Instance()->SignalMemoryNotEnough();
    EXPECT_EQ(notices()->count(), 2) << "nothing played: no notice, no wait";
    EXPECT_EQ(waits.size(), 1u);
}

// 16 -> 4 -> 16 parks tiles 4 to 15 and restarts exactly their cameras; a
// camera removed from the groups while parked leaves its tile empty.
TEST_F(LiveViewPageTest, ASmallerDivisionParksTilesAndTheLargerOneRestartsThem)
{
    ASSERT_TRUE(layout().SelectSplitType(SplitTypeData::Split_4_16));
    show(camera("D1", 1), 0);
    show(camera("D2", 1), 5);
    show(camera("D2", 2), 9);
    ASSERT_TRUE(layout().SelectSplitType(SplitTypeData::Split_2_4));
    EXPECT_TRUE(waitUntil([&] { return workingTiles() == std::vector<int> { 0 }; }));
    const auto parked = [&] {
        std::vector<int> positions;
        const QMap<int, ICamera*>& hidden = page().GetHiddenWindowMap();
        for (auto it = hidden.begin(); it != hidden.end(); ++it)
            if (it.value())
                positions.push_back(it.key());
        return positions;
    };
    EXPECT_EQ(parked(), (std::vector<int> { 5, 9 }));
    EXPECT_EQ(page().GetHiddenWindowMap().size(), 60) << "every hidden tile has its entry";

    // D2's thermal channel leaves the groups while parked.
    page().ForgetHiddenCamera(camera("D2", 2));
    ASSERT_TRUE(layout().SelectSplitType(SplitTypeData::Split_4_16));
    EXPECT_TRUE(waitUntil([&] { return workingTiles() == std::vector<int> { 0, 5 }; }));
    EXPECT_EQ(tile(5)->GetPreviewCamera(), camera("D2", 1));
    EXPECT_TRUE(parked().empty());
}

// The tree's double click: the selected tile's own camera stops it; another
// camera starts there and the selection moves to the next idle tile; a
// group stops everything, then starts; every start subscribes the working
// tiles' temperature channels, a drop's too.
TEST_F(LiveViewPageTest, DoubleClicksAndDropsStartStopAndSubscribe)
{
    clientframework::CTempDataManager* temps = clientframework::CTempDataManager::Instance();
    ASSERT_TRUE(layout().SelectSplitType(SplitTypeData::Split_2_4));
    ICamera* d1 = camera("D1", 1);
    ICamera* optical = camera("D2", 1);
    const auto key = [](ICamera* cam) {
        const CameraPair pair = CMainViewMulit::RealtimePairOf(cam);
        return clientframework::CTempDataManager::listenerKey(pair.first, pair.second);
    };
    layout().SetCurrentPlayWindow(tile(0));
    page().onDoubleClicked(rowOf(d1));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->IsWorking(); }));
    EXPECT_EQ(layout().GetCurrentPlayWindow(), tile(1));
    EXPECT_TRUE(temps->hasRealTimeTempListener(key(d1)));

    layout().SetCurrentPlayWindow(tile(0));
    page().onDoubleClicked(rowOf(d1));
    EXPECT_TRUE(waitUntil([&] { return workingTiles().empty(); }));
    EXPECT_EQ(layout().GetCurrentPlayWindow(), tile(0)) << "a stop keeps the selection";
    EXPECT_FALSE(temps->hasRealTimeTempListener(key(d1)));

    // D2's optical channel measures on channel 2, as its thermal one does.
    page().OnStartCameraLiveView(optical->GetID(), 3);
    ASSERT_TRUE(waitUntil([&] { return tile(3)->IsWorking(); }));
    EXPECT_EQ(CMainViewMulit::RealtimePairOf(optical), CMainViewMulit::RealtimePairOf(camera("D2", 2)));
    EXPECT_TRUE(temps->hasRealTimeTempListener(key(optical))) << "a drop subscribes";

    show(d1, 0);
    page().onDoubleClicked(viewIndexOf(model()->GetAreaIndexByAreaID(optical->GetGroupID())));
    EXPECT_TRUE(waitUntil([&] { return workingTiles() == std::vector<int> { 0, 1 }; }));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), optical);
    EXPECT_FALSE(temps->hasRealTimeTempListener(key(d1)));
    EXPECT_TRUE(temps->hasRealTimeTempListener(key(optical)));
}

// The button and the action toggle full screen; Escape in the play area
// leaves it; the action's text follows; the notice is run centred on the
// play area's screen and hides itself.
TEST_F(LiveViewPageTest, FullScreenTogglesAndEscapeLeavesIt)
{
    auto* area = playArea();
    ASSERT_NE(area, nullptr);
    fullScreenButton()->click();
    EXPECT_TRUE(area->IsFullScreen());
    EXPECT_EQ(page().GetFullScreenAction()->text(), QStringLiteral("QuitFullScreen"));
    ASSERT_EQ(m_ran.size(), 1u);
    clientframework::CFullScreenNotifyWidget* notice = page().GetFullScreenNotify();
    EXPECT_EQ(m_ran[0], notice);
    EXPECT_LE((notice->geometry().center() - area->screen()->geometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(tile(0)->IsFullScreen());

    page().GetFullScreenAction()->trigger();
    EXPECT_FALSE(area->IsFullScreen());
    EXPECT_EQ(page().GetFullScreenAction()->text(), QStringLiteral("FullScreen"));
    fullScreenButton()->click();
    ASSERT_TRUE(area->IsFullScreen());
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_FALSE(area->IsFullScreen());
    EXPECT_EQ(page().GetFullScreenAction()->text(), QStringLiteral("FullScreen"));
    EXPECT_FALSE(tile(0)->IsFullScreen());

    notice->setShownMsForTesting(50);
    notice->show();
    EXPECT_TRUE(waitUntil([&] { return !notice->isVisible(); }, 2000));
}

// Escape as the keyboard delivers it: to the widget that holds the focus
// once the notice's own modal run has ended, as full screen was entered and
// after a click on a tile. The notice takes the activation with it when it
// hides, so the play area's window must be made active again.
TEST_F(LiveViewPageTest, EscapeAtTheFocusedWidgetLeavesFullScreen)
{
    auto* area = playArea();
    ASSERT_NE(area, nullptr);
    page().GetFullScreenNotify()->setShownMsForTesting(20);
    page().setDialogRunnerForTesting([](QDialog* dialog) { return dialog->exec(); });
    for (const bool clickTile : { false, true }) {
        SCOPED_TRACE(clickTile ? "after a click on a tile" : "as entered");
        fullScreenButton()->click();
        ASSERT_TRUE(area->IsFullScreen());
        if (clickTile)
            QTest::mouseClick(tile(0), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }))
            << "no widget holds the keyboard focus in full screen";
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus->window(), area);
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(area->IsFullScreen());
        EXPECT_EQ(page().GetFullScreenAction()->text(), QStringLiteral("FullScreen"));
    }
}

// Rows reach a tile only from its camera's temperature channel: D2's
// optical tile shows channel 2's rules, D1's tile D1's, the same rule name
// notwithstanding; a measured point fills the single value, unmeasured
// point items change nothing.
TEST_F(LiveViewPageTest, EachTileGetsOnlyItsTemperatureChannelsRows)
{
    ICamera* d1 = camera("D1", 1);
    ICamera* optical = camera("D2", 1);
    ICamera* thermal = camera("D2", 2);
    showTables({ { d1, 0 }, { optical, 1 }, { thermal, 2 } });
    const std::vector<RealtimeTempItem> box = { { 41.5f, 0, 1 }, { 20.0f, 1, 1 }, { 30.0f, 2, 1 } };
    page().UpdatePlayWindowTemperature({ rule(thermal, "Rule1", box), rule(d1, "Rule1", { { 77.0f, 0, 1 } }),
        rule(thermal, "Spot", { { 12.0f, 3, 0 } }) });
    const QString celsius = QString(QChar(0x2103));
    EXPECT_EQ(tableRows(tile(0)), QStringList { "Rule1|77.0" + celsius });
    EXPECT_EQ(tableRows(tile(1)), QStringList { "Rule1|41.5" + celsius });
    EXPECT_EQ(tableRows(tile(2)), tableRows(tile(1)));

    page().UpdatePlayWindowTemperature({ rule(d1, "Spot", { { 12.0f, 3, 0 }, { 36.6f, 3, 1 } }) });
    EXPECT_TRUE(tile(0)->GetSingleTemperatureText().contains(QStringLiteral("36.6")));
    EXPECT_FALSE(tile(1)->GetSingleTemperatureText().contains(QStringLiteral("36.6")));
}

// Automatic curves: a rule without a measured item leaves the rules after
// it their curve; replacing the camera drops its series and colour; the
// last tile's stop clears everything; a cancelled choice restores the pool.
TEST_F(LiveViewPageTest, CurvesFollowTheTilesAndTheChoice)
{
    publicchartwork::SourceDataModel* curves = page().GetCurveModel();
    ICamera* d1 = camera("D1", 1);
    ICamera* thermal = camera("D2", 2);
    layout().SetCurrentPlayWindow(tile(0));
    page().onDoubleClicked(rowOf(d1));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->IsWorking(); }));
    const std::vector<RealtimeRuleTemp> records
        = { rule(d1, "Dark", { { 0.0f, 0, 0 } }), rule(d1, "Box", { { 50.0f, 1, 1 }, { 60.0f, 0, 1 } }) };
    page().AddRealtimeCurveSeries(channelOf(records));
    page().AppendRealtimeCurvePoints(records.front().timeMs, records);
    const CameraPair pair = CMainViewMulit::RealtimePairOf(d1);
    const std::string key = publicchartwork::SourceDataModel::curveKey(pair.first, pair.second, 1, "Box");
    ASSERT_TRUE(curves->hasSeries(key)) << "the rule after the unmeasured one has its curve";
    EXPECT_EQ(curves->seriesCount(key), 1);
    EXPECT_EQ(curves->drawnCurveCount, 1);
    EXPECT_EQ(curves->colorPool->freeCount(), 5);
    EXPECT_TRUE(legendShown("m_pLightBlueLegendLabel"));
    ASSERT_EQ(page().GetCurveRuleMap().at(pair).size(), 1u);

    const publicchartwork::SeriesColorPool before = *curves->colorPool;
    m_page->setDialogRunnerForTesting([curves](QDialog*) {
        curves->colorPool->takeColor();
        return int(QDialog::Rejected);
    });
    page().onTempSelectBtnClicked();
    EXPECT_TRUE(*curves->colorPool == before) << "a cancel restores the pool";

    show(thermal, 1);
    layout().SetCurrentPlayWindow(tile(0));
    page().onDoubleClicked(rowOf(thermal));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->GetPreviewCamera() == thermal; }));
    EXPECT_FALSE(curves->hasSeries(key)) << "the replaced camera's series goes";
    EXPECT_EQ(page().GetCurveRuleMap().count(pair), 0u);
    EXPECT_EQ(curves->colorPool->freeCount(), 6);
    EXPECT_FALSE(legendShown("m_pLightBlueLegendLabel"));

    controller().StopAllLiveView();
    const CameraPair d2 = CMainViewMulit::RealtimePairOf(thermal);
    page().ReleaseRealtimeTemperature(d2.first, d2.second);
    EXPECT_EQ(clientframework::CTempDataManager::Instance()->realTimeListenerCount(), 0u);
    EXPECT_TRUE(curves->getTempFeatureRuleMap().empty());
}

// A playing channel imported into another group keeps its tile and its
// curve: the series and the rules of the channel stay as they were.
TEST_F(LiveViewPageTest, AChannelImportedIntoAnotherGroupKeepsItsCurve)
{
    publicchartwork::SourceDataModel* curves = page().GetCurveModel();
    ICamera* d1 = camera("D1", 1);
    const std::string target = camera("D2", 1)->GetGroupID();
    ASSERT_NE(target, d1->GetGroupID());
    layout().SetCurrentPlayWindow(tile(0));
    page().onDoubleClicked(rowOf(d1));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->IsWorking(); }));
    const std::vector<RealtimeRuleTemp> records = { rule(d1, "Box", { { 50.0f, 1, 1 } }) };
    page().AddRealtimeCurveSeries(channelOf(records));
    page().AppendRealtimeCurvePoints(records.front().timeMs, records);
    const CameraPair pair = CMainViewMulit::RealtimePairOf(d1);
    const std::string key = publicchartwork::SourceDataModel::curveKey(pair.first, pair.second, 1, "Box");
    ASSERT_TRUE(curves->hasSeries(key));

    Dorvane::CGroupMgrInterface groups { nullptr, nullptr };
    ASSERT_TRUE(groups.resourceToGroup(target,
        { { d1->GetResourceID(), orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, d1->GetDeviceID(), std::string(),
            std::string() } }));
    ASSERT_TRUE(waitUntil([&] {
        const QModelIndex row = model()->GetElementIndexByElementID(d1->GetID());
        return row.isValid() && row.data(Dorvane::LogicGroupIdRole).toString().toStdString() == target
            && !controller().HasPendingRemovals();
    }));
    EXPECT_TRUE(tile(0)->IsWorking());
    EXPECT_EQ(tile(0)->GetPreviewCamera(), d1);
    EXPECT_TRUE(curves->hasSeries(key)) << "the curve goes on";
    EXPECT_EQ(curves->seriesCount(key), 1);
    EXPECT_EQ(page().GetCurveRuleMap().count(pair), 1u);
}

// Hostile pushes: 200 rules in one message (the first named with markup)
// give the channel one automatic curve and 200 rule entries; 10,001 pushes
// leave the axis and the curve at 9,500 samples after the trim.
TEST_F(LiveViewPageTest, HostilePushesKeepTheCurvesBounded)
{
    publicchartwork::SourceDataModel* curves = page().GetCurveModel();
    ICamera* d1 = camera("D1", 1);
    layout().SetCurrentPlayWindow(tile(0));
    page().onDoubleClicked(rowOf(d1));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->IsWorking(); }));
    const char* markup = "<*font=arialbd.ttf,size=40*>Hot<*br*>";
    std::vector<RealtimeRuleTemp> many = { rule(d1, markup, { { 50.0f, 0, 1 }, { 10.0f, 1, 1 } }) };
    for (int i = 1; i < 200; ++i)
        many.push_back(rule(d1, ("R" + std::to_string(i)).c_str(), { { 20.0f + float(i % 7), 3, 1 } }));
    page().AddRealtimeCurveSeries(channelOf(many));
    page().UpdatePlayWindowTemperature(many);
    const CameraPair pair = CMainViewMulit::RealtimePairOf(d1);
    EXPECT_EQ(curves->getTempFeatureRules(pair).size(), 200u);
    EXPECT_EQ(curves->drawnCurveCount, 1) << "one automatic curve per channel";
    const std::string key = publicchartwork::SourceDataModel::curveKey(pair.first, pair.second, 0, markup);
    ASSERT_EQ(page().GetCurveRuleMap().at(pair).size(), 1u);
    EXPECT_EQ(page().GetCurveRuleMap().at(pair).front().ruleName, markup) << "the name is kept as it stands";

    const std::vector<RealtimeRuleTemp> two(many.begin(), many.begin() + 2);
    for (int n = 0; n < 10001; ++n)
        page().AppendRealtimeCurvePoints(1700000000000LL + n * 1000LL, two);
    EXPECT_EQ(curves->timeCount(), 9500);
    EXPECT_EQ(curves->seriesCount(key), 9500);
    controller().StopAllLiveView();
    page().ReleaseRealtimeTemperature(pair.first, pair.second);
    EXPECT_TRUE(curves->getTempFeatureRuleMap().empty());
}

// History: without a curve only the notice; with two cameras' curves one
// condition each, today from 00:00:00 to 23:59:59 (inclusive), day data.
TEST_F(LiveViewPageTest, TheHistoryButtonRelaysOneConditionPerCurve)
{
    auto* relay = clientframework::MainViewMuiltToTempSearchWidget::Instance();
    if (!relay)
        relay = clientframework::MainViewMuiltToTempSearchWidget::CreateInstance(nullptr);
    QSignalSpy searches(relay, &clientframework::MainViewMuiltToTempSearchWidget::signalSearchTempHistory);
    notices()->clear();
    page().OnHistoryBtnClicked();
    ASSERT_EQ(notices()->count(), 1);
    EXPECT_EQ(notices()->at(0).at(0).toString(), QStringLiteral("NotChoosedCamera"));
    EXPECT_EQ(searches.count(), 0);

    ICamera* d1 = camera("D1", 1);
    ICamera* thermal = camera("D2", 2);
    show(d1, 0);
    show(thermal, 1);
    page().SubscribeRealtimeTemperatures();
    for (ICamera* cam : { d1, thermal }) {
        const std::vector<RealtimeRuleTemp> records = { rule(cam, "Box", { { 50.0f, 2, 1 } }) };
        page().AddRealtimeCurveSeries(channelOf(records));
    }
    page().OnHistoryBtnClicked();
    ASSERT_EQ(searches.count(), 1);
    const auto conditions = searches.at(0).at(0).value<clientframework::SearchConditions>();
    EXPECT_EQ(conditions.compareType, 1);
    ASSERT_EQ(conditions.rules.size(), 2u);
    const std::int64_t midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    std::set<std::string> cams;
    for (const SearchRuleCondition& c : conditions.rules) {
        cams.insert(c.cameraGuid);
        EXPECT_EQ(c.ruleName, "Box");
        EXPECT_TRUE(c.isAvg);
        EXPECT_FALSE(c.isMax || c.isMin || c.isPoint);
        EXPECT_NE(c.color, 0);
        EXPECT_EQ(c.beginTime, midnight);
        EXPECT_EQ(c.endTime - c.beginTime, 86399);
        EXPECT_EQ(c.intervalType, 2);
    }
    // A curve names the first camera of its pair: D2's optical channel
    // measures on the thermal one's channel.
    const CameraPair d2 = CMainViewMulit::RealtimePairOf(thermal);
    ICamera* named = controller().FindCameraByDeviceChannel(d2.first, d2.second);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(cams, (std::set<std::string> { d1->GetID(), named->GetID() }));
}

// The rule editor's preset calls clear that camera's tables 1500 ms later
// (shortened here), closing it once more; a later opening for another
// camera clears only that one. The PTZ panel's capabilities are read behind
// the wait dialog only when not cached.
TEST_F(LiveViewPageTest, EditorPresetCallsClearOnlyTheirCamerasTables)
{
    ICamera* d1 = camera("D1", 1);
    ICamera* thermal = camera("D2", 2);
    showTables({ { d1, 0 }, { thermal, 1 } });
    const auto fill = [&] {
        page().UpdatePlayWindowTemperature(
            { rule(d1, "Box", { { 1.0f, 0, 1 } }), rule(thermal, "Box", { { 2.0f, 0, 1 } }) });
        ASSERT_EQ(tableRows(tile(0)).size(), 1);
        ASSERT_EQ(tableRows(tile(1)).size(), 1);
    };
    fill();
    m_page->setDialogRunnerForTesting([](QDialog* dialog) {
        if (auto* editor = qobject_cast<clientframework::CTempConfigDialog*>(dialog)) {
            EXPECT_TRUE(editor->callPreset(2));
        }
        return int(QDialog::Rejected);
    });
    page().OnTempConfigShow(d1->GetID());
    EXPECT_TRUE(waitUntil([&] { return tableRows(tile(0)).isEmpty(); }, 2000));
    EXPECT_EQ(tableRows(tile(1)).size(), 1);

    fill();
    page().OnTempConfigShow(thermal->GetID());
    EXPECT_TRUE(waitUntil([&] { return tableRows(tile(1)).isEmpty(); }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(tableRows(tile(0)).size(), 1) << "the first opening's connection is gone";
    // After the editor closed, a preset call no longer reaches the page.
    fill();
    emit page().GetTempConfigDialog()->SignalCallPreSet(3);
    QTest::qWait(100);
    EXPECT_EQ(tableRows(tile(0)).size(), 1);
    EXPECT_EQ(tableRows(tile(1)).size(), 1);

    Pellox::PTZAbility::ClearCacheForTesting();
    CPTZControlWnd* panel = page().GetPTZControlWnd();
    panel->setCamera(thermal);
    page().LoadPTZAbilityIfNeeded();
    EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), 1);
    page().LoadPTZAbilityIfNeeded();
    EXPECT_EQ(Pellox::PTZAbility::ReadCountForTesting(), 1) << "cached";
}

// Renames in place: an empty name puts the old one back with the tip; a
// camera's new name reaches its element at the service.
TEST_F(LiveViewPageTest, RenamingACameraInTheTree)
{
    ICamera* d1 = camera("D1", 1);
    const QString before = QString::fromStdString(d1->GetName());
    QAbstractItemView* view = page().GetResourceView();
    const auto rename = [&](const QString& text) {
        page().onGroupMenuModifyName(rowOf(camera("D1", 1)));
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    };
    rename(QString());
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("TheNameIsRequired"));
    EXPECT_EQ(rowOf(camera("D1", 1)).data().toString(), before);

    rename(QStringLiteral("Hall"));
    EXPECT_TRUE(waitUntil([&] { return camera("D1", 1) && camera("D1", 1)->GetName() == "Hall"; }));
}


// The container hands the page its 64 tiles once; the scale reaches all of
// them; UnInit leaves no tile behind.
TEST_F(LiveViewPageTest, ThePageHoldsTheSixtyFourTilesUntilUnInit)
{
    EXPECT_EQ(page().GetPlayWindowCount(), 64);
    EXPECT_TRUE(page().IsActive());
    QVector<CStreamPlayWindow*> range;
    page().GetPlayWindowsInRange(60, 4, range);
    EXPECT_EQ(range.size(), 4);
    page().GetPlayWindowsInRange(61, 4, range);
    EXPECT_TRUE(range.isEmpty()) << "beyond the tiles";
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(m_container->GetPlayWindow(i)->parentWidget(), playArea()) << i;
    EXPECT_EQ(m_container->GetMainView(), &page());
    EXPECT_EQ(page().GetPlayWindowCount(), 64) << "a second request changes nothing";

    ASSERT_TRUE(systemConfig()->setDisplayScale(2));
    m_container->OnScaleTypeChanged();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(m_container->GetPlayWindow(i)->GetScaleType(), 2) << i;

    m_container->UnInit();
    EXPECT_EQ(m_container->GetPage(), nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(m_container->GetPlayWindow(i), nullptr) << i;
    m_page = nullptr;
}

// The PTZ area's states and the left pane: collapsing while the PTZ panel
// stands alone (state 2) and expanding again keeps the tree hidden.
TEST_F(LiveViewPageTest, ThePtzAreaAndTheLeftPane)
{
    auto* top = page().findChild<QWidget*>("m_widgetTop");
    auto* frame = page().findChild<QWidget*>("m_pFramePTZ");
    auto* up = page().findChild<QWidget*>("m_pBtnUp");
    auto* down = page().findChild<QWidget*>("m_pBtnDown");
    const auto shown = [&](QWidget* w) { return w->isVisibleTo(&page()); };
    const struct Step {
        const char* name;
        void (CMainViewMulit::*action)();
        int state;
        bool top, frame, up, down;
    } steps[] = {
        { "start", nullptr, 0, true, false, true, false },
        { "up from 0", &CMainViewMulit::onPTZUp, 1, true, true, true, true },
        { "up from 1", &CMainViewMulit::onPTZUp, 2, false, true, false, true },
        { "down from 2", &CMainViewMulit::onPTZDown, 1, true, true, true, true },
        { "down from 1", &CMainViewMulit::onPTZDown, 0, true, false, true, false },
        { "down from 0", &CMainViewMulit::onPTZDown, 0, true, false, true, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.action)
            (page().*step.action)();
        EXPECT_EQ(page().GetPtzAreaState(), step.state);
        EXPECT_EQ(shown(top), step.top);
        EXPECT_EQ(shown(frame), step.frame);
        EXPECT_EQ(up->isEnabled(), step.up);
        EXPECT_EQ(down->isEnabled(), step.down);
        EXPECT_EQ(page().GetPTZControlWnd()->isPTZEnabled(), step.state == 2);
    }

    page().onPTZUp();
    page().onPTZUp();
    ASSERT_EQ(page().GetPtzAreaState(), 2);
    page().OnShrinkBtnClicked();
    EXPECT_TRUE(page().IsLeftPaneCollapsed());
    EXPECT_FALSE(shown(top));
    EXPECT_FALSE(shown(frame));
    EXPECT_EQ(page().GetShrinkButton()->x(), 0);
    page().OnShrinkBtnClicked();
    EXPECT_FALSE(shown(top)) << "state 2 keeps the tree hidden";
    EXPECT_TRUE(shown(frame));
    EXPECT_EQ(page().GetShrinkButton()->x(), top->width() - page().GetShrinkButton()->width());
}

// The sound button follows the current tile: disabled without a working
// tile and for a zero channel; the tip tells the sound's state; a volume the
// preview already has is not set again.
TEST_F(LiveViewPageTest, TheSoundButtonFollowsTheCurrentTile)
{
    auto* button = page().findChild<Glimmet::CVolumeButton*>("m_pVolumeBtn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitForCamera("D3", 0));
    show(camera("D1", 1), 0);
    show(camera("D3", 0), 1);
    const struct {
        int tile;
        bool enabled;
    } cases[] = { { 0, true }, { 1, false }, { 2, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        layout().SetCurrentPlayWindow(tile(c.tile));
        page().UpdateSoundControls();
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }

    layout().SetCurrentPlayWindow(tile(0));
    page().UpdateSoundControls();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Mute"));
    page().OnOpenVoice(true);
    Lantor::CPreviewICamera* preview = tile(0)->GetLiveViewController()->GetPreview();
    ASSERT_TRUE(waitUntil([&] { return preview->IsOpenSound(); }));
    page().UpdateSoundControls();
    EXPECT_TRUE(button->IsSoundOpen());
    EXPECT_EQ(button->toolTip(), QStringLiteral("CancelTheMute"));
    EXPECT_EQ(button->GetVolume(), preview->GetVolume());
    page().OnVolumeChanged(preview->GetVolume());
    EXPECT_EQ(preview->setVolumeCountForTesting(), 0) << "the same volume is not set";
    page().OnVolumeChanged(20);
    EXPECT_EQ(preview->GetVolume(), 20);
    page().OnOpenVoice(false);
    EXPECT_FALSE(preview->IsOpenSound());
}

// Remote configuration of a camera opens its device's web page; a group row
// opens nothing.
TEST_F(LiveViewPageTest, RemoteConfigurationOpensTheCamerasDevicePage)
{
    QList<QUrl> opened;
    os::SetOpenUrlForTesting([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ICamera* d1 = camera("D1", 1);
    page().onRemoteConfig(viewIndexOf(model()->GetAreaIndexByAreaID(d1->GetGroupID())));
    EXPECT_TRUE(opened.isEmpty());
    page().onRemoteConfig(rowOf(d1));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://127.0.10.11:80/"));
    os::SetOpenUrlForTesting(nullptr);
}

// An offline camera's remote configuration shows the offline notice and
// opens no page.
TEST_F(LiveViewPageTest, RemoteConfigurationOfAnOfflineCameraShowsTheNotice)
{
    QList<QUrl> opened;
    os::SetOpenUrlForTesting([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // D2 by the site's timeline, one second on.
    const auto timeline = [](simsite::EventKind kind) {
        simsite::TimelineEvent event;
        event.atMs = simsite::Clock::nowMs() + 1000;
        event.target = "D2";
        event.kind = kind;
        simsite::Site::instance().scheduleForTesting(event);
        caddon::control::setClockMs(event.atMs + 1000);
        caddon::control::runSiteTick();
    };
    timeline(simsite::EventKind::Offline);
    ASSERT_TRUE(waitUntil([&] { return camera("D2", 1) && !camera("D2", 1)->IsOnline(); }));
    notices()->clear();
    page().onRemoteConfig(rowOf(camera("D2", 1)));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(notices()->count(), 1);
    EXPECT_EQ(notices()->at(0).at(0).toString(), QStringLiteral("TheDeviceIsOffline"));
    timeline(simsite::EventKind::Online);
    EXPECT_TRUE(waitUntil([&] { return camera("D2", 1) && camera("D2", 1)->IsOnline(); }));
    os::SetOpenUrlForTesting(nullptr);
}

// The tree's selection goes out as (id, kind, expanded); a selection that
// comes in selects and expands the row without going out again.
TEST_F(LiveViewPageTest, TreeSelectionsGoOutAndComeInWithoutAnEcho)
{
    constexpr uint kGroup = 1;
    constexpr uint kCamera = 2;
    QAbstractItemView* view = page().GetResourceView();
    auto* tree = qobject_cast<QTreeView*>(view);
    ASSERT_NE(tree, nullptr);
    QSignalSpy out(&page(), &CMainViewMulit::SignalSynCameraTreeSelection);
    ICamera* d1 = camera("D1", 1);
    const QString d1Id = QString::fromStdString(d1->GetID());
    const QString d2Group = QString::fromStdString(camera("D2", 1)->GetGroupID());
    const QModelIndex d2Row = viewIndexOf(model()->GetAreaIndexByAreaID(d2Group.toStdString()));
    ASSERT_TRUE(d2Row.isValid());

    view->setCurrentIndex(rowOf(d1));
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0), (QVariantList { d1Id, kCamera, false }));
    tree->collapse(d2Row);
    view->setCurrentIndex(d2Row);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.at(1), (QVariantList { d2Group, kGroup, false }));

    out.clear();
    page().OnSynchronousSelectStatus(d1Id, kCamera, false);
    EXPECT_EQ(view->currentIndex(), rowOf(d1));
    page().OnSynchronousSelectStatus(d2Group, kGroup, true);
    EXPECT_EQ(view->currentIndex(), d2Row);
    EXPECT_TRUE(tree->isExpanded(d2Row));
    page().OnSynchronousSelectStatus(QStringLiteral("no-such-id"), kCamera, false);
    EXPECT_EQ(view->currentIndex(), d2Row);
    EXPECT_EQ(out.count(), 0) << "a selection that came in went out again";

    // The relay is back afterwards.
    view->setCurrentIndex(rowOf(d1));
    EXPECT_EQ(out.count(), 1);
}

// A second group model takes the tree's place in the same filter: the tree
// shows its rows and incoming selections are found in it.
TEST_F(LiveViewPageTest, ASecondGroupModelTakesTheTreesPlace)
{
    QAbstractProxyModel* proxy = page().GetResourceModel()->GetFilterModel();
    ASSERT_NE(proxy, nullptr);
    page().SetGroupModel(nullptr);
    EXPECT_EQ(proxy->sourceModel(), model());

    auto* second
        = new CMainViewGroupModel(std::make_shared<quarrin::CGroupManagerDeletage>(), m_modelOwner.get(), true);
    page().SetGroupModel(second);
    EXPECT_EQ(page().GetResourceModel()->GetFilterModel(), proxy);
    EXPECT_EQ(proxy->sourceModel(), second);
    EXPECT_EQ(page().GetResourceModel()->GetGroupModel(), second);
    EXPECT_EQ(page().GetResourceView()->model(), page().GetResourceModel());

    const std::string d1Id = camera("D1", 1)->GetID();
    ASSERT_TRUE(waitUntil([&] { return second->GetElementIndexByElementID(d1Id).isValid(); }));
    QModelIndex mapped;
    ASSERT_TRUE(page().GetResourceModel()->MapFromGroupModel(mapped, second->GetElementIndexByElementID(d1Id)));
    page().OnSynchronousSelectStatus(QString::fromStdString(d1Id), 2, false);
    EXPECT_EQ(page().GetResourceView()->currentIndex(), mapped);
}

// A user switch: before it (code 0) every tile stops; after the new user
// logged in (code 1) only the tiles of cameras that user may not view stop.
TEST_F(LiveViewPageTest, AUserSwitchStopsWhatTheNewUserMayNotView)
{
    ICamera* d1 = camera("D1", 1);
    ICamera* optical = camera("D2", 1);
    show(d1, 0);
    show(optical, 1);
    emit m_container->signalStopWorking();
    EXPECT_TRUE(waitUntil([&] { return workingTiles().empty(); }));

    show(d1, 0);
    show(optical, 1);
    std::vector<std::string> entries { d1->GetID() + "," + useradmin::code(6) };
    ASSERT_NE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator, entries), nullptr);
    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));
    emit m_container->signalUpdateFramePermession();
    EXPECT_TRUE(waitUntil([&] { return workingTiles() == std::vector<int> { 0 }; }));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), d1);
}

// Before a user switch nothing of the leaving user stays on the page: with
// a tile, its curve and the PTZ panel open, or with the curve alone, the
// stop empties the tiles and the curves and closes the panel.
TEST_F(LiveViewPageTest, StoppingForAUserSwitchClearsTilesCurvesAndThePtzPanel)
{
    publicchartwork::SourceDataModel* curves = page().GetCurveModel();
    ICamera* d1 = camera("D1", 1);
    for (const bool tilePlays : { true, false }) {
        SCOPED_TRACE(tilePlays ? "a tile plays" : "only a curve");
        layout().SetCurrentPlayWindow(tile(0));
        page().onDoubleClicked(rowOf(d1));
        ASSERT_TRUE(waitUntil([&] { return tile(0)->IsWorking(); }));
        const std::vector<RealtimeRuleTemp> records = { rule(d1, "Box", { { 50.0f, 1, 1 } }) };
        page().AddRealtimeCurveSeries(channelOf(records));
        page().AppendRealtimeCurvePoints(records.front().timeMs, records);
        ASSERT_EQ(curves->drawnCurveCount, 1);
        page().onPTZUp();
        page().onPTZUp();
        ASSERT_EQ(page().GetPtzAreaState(), 2);
        if (!tilePlays) {
            // The tile stopped on its own; its curve is still drawn.
            tile(0)->StopPreview();
            ASSERT_TRUE(waitUntil([&] { return workingTiles().empty(); }));
            page().AddRealtimeCurveSeries(channelOf(records));
            page().AppendRealtimeCurvePoints(records.front().timeMs, records);
            ASSERT_GT(curves->drawnCurveCount, 0);
        }

        emit m_container->signalStopWorking();
        EXPECT_TRUE(waitUntil([&] { return workingTiles().empty(); }));
        EXPECT_EQ(curves->drawnCurveCount, 0);
        EXPECT_TRUE(page().GetCurveRuleMap().empty());
        EXPECT_EQ(page().GetPtzAreaState(), 0);
        EXPECT_TRUE(page().findChild<QWidget*>("m_pFramePTZ")->isHidden());
    }
}

// The export panel hands on what the path box holds, an empty path too, and
// a reopening starts empty.
TEST(ExportDataDialogTest, SaveHandsThePathOnAndClearingEmptiesTheBox)
{
    clientframework::CExportDataDialog dialog;
    QStringList saved;
    int closed = 0;
    QObject::connect(&dialog, &clientframework::CExportDataDialog::signalSaveData,
        [&saved](QString& path) { saved << path; });
    QObject::connect(&dialog, &clientframework::CExportDataDialog::signalClosed, [&closed] { ++closed; });
    EXPECT_EQ(dialog.objectName(), QStringLiteral("UiExportDataDialog"));
    EXPECT_EQ(dialog.pathBox()->GetFilter(), QStringLiteral("CSV(*.csv)"));
    EXPECT_EQ(dialog.pathBox()->GetFileMode(), 0);

    dialog.saveButton()->click();
    dialog.pathBox()->SetPath(QStringLiteral("/data/export.csv"));
    dialog.saveButton()->click();
    EXPECT_EQ(saved, (QStringList { QString(), QStringLiteral("/data/export.csv") }));
    dialog.closeButton()->click();
    EXPECT_EQ(closed, 1);

    dialog.clearFilePath();
    EXPECT_EQ(dialog.pathBox()->count(), 0);
    EXPECT_TRUE(dialog.pathBox()->currentText().isEmpty());
}

} // namespace
// A division change given as a message (two ints: the change kind and the
// division) is handled as the editor's own signal; the page's rule signal
// is declared for its hosts.
TEST_F(LiveViewPageTest, ADivisionChangeAsAMessageIsTheEditorsChange)
{
    QSignalSpy changes(&page(), &CMainViewMulit::SignalMainViewCustomLayoutConfigChanged);
    int message[2] = { Glimmet::CAddCustomLayoutWidget::ConfigEdited, SplitTypeData::Split_2_4 };
    page().OnCustomLayoutConfigChanged(static_cast<void*>(message));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toInt(), 0);
    EXPECT_EQ(changes.first().at(1).value<Glimmet::CAddCustomLayoutWidget::ConfigChangedType>(),
        Glimmet::CAddCustomLayoutWidget::ConfigEdited);
    EXPECT_EQ(changes.first().at(2).value<SplitTypeData::SplitType>(), SplitTypeData::Split_2_4);
    page().OnCustomLayoutConfigChanged(nullptr);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_GE(CMainViewMulit::staticMetaObject.indexOfSignal("signalRuleChanged(RulerRowData&)"), 0);
}

} // namespace mvpage
