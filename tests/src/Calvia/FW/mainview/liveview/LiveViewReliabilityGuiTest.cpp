// The tiles when a device goes away under them: D2 offline by the site's
// timeline while two tiles show it, and back; and the picture of the tree
// beside four rendering tiles for the documentation (kept in
// ATELON_FACES_SHOTS=FOLDER when set).

#include <map>

#include <QtCore/QDir>
#include <QtGui/QIcon>

#include <gtest/gtest.h>

#include "tests/src/Calvia/FW/mainview/liveview/LiveViewFixture.h"

namespace liveview {
namespace {

using orvo7731::ICamera;

constexpr char kOfflineIcon[] = ":/Orvo7731/Tree/Images/Public/Control/Tree/CameraOffline.svg";

class LiveViewReliabilityGuiTest : public LiveViewTest {
protected:
    void show(ICamera* cam, int index)
    {
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(controller().StartCameraLiveView(cam, tile(index), false)) << cam->GetName();
        ASSERT_FALSE(waitForFrame(tile(index)).isNull()) << cam->GetName();
    }
    // Every state code each tile reported since the call.
    void recordStates(const std::vector<int>& indexes)
    {
        for (int i : indexes)
            QObject::connect(tile(i), &CStreamPlayWindow::SignalUpdateLiveViewState, m_page.get(),
                [this, i](const CLiveViewEvent& event, int) { m_states[i].push_back(event.GetState()); });
    }
    bool reported(int index, int code) const
    {
        const auto it = m_states.find(index);
        return it != m_states.end() && std::find(it->second.begin(), it->second.end(), code) != it->second.end();
    }
    static QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
    bool treeShowsOffline(ICamera* cam) const
    {
        const QModelIndex row = model()->GetElementIndexByElementID(cam->GetID());
        const QImage shown = iconImage(row.data(Qt::DecorationRole).value<QIcon>());
        return !shown.isNull() && shown == iconImage(QIcon(QString::fromLatin1(kOfflineIcon)));
    }
    static int frames(CStreamPlayWindow* t) { return preview(t) ? preview(t)->GetFrameCount() : 0; }

    std::map<int, std::vector<int>> m_states;
};

TEST_F(LiveViewReliabilityGuiTest, ADeviceGoingOfflineInTwoTilesLeavesTheOthersRendering)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ICamera* leaving = camera("D2", 2);
    ICamera* staying = camera("D1", 1);
    show(leaving, 0);
    show(leaving, 1);
    show(staying, 2);
    recordStates({ 0, 1, 2 });

    timeline("D2", simsite::EventKind::Offline);
    EXPECT_TRUE(waitUntil([&] { return reported(0, 8) && reported(1, 8); }));
    EXPECT_TRUE(waitUntil([&] { return treeShowsOffline(leaving); }));
    EXPECT_FALSE(treeShowsOffline(staying));
    const int before = frames(tile(2));
    EXPECT_TRUE(waitUntil([&] { return frames(tile(2)) > before + 5; })) << "the other tile renders on";
    EXPECT_FALSE(reported(2, 8));

    // Back online: a new start shows the device again.
    timeline("D2", simsite::EventKind::Online);
    ASSERT_TRUE(waitUntil([&] { return leaving->GetDeviceUserID() != -1; }));
    controller().StopPlayWindowLiveView(tile(0));
    EXPECT_TRUE(controller().StartCameraLiveView(leaving, tile(0), false));
    EXPECT_FALSE(waitForFrame(tile(0)).isNull());
    EXPECT_TRUE(waitUntil([&] { return !treeShowsOffline(leaving); }));
}

// The tree beside four tiles that render the site's cameras, written beside
// the test program ("screenshots/").
TEST_F(LiveViewReliabilityGuiTest, GrabOfTheTreeBesideFourRenderingTiles)
{
    ASSERT_TRUE(waitForCamera("D1", 1));
    ASSERT_TRUE(waitForCamera("D2", 2));
    ASSERT_TRUE(waitForCamera("D3", 33));
    ASSERT_TRUE(layout().SelectSplitType(SplitTypeData::Split_2_4));
    const ICamera* none = nullptr;
    ICamera* cams[] = { camera("D1", 1), camera("D2", 2), camera("D2", 1), camera("D3", 33) };
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(cams[i], none);
        show(cams[i], i);
    }
    m_tree->expandAll();
    settle();
    // The page shows names from the site only, no translated text: one
    // picture serves both languages. Kept only when asked.
    if (const QByteArray shots = qgetenv("ATELON_FACES_SHOTS"); !shots.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(shots);
        QDir().mkpath(folder);
        EXPECT_TRUE(m_page->grab().save(folder + QStringLiteral("/mainview-liveview-en.png")));
    }
}

} // namespace
} // namespace liveview
