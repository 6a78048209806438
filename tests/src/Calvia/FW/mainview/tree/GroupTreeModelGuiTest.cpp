// The main view's group tree over an in-memory group manager: row icons from
// the camera state, hover buttons and tips, the camera signals of inserts,
// removals, changes and element events, the resource model's mapping and
// the host plug-in's look-ups.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QResource>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "platform/Glimmet/ItemDataRole.h"
#include "src/Calvia/FW/mainview/MVResourceModel.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/MainViewLiveViewPlugin.h"
#include "tests/src/Calvia/FW/mainview/tree/FakeGroups.h"

namespace {

using Observer = orvo7731::IGroupManagerObserver;

// Both prefixes end in a slash, so a bare file name is appended to give a full resource path; the
// expected pictures in the tests are built that way.
const QString kTree = QStringLiteral(":/Orvo7731/Tree/Images/Public/Control/Tree/");
const QString kMain = QStringLiteral(":/Orvo7731/MainView/Images/MainView/");

// Turns the value of an icon role into a 16 by 16 image, because QIcon has no comparison of its
// own while QImage compares pixel by pixel. A null icon gives a null image, which is how a test
// sees that a row has no button.
QImage imageOf(const QVariant& value)
{
    const QIcon icon = Glimmet::IconFromRoleValue(value);
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}
// Goes through QIcon at the same 16 by 16 as imageOf, so both sides of a comparison are rendered
// alike and differ only if the picture differs.
QImage picture(const QString& path)
{
    return QIcon(path).pixmap(16, 16).toImage();
}
// The hover buttons are pixmaps at the pictures' own size.
QImage button(const QString& path)
{
    // Loading a QPixmap first rasterises the picture at its own size, and the icon then scales
    // that down to 16 by 16. Drawing the SVG directly at 16 can give other pixels, so hover
    // buttons have to be compared with this helper and not with picture().
    return QIcon(QPixmap(path)).pixmap(16, 16).toImage();
}

// Each test starts with G1 holding C1 to C3 and an empty G2. Tests change the manager, announce
// the change with tell() where needed, and wait for the model to follow.
class GroupTreeModelTest : public ::testing::Test {
protected:
    // Runs once for the suite, since registered resources are shared by the whole process. The two
    // picture checks guard the later comparisons: if the pictures were missing, null images would
    // equal each other and the icon tests would pass without proving anything.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QResource::registerResource(QString::fromUtf8(ATELON_TREE_PICTURES)));
        // Every picture of the tree is drawn and distinct, so a comparison
        // of images names the picture.
        ASSERT_FALSE(picture(kTree + "Camera.svg").isNull());
        ASSERT_NE(picture(kTree + "Camera.svg"), picture(kTree + "CameraAlarm.svg"));
    }

    // The manager is filled before the model is built, and the row counts are checked with no
    // wait, so the constructor has to read the groups at once. Every member is replaced here,
    // which lets a test call SetUp again to start over in the middle of its body.
    void SetUp() override
    {
        manager = std::make_shared<treefake::Manager>();
        g1 = manager->addGroup("G1");
        c1 = manager->addCamera(g1, "C1");
        c2 = manager->addCamera(g1, "C2");
        c3 = manager->addCamera(g1, "C3");
        g2 = manager->addGroup("G2");
        model = std::make_unique<CMainViewGroupModel>(manager, nullptr, true);
        ASSERT_EQ(model->rowCount(), 2);
        ASSERT_EQ(model->rowCount(groupRow("G1")), 3);
    }

    // Looks the row up anew on each call. A plain QModelIndex must not be kept across inserts or
    // removals, so the tests hold ids and ask for the index when they need it.
    QModelIndex groupRow(const std::string& id) const { return model->GetAreaIndexByAreaID(id); }
    QModelIndex cameraRow(const std::string& id) const { return model->GetElementIndexByElementID(id); }
    // Runs the GUI loop until the model shows `rows` rows under the group.
    bool waitForRows(const std::string& group, int rows)
    {
        // The condition is checked again while events are processed, and the result is false after
        // 5000 ms. An invalid group index would make rowCount count the top-level groups, so wait
        // for a number that differs from the number of groups when the group is not there yet.
        return QTest::qWaitFor([&] { return model->rowCount(groupRow(group)) == rows; }, 5000);
    }

