// Live view in the page's tiles against the service on the demo site: a
// group shown in a division that suits it, channels without video, the
// division's window limit, permission and log-on refusals, exchanges of
// tiles and cameras that leave the tree.

#include <set>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/SimSite/State.h"
#include "platform/Tambrel/Playback.h"
#include "src/Calvia/FW/playwindow/PlaybackController.h"
#include "src/Calvia/FW/playwindow/PlaybackDisplayWnd.h"
#include "tests/src/Calvia/FW/mainview/liveview/LiveViewFixture.h"

namespace liveview {
namespace {

using orvo7731::ICamera;

class LiveViewGuiTest : public LiveViewTest {
protected:
    Dorvane::CGroupMgrInterface groups() { return Dorvane::CGroupMgrInterface(model()->GetGroupManager(), nullptr); }

    // Starts the camera in tile `index` and waits for its first frame.
    void show(ICamera* cam, int index)
    {
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(controller().StartCameraLiveView(cam, tile(index), false)) << cam->GetName();
        ASSERT_FALSE(waitForFrame(tile(index)).isNull()) << cam->GetName();
    }
    bool waitUntilStopped(const std::vector<int>& indexes)
    {
        return waitUntil([&] {
            for (int i : indexes)
                if (tile(i)->IsWorking())
                    return false;
            return true;
        });
    }
    // An operator whose only resource permission is live view of `cams`,
    // logged in in place of the administrator.
    void loginOperatorSeeing(const std::vector<ICamera*>& cams)
    {
        std::vector<std::string> entries;
        for (ICamera* cam : cams)
            entries.push_back(cam->GetID() + "," + useradmin::code(6));
        ASSERT_NE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator, entries), nullptr);
        ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));
    }
    static QString noPermissionText()
    {
        return QCoreApplication::translate("Dorvane::CPermissionManager", "TheUserHasNoPermission");
    }
};

// The container makes its 64 tiles, numbered by slot, once: a second InitUi
// changes nothing and only deletes the delegate handed in. Its plug-in
// answers the tree's cameras.
TEST_F(LiveViewGuiTest, TheContainerMakesItsTilesOnce)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    std::vector<CStreamPlayWindow*> made;
    for (int i = 0; i < CMainViewContainer::kPlayWindowCount; ++i) {
        ASSERT_NE(tile(i), nullptr) << i;
        EXPECT_EQ(tile(i)->GetWindowIndex(), i);
        made.push_back(tile(i));
    }
    EXPECT_EQ(std::set<CStreamPlayWindow*>(made.begin(), made.end()).size(), made.size());
    EXPECT_EQ(tile(64), nullptr);
    EXPECT_EQ(
        tile(0)->GetMenuActions(), (QList<int> { 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 16, 17, 18, 19, 20, 21 }));
    EXPECT_EQ(tile(0)->GetToolButtons(), (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));

    CMainViewGroupModel* before = model();
    m_container->InitUi(new quarrin::CGroupManagerDeletage(), m_modelOwner.get());
    EXPECT_EQ(model(), before);
    for (int i = 0; i < CMainViewContainer::kPlayWindowCount; ++i)
        EXPECT_EQ(tile(i), made[static_cast<size_t>(i)]) << i;

    ICamera* cam = camera("D1", 1);
    EXPECT_EQ(m_container->GetLiveViewPlugin()->GetCamera(cam->GetID()), cam);
    EXPECT_EQ(m_container->GetLiveViewPlugin()->GetCamera(cam->GetGroupID()), nullptr);
}

