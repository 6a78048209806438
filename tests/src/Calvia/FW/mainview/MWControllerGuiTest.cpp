/*
 * Drives the main view controller with nine real play windows, fake cameras and real layout files.
 * Each test hands the tiles over with SetPlayWindows, then calls the controller or emits a tile's
 * signal as the tile would, and reads the outcome from signal spies, tile visibility and the
 * layout manager. That layout manager is shared with the controller and keeps the division and the
 * maximized tile, so tests that loop over rows bring it back to a known state first. User-defined
 * divisions come from a file, which must be rewritten before OnCustomLayoutChanged announces the
 * change.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <vector>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/playwindow/LiveViewControllerPlugin.h"
#include "src/Calvia/FW/playwindow/SelectBoderWnd.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"

// QSignalSpy keeps signal arguments as QVariant; declaring these types lets the tests take them
// out again with value().
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(orvo7731::ICamera*)

using namespace SplitTypeData;
using clientframework::CMWController;

namespace {

// A camera whose id, preview mode, automatic stream switching and device kind can be set; all else
// is fixed. Name, resource id and channel id repeat the given id, so a signal's text can be
// compared with the key under which the camera was added. The setters change nothing and return
// false.
class Camera final : public orvo7731::ICamera {
public:
    Camera(std::string id, int previewMode, bool autoStream, int deviceKind = 0)
        : m_id(std::move(id))
    {
        m_config.iPreviewMode = previewMode;
        m_config.bAutoStream = autoStream;
        m_device.iDeviceKind = deviceKind;
    }
    int GetElementType() const override { return 1; }
    std::string GetID() const override { return m_id; }
    std::string GetName() const override { return m_id; }
    std::string GetGroupID() const override { return "group"; }
    std::string GetResourceID() const override { return m_id; }
    std::string GetDeviceGuid() const override { return "device"; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return m_id; }
    int GetChannelNo() const override { return 1; }
    std::string GetChannelID() const override { return m_id; }
    std::string GetDeviceID() const override { return "device"; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return {}; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return m_config; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return m_device; }
    orvo7731::CameraParam GetCameraParam() const override { return {}; }
    int GetDeviceUserID() const override { return -1; }
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool) override { return false; }
    bool IsRVStreamOpen() const override { return false; }
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    int GetThermalFlag() const override { return 1; }

private:
    std::string m_id;
    orvo7731::PreviewConfig m_config;
    orvo7731::CameraDeviceInfo m_device;
    orvo7731::PtzState m_ptz;
};

// Finds cameras by id for the tiles and gives null for an unknown one. The map owns them, so a
// returned pointer ends when its entry is replaced or the host goes.
class Host final : public CLiveViewControllerPlugin {
public:
    orvo7731::ICamera* GetCamera(const std::string& guid) override
    {
        auto it = cameras.find(guid);
        return it == cameras.end() ? nullptr : it->second.get();
    }
    std::map<std::string, std::unique_ptr<Camera>> cameras;
};

// Grants every permission, so no result here depends on user rights.
class Grant final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override { return true; }
};

// Opening for writing empties an existing file, so each call replaces the whole content. The file
// is closed on return, before a controller reads it; false if it cannot be opened or is written
// only in part.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Nine tiles (window indexes 10 to 18) on an 800 x 600 play area, the shipped
// divisions and an empty user-defined file in the user-data folder.
// Working tiles show temperature-mode cameras: a tile holds such a camera
// without a video stream, which is enough for the controller.
class MWController : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qRegisterMetaType<std::string>();
        qRegisterMetaType<orvo7731::ICamera*>();
        qRegisterMetaType<SplitType>();
        // Static, so the folder stays until the program ends: the user-data path set here is used
        // by all tests of the suite.
        static QTemporaryDir dir;
        ASSERT_TRUE(harrowin::CUserDataPath::Instance().init(
            dir.filePath(QStringLiteral("program")).toStdString(), "Calvia", "Brovin"));
    }
    void SetUp() override
    {
        m_component = QString::fromStdString(harrowin::CUserDataPath::Instance().componentPath());
        ASSERT_TRUE(QDir().mkpath(m_component));
        // QFile::copy does not overwrite, so the file of the previous test has to go first.
        QFile::remove(m_component + QStringLiteral("WidgetLayout.xml"));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/resources/Client/WidgetLayout/WidgetLayout.xml")),
            m_component + QStringLiteral("WidgetLayout.xml")));
        ASSERT_TRUE(writeFile(customFile(), "<Config/>"));
        m_permissions.reset(Dorvane::CPermissionManager::CreateInstance());
        m_permissions->init(&m_grant);

        // All three use preview mode 1. "thermal" switches its stream automatically, "fixed" does
        // not, and "zero" is automatic too but belongs to a zero-channel device.
        addCamera("thermal", 1, true);
        addCamera("fixed", 1, false);
        addCamera("zero", 1, true, orvo7731::CameraDeviceInfo::DEVICE_KIND_ZERO_CHANNEL);
        m_area.resize(800, 600);
        m_area.show();
        for (int i = 0; i < 9; ++i) {
            // Each tile is a child of m_area but owned by m_tiles; it must be deleted while m_area
            // still lives, as TearDown does, or the parent would delete it as well.
            m_tiles.emplace_back(new CStreamPlayWindow({}, {}, &m_host, &m_area));
            // Window index and position differ by ten, so a signal that carried the position
            // instead of the index would be noticed: tile 3 reports 13.
            m_tiles.back()->SetWindowIndex(10 + i);
            m_list << m_tiles.back().get();
        }
        m_controller = std::make_unique<CMWController>(&m_owner, &m_area, &m_mgr, m_offered);
        m_controller->SetName(QStringLiteral("MainView"));
    }
    void TearDown() override
    {
        // The controller holds plain pointers to the tiles, so it goes before them. The permission
        // manager drops its pointer to m_grant before it is deleted.
        m_controller.reset();
        m_tiles.clear();
        m_permissions->init(nullptr);
        m_permissions.reset();
    }

    QString customFile() const { return m_component + QStringLiteral("CustomWidgetLayout.xml"); }
    void addCamera(const std::string& id, int previewMode, bool autoStream, int deviceKind = 0)
    {
        m_host.cameras[id] = std::make_unique<Camera>(id, previewMode, autoStream, deviceKind);
    }
    CStreamPlayWindow* tile(int position) const { return m_tiles[position].get(); }
    // Makes the tile hold `camera`; true when it then counts as working.
    bool work(int position, const std::string& camera)
    {
        tile(position)->StartPreview(camera);
        return tile(position)->IsWorking();
    }

    QString m_component;
    Grant m_grant;
    std::unique_ptr<Dorvane::CPermissionManager> m_permissions;
    Host m_host;
    QObject m_owner;
    QWidget m_area;
    std::vector<std::unique_ptr<CStreamPlayWindow>> m_tiles;
    QVector<CStreamPlayWindow*> m_list;
    Glimmet::CWidgetLayoutMgr m_mgr;
    // Only built-in divisions are offered to the controller; the user-defined ones it finds are
    // added behind them.
    QVector<SplitType> m_offered = Glimmet::BuiltInSplitTypes().toVector();
    std::unique_ptr<CMWController> m_controller;
};

// A division is kept only if it has no more windows than there are tiles. With nine tiles, nine
// windows fit and sixteen do not, so the latter falls back to Split_2_4.
TEST_F(MWController, ANewTileListStartsInDivisionTwoWhenTheStoredOneDoesNotFit)
{
    struct Row {
        const char* name;
        SplitType stored; // what the layout manager showed before
        SplitType expected;
    };
    const Row rows[] = {
        { "fresh layout manager", Split_None, Split_2_4 },
        { "a stored division that fits", Split_3_9, Split_3_9 },
        { "more windows than tiles", Split_4_16, Split_2_4 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_controller->SetPlayWindows({});
        // A new manager for each row, so that the stored division comes from that row alone; the
        // first row leaves it without files and without a division.
        Glimmet::CWidgetLayoutMgr mgr;
        if (row.stored != Split_None) {
            ASSERT_TRUE(mgr.LoadLayoutFiles({ m_component + QStringLiteral("WidgetLayout.xml") }));
            ASSERT_TRUE(mgr.ReDisplay(row.stored));
        }
        CMWController controller(&m_owner, &m_area, &mgr, m_offered);
        // Made before the tiles are handed over, because the selection of the first tile is
        // announced during that call. The value 10 is the window index of tile 0.
        QSignalSpy index(&controller, &CMWController::signalControlWindowIndexChanged);
        controller.SetPlayWindows(m_list);
        EXPECT_EQ(controller.GetSplitType(), row.expected);
        EXPECT_EQ(controller.GetCurrentPlayWindow(), tile(0));
        EXPECT_TRUE(tile(0)->IsSelected());
        ASSERT_EQ(index.size(), 1);
        EXPECT_EQ(index[0][0].toInt(), 10);
        // Split_2_4 shows four windows, so tiles 0 to 3 must be visible and 4 to 8 hidden; with
        // Split_3_9 all nine are visible.
        const int shown = controller.GetWndCountByType(row.expected);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(tile(i)->isVisibleTo(&m_area), i < shown) << i;
        controller.SetPlayWindows({});
    }
}

TEST_F(MWController, TileListsConnectOnceAndAnEmptyListCutsEverything)
{
    m_controller->SetPlayWindows(m_list);
    QSignalSpy exchanged(m_controller.get(), &CMWController::SignalExchangePlayWindow);
    QSignalSpy closed(m_controller.get(), &CMWController::signalControlWindowClosed);

    // Tiles 0 to 3 stay, 4 to 8 leave.
    m_controller->SetPlayWindows(m_list.mid(0, 4));
    emit tile(1)->SignalExchangePlayWindow(10, 11);
    emit tile(5)->SignalExchangePlayWindow(14, 15);
    ASSERT_EQ(exchanged.size(), 1) << "a kept tile is connected once, a dropped one not at all";
    EXPECT_EQ(exchanged[0][0].toInt(), 10);
    // Lookup by tile gives the position in the present list, lookup by window index the tile: 12
    // is tile 2, while 15 belonged to the dropped tile 5 and gives null.
    EXPECT_EQ(m_controller->IndexOfPlayWindow(tile(3)), 3);
    EXPECT_EQ(m_controller->IndexOfPlayWindow(tile(5)), -1);
    EXPECT_EQ(m_controller->IndexOfPlayWindow(nullptr), -1);
    EXPECT_EQ(m_controller->GetPlayWindowByIndex(12), tile(2));
    EXPECT_EQ(m_controller->GetPlayWindowByIndex(15), nullptr);
    QVector<CStreamPlayWindow*> shown;
    // Split_2_4 needs four tiles and the list has four. Split_3_9 needs nine, so the call fails
    // and empties the vector that the first call had filled.
    EXPECT_TRUE(m_controller->GetShownPlayWindows(shown, Split_2_4));
    EXPECT_EQ(shown, m_list.mid(0, 4));
    EXPECT_FALSE(m_controller->GetShownPlayWindows(shown, Split_3_9));
    EXPECT_TRUE(shown.isEmpty());

    m_controller->SelectSplitType(Split_1_1);
    const QRect before = tile(0)->geometry();
    m_controller->SetPlayWindows({});
    EXPECT_EQ(m_controller->GetCurrentPlayWindow(), nullptr);
    EXPECT_FALSE(tile(0)->IsSelected());
    // Filled beforehand to show that GetPlayWindows replaces the content and does not append to
    // it.
    QVector<CStreamPlayWindow*> held { tile(8) };
    m_controller->GetPlayWindows(held);
    EXPECT_TRUE(held.isEmpty());
    emit tile(0)->SignalExchangePlayWindow(10, 11);
    emit tile(0)->SignalPlayClosedByBtn(nullptr);
    EXPECT_EQ(exchanged.size(), 1);
    EXPECT_TRUE(closed.isEmpty());
    // The layout manager is left as it was.
    EXPECT_EQ(m_mgr.GetSplitType(), Split_1_1);
    EXPECT_EQ(tile(0)->geometry(), before);
}

TEST_F(MWController, SelectionFollowsTheTilesAndRelaysTheirState)
{
    m_controller->SetPlayWindows(m_list);
    // Only a working tile with a camera leads to a group selection, so tile 2 gets one before it
    // is selected; tile 3 stays empty for the opposite case.
    ASSERT_TRUE(work(2, "thermal"));
    QSignalSpy group(m_controller.get(), &CMWController::SignalUpdateGroupSelectState);
    QSignalSpy sound(m_controller.get(), &CMWController::SignalUpdateSoundState);
    QSignalSpy closed(m_controller.get(), &CMWController::signalControlWindowClosed);

    QSignalSpy index(m_controller.get(), &CMWController::signalControlWindowIndexChanged);
    tile(2)->SetSelected(true); // the tile announces its selection
    EXPECT_EQ(m_controller->GetCurrentPlayWindow(), tile(2));
    ASSERT_EQ(index.size(), 1) << "the tile's echo of its selection is no second one";
    EXPECT_EQ(index[0][0].toInt(), 12);
    EXPECT_FALSE(tile(0)->IsSelected());
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group[0][0].value<std::string>(), "thermal");
    EXPECT_FALSE(sound.isEmpty());
    auto* frame = m_area.findChild<OrvoPlayWindow::CSelectBoderWnd*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetAttached(), tile(2));

    // An empty tile is made current without a group selection.
    m_controller->SetCurrentPlayWindow(tile(3));
    EXPECT_EQ(group.size(), 1);
    m_controller->SetCurrentPlayWindow(nullptr);
    EXPECT_EQ(m_controller->GetCurrentPlayWindow(), tile(3));

    // Sound state follows a play-type change of the current tile only.
    sound.clear();
    emit tile(4)->SignalPlayTypeChanged(true);
    EXPECT_TRUE(sound.isEmpty());
    emit tile(3)->SignalPlayTypeChanged(true);
    EXPECT_EQ(sound.size(), 1);

    Camera camera("closed", 0, true);
    emit tile(5)->SignalPlayClosedByBtn(&camera);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].value<orvo7731::ICamera*>(), &camera);

    bool maximized = true;
    bool one = true;
    // The two flags are out parameters that the controller fills while the signal is emitted, so
    // they can be read on the next line. Four shown windows make neither true.
    emit tile(3)->signalGetMaximized(&maximized, &one);
    EXPECT_FALSE(maximized);
    EXPECT_FALSE(one);
    m_controller->SelectSplitType(Split_1_1);
    emit tile(0)->signalGetMaximized(nullptr, &one);
    EXPECT_TRUE(one);
}

TEST_F(MWController, SwitchingDivisions)
{
    m_controller->SetPlayWindows(m_list);
    QSignalSpy redisplay(m_controller.get(), &CMWController::SignalReDisplay);
    QSignalSpy stream(m_controller.get(), &CMWController::SignalUpdatePlayWindowStreamType);
    QSignalSpy hide(m_controller.get(), &CMWController::SignalUpdateHideWnd);

    // Refused: none, and a built-in division that is not offered.
    {
        // Shares the layout manager but offers only two divisions; a built-in one outside that
        // list is refused.
        CMWController few(&m_owner, &m_area, &m_mgr, { Split_1_1, Split_2_4 });
        EXPECT_FALSE(few.SelectSplitType(Split_3_9));
    }
    EXPECT_FALSE(m_controller->SelectSplitType(Split_None));
    EXPECT_TRUE(redisplay.isEmpty());

    // Tile 6 is still hidden here, as Split_2_4 shows only four. With nine windows it is shown and
    // stays current, and each of the nine shown tiles gets one stream signal.
    m_controller->SetCurrentPlayWindow(tile(6));
    ASSERT_TRUE(m_controller->SelectSplitType(Split_3_9));
    ASSERT_EQ(redisplay.size(), 1);
    EXPECT_EQ(redisplay[0][0].value<SplitType>(), Split_3_9);
    EXPECT_EQ(stream.size(), 9);
    EXPECT_EQ(m_controller->GetCurrentPlayWindow(), tile(6));
    // The selection frame went along with the tile.
    auto* frame = m_area.findChild<OrvoPlayWindow::CSelectBoderWnd*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetAttached(), tile(6));
    EXPECT_TRUE(frame->geometry().contains(tile(6)->geometry()));

    // Back to four: tile 6 is hidden and the first tile becomes current.
    ASSERT_TRUE(m_controller->SelectSplitType(Split_2_4));
    EXPECT_FALSE(tile(6)->isVisibleTo(&m_area));
    EXPECT_TRUE(tile(3)->isVisibleTo(&m_area));
    EXPECT_EQ(m_controller->GetCurrentPlayWindow(), tile(0));
    EXPECT_EQ(hide.last()[0].toInt(), 10);

    // The current built-in division again: a maximized tile is restored,
    // nothing is redisplayed.
    ASSERT_TRUE(work(0, "thermal"));
    // Maximized directly in the layout manager, past the controller, so no signal of the
    // controller comes from this step.
    m_mgr.ShowMaximized(tile(0));
    redisplay.clear();
    stream.clear();
    EXPECT_TRUE(m_controller->SelectSplitType(Split_2_4));
    EXPECT_FALSE(m_mgr.IsMaximized());
    EXPECT_TRUE(redisplay.isEmpty());
    // Only the restored tile changes its size, so there is one stream signal, for window index 10,
    // instead of one for each shown tile.
    ASSERT_EQ(stream.size(), 1);
    EXPECT_EQ(stream[0][0].toInt(), 10);
    EXPECT_EQ(hide.last()[0].toInt(), 10);

    // A user-defined division is redisplayed also when it is current.
    ASSERT_TRUE(writeFile(customFile(),
        "<Config version='2'><Layout type='201' name='Desk' rows='1' columns='3'/>"
        "</Config>"));
    // The file has to be written first: this call makes the controller read it. The type 201 in
    // the file is Split_Custom_1, and its one row of three columns leaves tile 3 hidden.
    m_controller->OnCustomLayoutChanged(CMWController::kCustomLayoutAdded, Split_Custom_1, true);
    ASSERT_TRUE(m_controller->SelectSplitType(Split_Custom_1));
    ASSERT_TRUE(m_controller->SelectSplitType(Split_Custom_1));
    EXPECT_EQ(redisplay.size(), 2);
    EXPECT_FALSE(tile(3)->isVisibleTo(&m_area));
    // An unknown user-defined number (a resident button of a deleted one)
    // fails and leaves the page as it was, not empty.
    redisplay.clear();
    EXPECT_FALSE(m_controller->SelectSplitType(Split_Custom_4));
    EXPECT_TRUE(redisplay.isEmpty());
    EXPECT_EQ(m_controller->GetSplitType(), Split_Custom_1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(tile(i)->isVisibleTo(&m_area)) << i;
}

// Each row sets up tile 0, sends one double click and checks the maximized state and the signals.
// A change of the maximized state gives one stream signal, no change none, and the hide signal
// comes once in every row.
TEST_F(MWController, DoubleClickMaximizesWorkingTilesOnlyWhereThereAreSeveral)
{
    struct Row {
        const char* name;
        SplitType division;
        const char* camera; // empty: the tile is not working
        bool maximizedBefore;
        bool zeroFlag;
        bool maximizedAfter;
        int streamSignals;
    };
    const Row rows[] = {
        { "working tile of four", Split_2_4, "thermal", false, false, true, 1 },
        { "maximized tile back", Split_2_4, "thermal", true, false, false, 1 },
        { "empty tile", Split_2_4, "", false, false, false, 0 },
        { "maximized empty tile back", Split_2_4, "", true, false, false, 1 },
        { "single window never maximizes", Split_1_1, "thermal", false, false, false, 0 },
        { "zero channel with the flag zooms instead", Split_2_4, "zero", false, true, false, 0 },
        { "zero channel without the flag", Split_2_4, "zero", false, false, true, 1 },
        { "the flag on an ordinary camera", Split_2_4, "thermal", false, true, true, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Brings every row to the same start: tiles released, previews stopped, tiles handed over
        // anew. Selecting the division again also ends a maximized state left by the row before.
        m_controller->SetPlayWindows({});
        for (auto& t : m_tiles)
            t->StopPreview();
        m_controller->SetPlayWindows(m_list);
        ASSERT_TRUE(m_controller->SelectSplitType(row.division));
        if (*row.camera) {
            ASSERT_TRUE(work(0, row.camera));
        }
        if (row.maximizedBefore)
            m_mgr.ShowMaximized(tile(0));
        QSignalSpy stream(m_controller.get(), &CMWController::SignalUpdatePlayWindowStreamType);
        QSignalSpy hide(m_controller.get(), &CMWController::SignalUpdateHideWnd);
        emit tile(0)->SignalLiveViewPlayWindowDoubleClick(40, 30, row.zeroFlag);
        EXPECT_EQ(m_mgr.Maximized(tile(0)), row.maximizedAfter);
        EXPECT_EQ(stream.size(), row.streamSignals);
        ASSERT_EQ(hide.size(), 1);
        EXPECT_EQ(hide[0][0].toInt(), 10);
    }
    // Not from a tile: ignored.
    QSignalSpy hide(m_controller.get(), &CMWController::SignalUpdateHideWnd);
    // Called directly, so no tile is the sender, and not even the hide signal may follow.
    m_controller->OnDoubleClickedPlayWnd(1, 1, false);
    EXPECT_TRUE(hide.isEmpty());
}

// The dropped data decides by its properties. A view id starts a view. A group needs a filled
// GroupGUID with a CameraGUID that is present but empty; a camera needs both filled. A view
// dropped with a camera starts both.
TEST_F(MWController, DropsOnATileBecomeStartRequests)
{
    m_controller->SetPlayWindows(m_list);
    struct Row {
        const char* name;
        QVariantMap properties;
        const char* view;
        const char* group;
        const char* camera;
    };
    const Row rows[] = {
        { "a view", { { "ViewID", "view-1" } }, "view-1", "", "" },
        { "a group", { { "GroupGUID", "g1" }, { "CameraGUID", "" } }, "", "g1", "" },
        { "a camera", { { "GroupGUID", "g1" }, { "CameraGUID", "c1" } }, "", "", "c1" },
        { "a view with a camera", { { "ViewID", "v" }, { "GroupGUID", "g1" }, { "CameraGUID", "c1" } }, "v", "", "c1" },
        { "no group GUID", { { "CameraGUID", "c1" } }, "", "", "" },
        { "no camera GUID", { { "GroupGUID", "g1" } }, "", "", "" },
        { "an empty group GUID", { { "GroupGUID", "" }, { "CameraGUID", "c1" } }, "", "", "" },
        { "nothing", {}, "", "", "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy view(m_controller.get(), &CMWController::signalStartViewLiveView);
        QSignalSpy group(m_controller.get(), &CMWController::SignalStartGroupLiveView);
        QSignalSpy camera(m_controller.get(), &CMWController::SignalStartCameraLiveView);
        QMimeData data;
        for (auto it = row.properties.begin(); it != row.properties.end(); ++it)
            data.setProperty(it.key().toLatin1().constData(), it.value());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        emit tile(3)->SignalDropEvent(&drop);
        ASSERT_EQ(view.size(), *row.view ? 1 : 0);
        if (*row.view) {
            EXPECT_EQ(view[0][0].value<std::string>(), row.view);
        }
        ASSERT_EQ(group.size(), *row.group ? 1 : 0);
        if (*row.group) {
            EXPECT_EQ(group[0][0].value<std::string>(), row.group);
        }
        ASSERT_EQ(camera.size(), *row.camera ? 1 : 0);
        if (*row.camera) {
            EXPECT_EQ(camera[0][0].value<std::string>(), row.camera);
            // The request names the tile under the drop by window index: tile 3 has 10 + 3 = 13.
            EXPECT_EQ(camera[0][1].toInt(), 13);
        }
    }
    // The same drop without a tile as the sender starts nothing.
    QSignalSpy camera(m_controller.get(), &CMWController::SignalStartCameraLiveView);
    QMimeData data;
    data.setProperty("GroupGUID", "g1");
    data.setProperty("CameraGUID", "c1");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    m_controller->OnPlayWindowDropEvent(&drop);
    EXPECT_TRUE(camera.isEmpty());
}

// The expected value is 0 for a large share of the grid and 1 for a small one. One cell of four
// and 4 of 16 are both a quarter and give 0; one of nine, one of sixteen and 4 of 48, a twelfth,
// give 1. The value 100 comes where nothing is chosen.
TEST_F(MWController, StreamTypeByTheShareOfTheGridATileCovers)
{
    m_controller->SetPlayWindows(m_list);
    Camera automatic("auto", 0, true);
    Camera own("own", 0, false);
    struct Row {
        const char* name;
        SplitType division;
        int position;
        bool maximized;
        orvo7731::ICamera* camera;
        int expected;
    };
    const Row rows[] = {
        { "four windows", Split_2_4, 0, false, &automatic, 0 },
        { "nine windows", Split_3_9, 0, false, &automatic, 1 },
        { "the big window of six", Split_3_6, 0, false, &automatic, 0 },
        { "a small window of six", Split_3_6, 1, false, &automatic, 1 },
        { "the 2 x 2 window of sixteen cells", Split_4_13, 5, false, &automatic, 0 },
        { "sixteen windows", Split_4_16, 0, false, &automatic, 1 },
        { "sixteen windows, maximized", Split_4_16, 0, true, &automatic, 0 },
        { "the big window of seven on 6 x 8", Split_6_8_7, 0, false, &automatic, 0 },
        { "a 2 x 2 window of 48 cells", Split_6_8_7, 1, false, &automatic, 1 },
        { "a single window", Split_1_1, 0, false, &automatic, 0 },
        { "a hidden tile", Split_1_1, 4, false, &automatic, 1 },
        { "no automatic switching", Split_2_4, 0, false, &own, 100 },
        { "no camera and nothing previewed", Split_2_4, 0, false, nullptr, 100 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_controller->SelectSplitType(row.division));
        // A maximized tile covers the whole area, so the same tile that gave 1 among sixteen
        // windows now gives 0.
        if (row.maximized)
            m_mgr.ShowMaximized(tile(row.position));
        EXPECT_EQ(m_controller->ChooseStreamType(tile(row.position), row.camera), row.expected);
    }
    // Without a camera given, the tile's own counts.
    ASSERT_TRUE(m_controller->SelectSplitType(Split_4_16));
    // Tile 0 now holds an automatic camera and covers one cell of sixteen, which gives 1; the
    // camera of tile 1 does not switch, which gives 100. A null tile gives 100 even with a camera.
    ASSERT_TRUE(work(0, "thermal"));
    ASSERT_TRUE(work(1, "fixed"));
    EXPECT_EQ(m_controller->ChooseStreamType(tile(0), nullptr), 1);
    EXPECT_EQ(m_controller->ChooseStreamType(tile(1), nullptr), 100);
    EXPECT_EQ(m_controller->ChooseStreamType(nullptr, &automatic), 100);
}

TEST_F(MWController, UserDefinedDivisionsAddedEditedAndDeleted)
{
    m_controller->SetPlayWindows(m_list);
    QSignalSpy notices(
        Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    ASSERT_TRUE(writeFile(customFile(),
        "<Config version='2'>"
        "<Layout type='201' name='Desk' rows='1' columns='3'/>"
        "<Layout type='202' name='Wall' rows='2' columns='3'/>"
        "</Config>"));
    // One call is enough for both divisions, as the whole file is read; they then appear behind
    // the built-in ones in the order of their numbers.
    m_controller->OnCustomLayoutChanged(CMWController::kCustomLayoutAdded, Split_Custom_2, true);
    QVector<SplitType> offered = m_controller->GetSupportedSplitTypes();
    ASSERT_EQ(offered.size(), m_offered.size() + 2);
    EXPECT_EQ(offered.mid(m_offered.size()), (QVector<SplitType> { Split_Custom_1, Split_Custom_2 }));

    struct Edit {
        const char* name;
        QByteArray form; // the new form of 201
        bool active;
        bool redisplayed;
        bool notice;
    };
    // A form of 1 x 2 needs two tiles and is redisplayed. The 1 x 4 form would fit too, but an
    // inactive page is not redrawn. The 4 x 4 form needs sixteen tiles and there are nine, so the
    // old picture stays and a notice appears.
    const Edit edits[] = {
        { "fits, page active", "rows='1' columns='2'", true, true, false },
        { "page not active", "rows='1' columns='4'", false, false, false },
        { "more windows than tiles", "rows='4' columns='4'", true, false, true },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each row starts from the form that the file holds from before: 1 x 3 for the first, 1 x
        // 2 for the second and 1 x 4 for the third.
        ASSERT_TRUE(m_controller->SelectSplitType(Split_Custom_1));
        const QRect before = tile(0)->geometry();
        const bool secondVisible = tile(2)->isVisibleTo(&m_area);
        notices.clear();
        ASSERT_TRUE(writeFile(customFile(),
            "<Config version='2'><Layout type='201' name='Desk' " + edit.form
                + "/><Layout type='202' name='Wall' rows='2' columns='3'/>"
                  "</Config>"));
        QSignalSpy redisplay(m_controller.get(), &CMWController::SignalReDisplay);
        m_controller->OnCustomLayoutChanged(CMWController::kCustomLayoutEdited, Split_Custom_1, edit.active);
        EXPECT_EQ(tile(0)->geometry() != before, edit.redisplayed);
        EXPECT_EQ(redisplay.size(), edit.redisplayed ? 1 : 0);
        if (!edit.redisplayed) {
            EXPECT_EQ(tile(2)->isVisibleTo(&m_area), secondVisible);
        }
        ASSERT_EQ(notices.size(), edit.notice ? 1 : 0);
        if (edit.notice) {
            EXPECT_EQ(
                notices[0][0].toString(), QStringLiteral("MainView : TheWindowNumberDoesntFitTheCustomWindowDivision"));
        }
    }

    // Deleting the division shown moves to one with at least four windows
    // and room for the last previewing tile.
    struct Deletion {
        const char* name;
        int previewing; // position of the one working tile, -1 for none
        SplitType expected;
    };
    // Positions count from 0, so a preview at 5 needs six windows and one at 8 needs nine; with no
    // preview the minimum of four gives Split_2_4.
    const Deletion deletions[] = {
        { "nothing previewed", -1, Split_2_4 },
        { "tile 6 previews", 5, Split_3_6 },
        { "the last tile previews", 8, Split_3_9 },
    };
    for (const Deletion& deletion : deletions) {
        SCOPED_TRACE(deletion.name);
        for (auto& t : m_tiles)
            t->StopPreview();
        ASSERT_TRUE(writeFile(customFile(),
            "<Config version='2'>"
            "<Layout type='202' name='Wall' rows='2' columns='3'/></Config>"));
        m_controller->OnCustomLayoutChanged(CMWController::kCustomLayoutAdded, Split_Custom_2, true);
        ASSERT_TRUE(m_controller->SelectSplitType(Split_Custom_2));
        if (deletion.previewing >= 0) {
            ASSERT_TRUE(work(deletion.previewing, "thermal"));
        }
        // This count is one-based with 0 for no preview, which the -1 of the first row yields as
        // well: -1 + 1 = 0.
        EXPECT_EQ(m_controller->GetHighestPreviewPosition(), deletion.previewing + 1);
        // The sixth tile is visible in the 2 x 3 division. After the deletion it stays current
        // where more than five windows are shown and gives way to tile 0 with Split_2_4.
        m_controller->SetCurrentPlayWindow(tile(5));
        QSignalSpy redisplay(m_controller.get(), &CMWController::SignalReDisplay);
        ASSERT_TRUE(writeFile(customFile(), "<Config version='2'/>"));
        m_controller->OnCustomLayoutChanged(CMWController::kCustomLayoutDeleted, Split_Custom_2, true);
        EXPECT_EQ(m_controller->GetSplitType(), deletion.expected);
        ASSERT_EQ(redisplay.size(), 1) << "the page checks the new division's button";
        EXPECT_EQ(redisplay[0][0].value<SplitType>(), deletion.expected);
        // A current tile that is no longer shown hands over to the first.
        const int shown = m_controller->GetWndCountByType(deletion.expected);
        EXPECT_EQ(m_controller->GetCurrentPlayWindow(), shown > 5 ? tile(5) : tile(0));
        EXPECT_EQ(m_controller->GetSupportedSplitTypes(), m_offered);
    }

    // A deletion elsewhere leaves the page as it is.
    ASSERT_TRUE(m_controller->SelectSplitType(Split_3_9));
    // The first call deletes a division that is not on show, the second passes a change kind that
    // is none of the three used above. Neither may move the page off Split_3_9.
    m_controller->OnCustomLayoutChanged(CMWController::kCustomLayoutDeleted, Split_Custom_1, true);
    m_controller->OnCustomLayoutChanged(7, Split_3_9, true);
    EXPECT_EQ(m_controller->GetSplitType(), Split_3_9);
}

} // namespace