    std::shared_ptr<treefake::Manager> manager;
    // These shared pointers keep groups and cameras alive after the manager drops them, and let a
    // test change a camera's state directly.
    std::shared_ptr<treefake::Group> g1, g2;
    std::shared_ptr<treefake::Camera> c1, c2, c3;
    // Declared last and therefore destroyed first, while the manager and its elements still exist.
    std::unique_ptr<CMainViewGroupModel> model;
};

// Several rules apply at once in most rows, and the expected picture tells which one wins. With
// recording, previewing and alarm all set, an offline camera still shows CameraOffline.svg; online
// and enabled, the same flags give CameraRecordingAlarm.svg.
TEST_F(GroupTreeModelTest, TheCameraIconFollowsItsStateFirstRuleFirst)
{
    // online and enabled are set on the camera itself, while previewing, recording and alarm are
    // passed to UpdateCameraState; the icon has to combine both sources.
    struct Row {
        const char* name;
        bool online, enabled, previewing, recording, alarm;
        const char* picture;
    };
    const std::vector<Row> rows {
        { "offline over everything", false, true, true, true, true, "CameraOffline.svg" },
        { "disabled is offline", true, false, true, false, false, "CameraOffline.svg" },
        { "recording over previewing", true, true, true, true, false, "CameraRecording.svg" },
        { "recording in alarm", true, true, true, true, true, "CameraRecordingAlarm.svg" },
        { "previewing", true, true, true, false, false, "CameraPlaying.svg" },
        { "previewing in alarm", true, true, true, false, true, "CameraPlayingAlarm.svg" },
        { "alarm only", true, true, false, false, true, "CameraAlarm.svg" },
        { "idle", true, true, false, false, false, "Camera.svg" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        c1->online = row.online;
        c1->enabled = row.enabled;
        // The third flag stays false throughout, so the alarm pictures must come from the fourth
        // flag alone. The tip has a stricter rule, which has its own test.
        model->UpdateCameraState(cameraRow("C1"), row.previewing, row.recording, false, row.alarm, QString());
        EXPECT_EQ(imageOf(cameraRow("C1").data(Qt::DecorationRole)), picture(kTree + row.picture));
    }
    // A group row is no camera: its icon stays.
    const QVariant groupIcon = groupRow("G1").data(Qt::DecorationRole);
    // All four flags and a text are passed, so if the state of a camera could reach a group row,
    // it would show here against the icon read just before.
    model->UpdateCameraState(groupRow("G1"), true, true, true, true, QStringLiteral("x"));
    EXPECT_EQ(imageOf(groupRow("G1").data(Qt::DecorationRole)), imageOf(groupIcon));
}

TEST_F(GroupTreeModelTest, RowsReadAtTheStartOrWithANewGroupTakeTheirIcons)
{
    c2->online = false;
    // The model is built again because C2 went offline after SetUp; only a new model shows which
    // icons the first read gives, without any UpdateCameraState call.
    model = std::make_unique<CMainViewGroupModel>(manager, nullptr, true);
    for (const char* id : { "G1", "G2" })
        EXPECT_EQ(imageOf(groupRow(id).data(Qt::DecorationRole)), picture(kTree + "Group.svg")) << id;
    EXPECT_EQ(imageOf(cameraRow("C1").data(Qt::DecorationRole)), picture(kTree + "Camera.svg"));
    EXPECT_EQ(imageOf(cameraRow("C2").data(Qt::DecorationRole)), picture(kTree + "CameraOffline.svg"));

    auto g3 = manager->addGroup("G3");
    // C7 is put offline before the group is announced, so its row must come in with the right
    // icon. Only the group gets a notice; its camera has to arrive with it.
    manager->addCamera(g3, "C7")->online = false;
    manager->tell(Observer::NOTICE_GROUP_ADDED, "G3");
    ASSERT_TRUE(waitForRows("G3", 1));
    EXPECT_EQ(imageOf(groupRow("G3").data(Qt::DecorationRole)), picture(kTree + "Group.svg"));
    EXPECT_EQ(imageOf(cameraRow("C7").data(Qt::DecorationRole)), picture(kTree + "CameraOffline.svg"));
}

// The text needs the third and the fourth flag together. Each flag is first passed alone with the
// same text and must leave the tip as it was; then both are set and the text follows the tip on a
// line of its own.
TEST_F(GroupTreeModelTest, TheAlarmTextEntersTheTipOnlyWhileTheAlarmIsActive)
{
    // This index can be kept for the whole test because no row is inserted or removed in it.
    const QModelIndex row = cameraRow("C2");
    const QVariant before = row.data(Qt::ToolTipRole);
    model->UpdateCameraState(row, false, false, true, false, QStringLiteral("Overheat"));
    EXPECT_EQ(row.data(Qt::ToolTipRole), before);
    model->UpdateCameraState(row, false, false, false, true, QStringLiteral("Overheat"));
    EXPECT_EQ(row.data(Qt::ToolTipRole), before);
    model->UpdateCameraState(row, false, false, true, true, QStringLiteral("Overheat"));
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), QStringLiteral("Camera C2\nOverheat"));
}