// D3's three channels join D2's group: five cameras in one group, shown in
// the division the layout manager picks for five, camera j in tile j with the
// renderer's picture of the site's second.
TEST_F(LiveViewGuiTest, AGroupOfFiveGetsADivisionForFiveShowingTheSiteFrames)
{
    ASSERT_TRUE(waitForCamera("D2", 2));
    ASSERT_TRUE(waitForCamera("D3", 34));
    ICamera* d3 = camera("D3", 33);
    const std::string d2Group = camera("D2", 1)->GetGroupID();
    const std::string d3Group = d3->GetGroupID();
    const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById("D3");
    std::vector<Dorvane::CGroupMgrInterface::ResourceRecord> resources;
    for (const simsite::Channel& channel : site->channels)
        resources.emplace_back(
            channel.guid, orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, site->guid, std::string(), channel.name);
    ASSERT_TRUE(groups().deleteGroup(d3Group, QStringLiteral("D3")));
    ASSERT_TRUE(groups().resourceToGroup(d2Group, resources));
    ASSERT_TRUE(waitUntil([&] { return model()->GetAllElementsByAreaID(d2Group).size() == 5u; }));

    std::vector<ICamera*> cams;
    for (orvo7731::IElement* element : model()->GetAllElementsByAreaID(d2Group))
        cams.push_back(dynamic_cast<ICamera*>(element));
    // The bare site frames: the thermal channels' devices draw no rules over
    // them (a tile applies the device's overlay flag when its stream starts).
    for (const char* id : { "D2", "D3" }) {
        const simsite::Site::DeviceRef device = simsite::Site::instance().deviceById(id);
        for (const simsite::Channel& channel : device->channels)
            if (channel.kind == "thermal") {
                ASSERT_TRUE(simsite::State::instance().set(
                    { "devices", device->guid, "channels", std::to_string(channel.no), "basic", "streamOverlay" },
                    Json::Value(false)));
            }
    }
    ASSERT_TRUE(controller().StartGroupLiveView(model()->FindAreaByAreaID(d2Group)));

    EXPECT_EQ(layout().GetSplitType(), layout().GetSuitableSplitType(5));
    EXPECT_GE(shownWindowCount(), 5);
    EXPECT_LT(shownWindowCount(), 9) << "a division for five, not the next larger one";
    EXPECT_EQ(workingTiles(), (std::vector<int> { 0, 1, 2, 3, 4 }));
    for (int j = 0; j < 5; ++j) {
        ASSERT_NE(cams[j], nullptr);
        EXPECT_EQ(tile(j)->GetPreviewCamera(), cams[j]) << j;
        const QImage frame = waitForFrame(tile(j));
        EXPECT_TRUE(samePicture(frame, siteFrame(cams[j], frame))) << cams[j]->GetName();
    }
}

// A pyrometer gateway's channels carry no video: a group of them stops what
// played, reports success and leaves the division as it was.
TEST_F(LiveViewGuiTest, AGroupOfChannelsWithoutVideoOnlyStopsEverything)
{
    addSite("D4", true);
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D4", 2));
    ASSERT_TRUE(layout().SelectSplitType(SplitTypeData::Split_3_9));
    show(camera("D1", 1), 0);

    EXPECT_TRUE(controller().StartGroupLiveView(groupOf(camera("D4", 1))));
    EXPECT_TRUE(workingTiles().empty());
    EXPECT_EQ(layout().GetSplitType(), SplitTypeData::Split_3_9);
}

// However many cameras come, the division has at most 64 windows and only
// its windows are started.
TEST_F(LiveViewGuiTest, AHundredCamerasFillAtMostSixtyFourTiles)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    const std::vector<ICamera*> cams(100, camera("D1", 1));
    const SplitTypeData::SplitType type = layout().GetSuitableSplitType(100);
    EXPECT_EQ(layout().GetWndCountByType(type), 64);
    ASSERT_TRUE(layout().SelectSplitType(type));

    EXPECT_TRUE(controller().GetLiveViewController()->StartLiveViewOnPlayWindows(cams));
    EXPECT_EQ(workingTiles().size(), 64u);
    controller().StopAllLiveView();
    EXPECT_FALSE(controller().HasWorkingPlayWindow());
}

// Without live-view permission for a camera its start leaves the tile as it
// was and shows the permission notice; in a group the camera is left out.
TEST_F(LiveViewGuiTest, ACameraWithoutLiveViewPermissionLeavesTheTileAsItWas)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ICamera* allowed = camera("D1", 1);
    ICamera* denied = camera("D2", 2);
    loginOperatorSeeing({ allowed });
    show(allowed, 0);

    EXPECT_FALSE(controller().StartCameraLiveView(denied, tile(0), false));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), allowed);
    EXPECT_EQ(lastNotice(), noPermissionText());

    const SplitTypeData::SplitType before = layout().GetSplitType();
    EXPECT_TRUE(controller().StartGroupLiveView(groupOf(denied)));
    EXPECT_TRUE(workingTiles().empty()) << "everything stops before the group's cameras are chosen";
    EXPECT_EQ(layout().GetSplitType(), before);
}