TEST_F(GroupTreeModelTest, RowsAnswerTheirHoverButtonsAndTips)
{
    const QModelIndex camera = cameraRow("C1");
    EXPECT_EQ(imageOf(camera.data(Glimmet::OperationIcon1Role)), button(kMain + "PlaywithBg.svg"));
    EXPECT_EQ(imageOf(camera.data(Glimmet::OperationIcon2Role)), button(kTree + "MorewithBg.svg"));
    EXPECT_EQ(camera.data(Glimmet::OperationTip1Role).toString(), QStringLiteral("Preview"));
    EXPECT_EQ(camera.data(Glimmet::OperationTip2Role).toString(), QStringLiteral("More"));

    // A group has only the second button, so its first icon role must give a null icon. The
    // picture depends on the content: G1 with three cameras gets the playable one, the empty G2
    // the disabled one.
    const QModelIndex full = groupRow("G1");
    EXPECT_TRUE(imageOf(full.data(Glimmet::OperationIcon1Role)).isNull());
    EXPECT_EQ(imageOf(full.data(Glimmet::OperationIcon2Role)), button(kMain + "PlaywithBg.svg"));
    EXPECT_EQ(full.data(Glimmet::OperationTip2Role).toString(), QStringLiteral("ViewAllCamerasInGroup"));
    EXPECT_EQ(imageOf(groupRow("G2").data(Glimmet::OperationIcon2Role)), button(kMain + "Play_dis.svg"));

    for (const QModelIndex& row : { camera, full }) {
        EXPECT_EQ(row.data(372), QVariant(true));
        EXPECT_EQ(row.data(377), QVariant(64));
        EXPECT_TRUE(model->flags(row) & Qt::ItemIsEditable);
    }

    // The empty group's play button is enabled once it has a camera.
    manager->addCamera(g2, "C4");
    // The model learns of the new camera through this notice, and the button must change as a
    // result of the insert, with no other call.
    manager->tell(Observer::NOTICE_ELEMENT_ADDED, "G2", "C4");
    ASSERT_TRUE(waitForRows("G2", 1));
    EXPECT_EQ(imageOf(groupRow("G2").data(Glimmet::OperationIcon2Role)), button(kMain + "PlaywithBg.svg"));
}

// Two cameras are added but only C4 is announced. The model must take in both and emit one signal
// for each, so a handler that looks only at the first row of an inserted range would fail with a
// count of 1.
TEST_F(GroupTreeModelTest, EveryInsertedRowIsTreatedNotOnlyTheFirst)
{
    QSignalSpy added(model.get(), &CMainViewGroupModel::SignalCameraAdd);
    manager->addCamera(g2, "C4");
    manager->addCamera(g2, "C5");
    manager->tell(Observer::NOTICE_ELEMENT_ADDED, "G2", "C4");
    ASSERT_TRUE(waitForRows("G2", 2));
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added[0][0].toModelIndex(), cameraRow("C4"));
    // The second argument is 0 for C4 and 1 for C5, in the order in which they were added to the
    // empty group.
    EXPECT_EQ(added[0][1].toInt(), 0);
    EXPECT_EQ(added[1][0].toModelIndex(), cameraRow("C5"));
    EXPECT_EQ(added[1][1].toInt(), 1);

    manager->addGroup("G3");
    manager->addGroup("G4");
    // The same for groups: G4 comes in with the notice for G3, and both must have their icon.
    manager->tell(Observer::NOTICE_GROUP_ADDED, "G3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 4; }, 5000));
    for (const char* id : { "G3", "G4" })
        EXPECT_EQ(imageOf(groupRow(id).data(Qt::DecorationRole)), picture(kTree + "Group.svg")) << id;
    EXPECT_EQ(added.count(), 2); // groups are no cameras
}

TEST_F(GroupTreeModelTest, EveryRemovedCameraIsToldAndTheGroupIconCountsOnlyTheStayingCameras)
{
    struct Row {
        const char* name;
        std::vector<std::string> alarmed; // cameras with alarms before the removal
        const char* groupPicture;
    };
    // C1 and C2 leave together; C3 stays.
    const std::vector<Row> rows {
        { "no alarms anywhere", {}, "Group.svg" },
        { "the staying camera has alarms", { "C3" }, "GroupAlarm.svg" },
        { "only leaving cameras had alarms", { "C1", "C2" }, "Group.svg" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each case with a fresh manager and model, since the case before has removed C1
        // and C2 and may have left alarms.
        SetUp();
        for (const auto& id : row.alarmed)
            manager->alarms[id] = { "A-" + id };
        // Waits until each alarm has reached its camera row. Otherwise the removal could run
        // first, and the case would not test what the model does with alarms it holds.
        for (const auto& id : row.alarmed) {
            manager->tell(Observer::NOTICE_ELEMENT_ALARM, "G1", id);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !cameraRow(id).data(679).toList().isEmpty(); }, 5000));
        }
        // Set even where no camera has alarms, so that the cases expecting Group.svg pass only if
        // the removal works the group icon out again.
        model->SetGroupIcon(groupRow("G1"), true);

        QSignalSpy removed(model.get(), &CMainViewGroupModel::SignalCameraRemoved);
        std::vector<std::string> seen;
        // The slot runs inside the signal, so the id is read while the leaving row can still
        // answer; afterwards the index would be stale.
        QObject::connect(model.get(), &CMainViewGroupModel::SignalCameraRemoved, model.get(),
            [&](const QModelIndex& i) { seen.push_back(model->CameraIdOf(i)); });
        // Both cameras leave in one call. The ids must come in row order, and the icon must count
        // only C3, which stays.
        manager->removeElements(g1, { "C1", "C2" });
        ASSERT_TRUE(waitForRows("G1", 1));
        EXPECT_EQ(seen, (std::vector<std::string> { "C1", "C2" }));
        EXPECT_EQ(imageOf(groupRow("G1").data(Qt::DecorationRole)), picture(kTree + row.groupPicture));
    }
}