// A camera whose device the client is not logged on to does not start
// without force: no tile changes, and the error names the camera.
TEST_F(LiveViewGuiTest, AnOfflineDeviceWithoutForceNamesTheCamera)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ICamera* offline = camera("D2", 2);
    show(camera("D1", 1), 0);
    timeline("D2", simsite::EventKind::Offline);
    ASSERT_TRUE(waitUntil([&] { return offline->GetDeviceUserID() == -1; }));
    Glimmet::ResetDialogAnswersForTesting();

    EXPECT_FALSE(controller().StartCameraLiveView(offline, tile(0), false));
    EXPECT_FALSE(controller().StartCameraLiveView(offline, tile(1), false));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), camera("D1", 1));
    EXPECT_FALSE(tile(1)->IsWorking());
    ASSERT_EQ(Glimmet::AnsweredDialogCountForTesting(), 2);
    const QString text = Glimmet::AnsweredDialogTextsForTesting().at(0);
    EXPECT_TRUE(text.contains(QString::fromStdString(offline->GetName()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QCoreApplication::translate("ErrorInfo", "DeviceOfflineOrNotLoggedIn")))
        << text.toStdString();
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting().at(0),
        QCoreApplication::translate("clientframework::CMWLiveViewController", "FailedToLogOnToDevice"));
}

// Starts that name no camera or no tile of the layout touch nothing; the
// camera of a device channel is found by the device and temperature channel.
TEST_F(LiveViewGuiTest, StartsWithoutCameraOrLayoutTileChangeNothing)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ICamera* cam = camera("D1", 1);
    show(cam, 0);
    CStreamPlayWindow foreign({}, {}, nullptr);

    EXPECT_FALSE(controller().StartCameraLiveView(nullptr, tile(0), false));
    EXPECT_FALSE(controller().StartCameraLiveView(camera("D2", 2), nullptr, true));
    EXPECT_FALSE(controller().StartCameraLiveView(camera("D2", 2), &foreign, true));
    EXPECT_FALSE(controller().StartGroupLiveView(nullptr));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), cam);
    EXPECT_FALSE(foreign.IsWorking());

    EXPECT_EQ(controller().FindCameraByDeviceChannel(cam->GetDeviceID(), cam->GetCameraInfo().iChannelNo), cam);
    // Both channels of the dual camera measure on the thermal one: the first
    // of them in the tree answers.
    ICamera* thermal = camera("D2", 2);
    EXPECT_EQ(controller().FindCameraByDeviceChannel(thermal->GetDeviceID(), thermal->GetCameraInfo().iChannelNo),
        camera("D2", 1));
    EXPECT_EQ(controller().FindCameraByDeviceChannel(thermal->GetDeviceID(), 77), nullptr);
    EXPECT_EQ(controller().FindCameraByDeviceChannel(std::string(), 1), nullptr);
}

// The camera of a recording tile with its sound open moves to an empty tile
// and records there with its sound.
TEST_F(LiveViewGuiTest, ARecordingTileExchangedWithAnEmptyOneRecordsInItsNewPlace)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ICamera* cam = camera("D1", 1);
    show(cam, 0);
    ASSERT_TRUE(tile(0)->GetLiveViewController()->StartRecord());
    ASSERT_TRUE(waitUntil([&] { return tile(0)->GetLiveViewController()->IsRecord(); }));
    ASSERT_TRUE(tile(0)->GetLiveViewController()->OpenSound());

    EXPECT_TRUE(controller().ExchangePlayWindows(0, 1));
    EXPECT_FALSE(tile(0)->IsWorking());
    EXPECT_EQ(tile(1)->GetPreviewCamera(), cam);
    EXPECT_TRUE(waitUntil([&] { return tile(1)->GetLiveViewController()->IsRecord(); }));
    EXPECT_TRUE(tile(1)->GetLiveViewController()->IsOpenSound());
    EXPECT_FALSE(waitForFrame(tile(1)).isNull());

    // Both ways round: the empty tile first.
    EXPECT_TRUE(controller().ExchangePlayWindows(0, 1));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), cam);
    EXPECT_TRUE(waitUntil([&] { return tile(0)->GetLiveViewController()->IsRecord(); }));
    EXPECT_FALSE(tile(1)->IsWorking());
}

// When b's camera cannot start in a the exchange fails, even though a's
// camera starts in b.
TEST_F(LiveViewGuiTest, AnExchangeFailsWhenTheSecondCameraCannotMove)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ICamera* first = camera("D1", 1);
    ICamera* second = camera("D2", 2);
    show(first, 0);
    show(second, 1);
    // The tiles play on for a user who may see only the first camera.
    loginOperatorSeeing({ first });

    EXPECT_FALSE(controller().ExchangePlayWindows(0, 1));
    EXPECT_FALSE(tile(0)->IsWorking());
    EXPECT_EQ(tile(1)->GetPreviewCamera(), first);
    EXPECT_FALSE(controller().ExchangePlayWindows(0, 99)) << "no tile has index 99";
}

// A camera that leaves the tree closes every tile that shows it; several
// cameras removed at once close all of theirs.
TEST_F(LiveViewGuiTest, ACameraRemovedFromTheTreeClosesEveryTileShowingIt)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ASSERT_TRUE(waitForCamera("D3", 33));
    ICamera* single = camera("D1", 1);
    ICamera* pairA = camera("D2", 1);
    ICamera* pairB = camera("D2", 2);
    show(single, 0);
    show(single, 1);
    show(pairA, 2);
    show(pairB, 3);
    show(camera("D3", 33), 4);

    using Record = Dorvane::CGroupMgrInterface::ElementRecord;
    auto record = [](ICamera* cam) {
        return Record(cam->GetID(), orvo7731::IElement::ELEMENT_TYPE_CAMERA, QString::fromStdString(cam->GetName()),
            cam->GetDeviceID());
    };
    ASSERT_TRUE(groups().deleteElements(single->GetGroupID(), { record(single) }));
    EXPECT_TRUE(waitUntilStopped({ 0, 1 }));

    ASSERT_TRUE(groups().deleteElements(pairA->GetGroupID(), { record(pairA), record(pairB) }));
    EXPECT_TRUE(waitUntilStopped({ 2, 3 }));
    EXPECT_EQ(workingTiles(), std::vector<int> { 4 });
}

// Instant playback from the tile menu, 30 s back, of each of the site's
// cameras: the tile shows the playback of what the camera showed then,
// running on from 30 s before the device's time.
TEST_F(LiveViewGuiTest, InstantPlaybackPlaysWhatTheCamerasShowed)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    const std::time_t now = static_cast<std::time_t>(m_siteMs / 1000);
    struct Case {
        const char* device;
        int channel;
    };
    const Case cases[] = { { "D1", 1 }, { "D2", 1 }, { "D2", 2 } };
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.device) + " channel " + std::to_string(c.channel));
        show(camera(c.device, c.channel), i);
        CStreamPlayWindow* t = tile(i);
        t->OnLiveViewActionTriggered(CLiveViewMenuMgr::LIVE_ACTION_INSTANT_PLAYBACK, 30, 0);
        ASSERT_TRUE(waitUntil([&] { return t->IsPlaybackShown(); })) << t->GetEventTipText().toStdString();
        auto* playback
            = qobject_cast<OrvoPlayWindow::CInstantPlaybackController*>(t->GetInstantPlaybackWnd()->GetController());
        ASSERT_NE(playback, nullptr);
        ASSERT_NE(playback->GetPlayback(), nullptr);
        // Frames of the playback reach the tile, from 30 s back on.
        ASSERT_TRUE(waitUntil([&] { return playback->GetPlayback()->GetFrameCountForTesting() > 1; }));
        EXPECT_GE(playback->GetOSDTime(), now - 30);
        EXPECT_LE(playback->GetOSDTime(), now);
        EXPECT_TRUE(t->IsPlaybackShown()) << "the playback goes on";
    }
}