// A deleted device takes its group along: the group's cameras are told as
// leaving (their tiles close), the other group's are not.
TEST_F(GroupTreeModelTest, AGroupThatLeavesTellsEachOfItsCameras)
{
    std::vector<std::string> seen;
    QObject::connect(model.get(), &CMainViewGroupModel::SignalCameraRemoved, model.get(), [&](const QModelIndex& i) {
        // Signals whose index is invalid or has no camera id are passed over, so the list holds
        // only cameras.
        if (i.isValid() && model->CameraIdOf(i) != std::string())
            seen.push_back(model->CameraIdOf(i));
    });
    const int before = model->rowCount();
    // G1 is taken out before the notice is sent, so a model that reads the manager again no longer
    // finds it.
    manager->groups.erase(manager->groups.begin());
    manager->tell(Observer::NOTICE_GROUP_REMOVED, "G1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == before - 1; }, 5000));
    EXPECT_EQ(seen, (std::vector<std::string> { "C1", "C2", "C3" }));
}

// Seven events go out: types 0 to 5 for C1, then type 1 with an empty camera id. Types 0 and 5 and
// the empty id must be dropped, which leaves four signals.
TEST_F(GroupTreeModelTest, ElementEventsTellStateChangesOfTypesOneToFourOnly)
{
    QSignalSpy changed(model.get(), &CMainViewGroupModel::SignalCameraStateChanged);
    for (int type = 0; type <= 5; ++type)
        emit model->SignalElementEvent(Dorvane::CElementEvent(type, "C1", "G1"));
    emit model->SignalElementEvent(Dorvane::CElementEvent(1, "", "G1"));
    ASSERT_EQ(changed.count(), 4);
    for (const auto& call : changed)
        EXPECT_EQ(call[0].value<std::string>(), "C1");
}

TEST_F(GroupTreeModelTest, EveryCameraRowOfAChangedRangeIsTold)
{
    std::vector<std::string> seen;
    QObject::connect(model.get(), &CMainViewGroupModel::SignalCameraDataChanged, model.get(),
        [&](const QModelIndex& i) { seen.push_back(model->CameraIdOf(i)); });
    // The range is given only by its first and last row, so the handler has to walk from C1 to C3
    // to find C2.
    emit model->dataChanged(cameraRow("C1"), cameraRow("C3"));
    emit model->dataChanged(groupRow("G1"), groupRow("G2")); // groups: nothing
    EXPECT_EQ(seen, (std::vector<std::string> { "C1", "C2", "C3" }));
}

TEST_F(GroupTreeModelTest, TheResourceModelMapsGroupRowsThroughItsFilter)
{
    CMVResourceModel resources;
    QModelIndex out;
    EXPECT_FALSE(resources.MapFromGroupModel(out, cameraRow("C1"))); // no filter yet
    // A null filter is accepted and simply leaves the resource model without one.
    resources.SetFilterModel(nullptr);
    EXPECT_EQ(resources.GetFilterModel(), nullptr);

    QSortFilterProxyModel filter;
    filter.setSourceModel(model.get());
    // A proxy normally hides the children of a row that does not match. The filter text C3 used
    // below does not match "Name G1", so without recursive filtering C3 would vanish together with
    // its group.
    filter.setRecursiveFilteringEnabled(true);
    resources.SetFilterModel(&filter);
    EXPECT_EQ(resources.GetGroupModel(), model.get());
    EXPECT_EQ(resources.columnCount(), 1);
    // Maps C2 into the resource model and back again. The parent is checked as well, so the tree
    // structure has to survive the filter.
    ASSERT_TRUE(resources.MapFromGroupModel(out, cameraRow("C2")));
    EXPECT_EQ(out.data().toString(), QStringLiteral("Camera C2"));
    EXPECT_EQ(out.parent().data().toString(), QStringLiteral("Name G1"));
    EXPECT_EQ(resources.MapToGroupModel(out), cameraRow("C2"));
    EXPECT_FALSE(resources.MapFromGroupModel(out, QModelIndex()));

    filter.setFilterFixedString(QStringLiteral("C3"));
    EXPECT_FALSE(resources.MapFromGroupModel(out, cameraRow("C2"))); // filtered out
    EXPECT_TRUE(resources.MapFromGroupModel(out, cameraRow("C3")));

    // A filter over another model keeps the group model; the rows are the new filter's.
    QStandardItemModel other;
    // One row here against two groups in the tree, so the row count shows which filter is in use.
    other.appendRow(new QStandardItem(QStringLiteral("x")));
    QSortFilterProxyModel otherFilter;
    otherFilter.setSourceModel(&other);
    resources.SetFilterModel(&otherFilter);
    EXPECT_EQ(resources.GetGroupModel(), model.get());
    EXPECT_EQ(resources.rowCount(), 1);
}

TEST_F(GroupTreeModelTest, ThePlugInFindsOnlyCamerasOfTheTree)
{
    // E1 is an element in the tree with an id of its own, so finding a row is not enough: the
    // plug-in has to check that the element is a camera.
    auto gauge = manager->addCamera(g2, "E1");
    gauge->type = 5; // an element that is no camera
    manager->tell(Observer::NOTICE_ELEMENT_ADDED, "G2", "E1");
    ASSERT_TRUE(waitForRows("G2", 1));

    clientframework::CMainViewLiveViewPlugin plugin(model.get());
    // Compares addresses: the plug-in hands out the manager's own camera object, not a copy.
    EXPECT_EQ(plugin.GetCamera("C1"), c1.get());
    for (const char* guid : { "", "G1", "DEV-C1", "E1", "nothing" })
        EXPECT_EQ(plugin.GetCamera(guid), nullptr) << guid;

    // The fixture still holds C1, so the object lives on; the null result must come from the tree
    // having lost the row.
    manager->removeElements(g1, { "C1" });
    ASSERT_TRUE(waitForRows("G1", 2));
    EXPECT_EQ(plugin.GetCamera("C1"), nullptr); // left its last group
    EXPECT_EQ(clientframework::CMainViewLiveViewPlugin(nullptr).GetCamera("C2"), nullptr);
}

} // namespace