// Instant playback of a channel that keeps no recordings (the recorder's
// zero channel): one message that says in words that there is no
// recording of the time asked, and the tile stays live.
TEST_F(LiveViewGuiTest, InstantPlaybackWithoutRecordingsSaysWhy)
{
    ASSERT_TRUE(waitForCamera("D3", 0));
    ICamera* zero = camera("D3", 0);
    show(zero, 0);
    CStreamPlayWindow* t = tile(0);
    ASSERT_EQ(t->GetPreviewCamera(), zero);
    Glimmet::ResetDialogAnswersForTesting();

    t->OnLiveViewActionTriggered(CLiveViewMenuMgr::LIVE_ACTION_INSTANT_PLAYBACK, 30, 0);
    ASSERT_TRUE(waitUntil([&] { return Glimmet::AnsweredDialogCountForTesting() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return !t->IsPlaybackShown(); }));
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
    const QString text = Glimmet::AnsweredDialogTextsForTesting().at(0);
    EXPECT_TRUE(text.contains(QCoreApplication::translate("ErrorInfo", "NoRecordingInTheTimeAsked")))
        << text.toStdString();
    EXPECT_EQ(t->GetPreviewCamera(), zero) << "the tile goes back to the live view";
}

// A playing camera imported into another group leaves its old group and
// comes back with the same ID in the new one: its tile keeps playing it
// without a stop, while a tile of a camera deleted beside it closes.
TEST_F(LiveViewGuiTest, ACameraImportedIntoAnotherGroupKeepsItsTilePlaying)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 1));
    ICamera* moving = camera("D1", 1);
    ICamera* deleted = camera("D2", 1);
    show(moving, 0);
    show(deleted, 1);

    ASSERT_TRUE(waitForCamera("D3", 33));
    const std::string target = camera("D3", 33)->GetGroupID();
    ASSERT_NE(target, moving->GetGroupID());
    const Dorvane::CGroupMgrInterface::ResourceRecord resource { moving->GetResourceID(),
        orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, moving->GetDeviceID(), std::string(), std::string() };
    ASSERT_TRUE(groups().resourceToGroup(target, { resource }));
    ASSERT_TRUE(groups().deleteElements(deleted->GetGroupID(),
        { Dorvane::CGroupMgrInterface::ElementRecord(deleted->GetID(), orvo7731::IElement::ELEMENT_TYPE_CAMERA,
            QString::fromStdString(deleted->GetName()), deleted->GetDeviceID()) }));

    EXPECT_TRUE(waitUntilStopped({ 1 }));
    ASSERT_TRUE(waitUntil([&] {
        const QModelIndex row = model()->GetElementIndexByElementID(moving->GetID());
        return row.isValid() && row.data(Dorvane::LogicGroupIdRole).toString().toStdString() == target
            && !controller().HasPendingRemovals();
    }));
    EXPECT_TRUE(tile(0)->IsWorking());
    EXPECT_EQ(tile(0)->GetPreviewCamera(), moving);
    EXPECT_FALSE(waitForFrame(tile(0)).isNull());
}

// The raw-data stream handed to one camera: tiles of other cameras release
// theirs; in the keyed form the other tiles of the same camera close theirs.
TEST_F(LiveViewGuiTest, TheRawStreamHandOverLeavesItToTheChosenTile)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ICamera* d1 = camera("D1", 1);
    ICamera* d2 = camera("D2", 2);
    ASSERT_NE(d1, nullptr);
    ASSERT_NE(d2, nullptr);
    const ICamera* shown[] = { d1, d1, d2 };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(tile(i)->StartPreview(shown[i]->GetID(), 0)) << i;
        ASSERT_TRUE(waitUntil([&] { return tile(i)->IsLivePreviewActive(); })) << i;
    }
    const auto open = [&](int i) { return tile(i)->GetLiveViewController()->GetPreview()->IsRVStreamOpen(); };
    for (int i = 0; i < 3; ++i) {
        tile(i)->GetLiveViewController()->OpenRVStream();
        ASSERT_TRUE(open(i)) << i;
    }
    EXPECT_FALSE(m_container->HandOverRVStream(d1));
    EXPECT_TRUE(open(0));
    EXPECT_TRUE(open(1));
    EXPECT_FALSE(open(2)) << "another camera's tile releases its raw stream";
    EXPECT_FALSE(m_container->HandOverRVStream(d1, tile(0)));
    EXPECT_TRUE(open(0));
    EXPECT_FALSE(open(1)) << "the same camera in another tile closes its raw stream";
}

} // namespace
} // namespace liveview
