// The function and resource permission trees over the service's items,
// groups and devices, as the logged-in user's type lets them be changed.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QtGui/QStandardItem>
#include <QtTest/QTest>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Caddon/Service.h"
#include "platform/Dorvane/GroupListCopy.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "src/Calvia/FW/login/UserPmsDestModel.h"
#include "src/Calvia/FW/login/UserPmsModel.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

using namespace useradmin;
using clientframework::CUserPmsDestModel;
using clientframework::CUserPmsModel;

namespace {

// Builds the two permission models without the page and checks their rows against the service's
// users, groups and devices. The function model shows a user's codes and keeps the selected list;
// choosing a code makes the resource model list the cameras or devices that code applies to. A
// check in the resource tree in turn changes the function row and the selected list. What can be
// changed follows from both the logged-in user and the shown one, so a test that needs another
// account logs in first, then makes new models, shows a user and chooses a code.
constexpr int kPreview = 6;
constexpr int kPtz = 7;
constexpr int kCloseSoftware = 2;
constexpr int kUserManagement = 4;
constexpr int kDeviceParamCfg = 13;
constexpr int kVoiceTalk = 21;

// One function row as the operator sees it.
struct RowState {
    // Stays false when no row has the code; the other fields then keep their defaults and say
    // nothing.
    bool present = false;
    bool checkable = false;
    bool enabled = false;
    bool online = false;
    Qt::CheckState check = Qt::Unchecked;
};

// Copies the state out, so the result does not follow later changes of the model. Should two rows
// have the same code, the last one is reported.
RowState rowOf(const CUserPmsModel& model, const std::string& code)
{
    RowState state;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QStandardItem* row = model.item(r);
        if (row->data(CUserPmsModel::kCodeRole).toString().toStdString() != code)
            continue;
        state.present = true;
        state.checkable = row->isCheckable();
        state.enabled = row->isEnabled();
        state.online = row->foreground().color() == model.onlineColor();
        state.check = row->checkState();
    }
    return state;
}

int headerFlag(const QStandardItemModel& model)
{
    // A header without this role gives an invalid variant, which toInt turns into 0, the same as a
    // header that cannot be checked.
    return model.headerData(0, Qt::Horizontal, CUserPmsModel::kHeaderCheckableRole).toInt();
}

// Every camera or device row of the resource tree, by key.
std::vector<QStandardItem*> resourceRows(const CUserPmsDestModel& model)
{
    std::vector<QStandardItem*> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStandardItem* top = model.item(r);
        // The trees differ in depth: a camera tree has group rows without a key and the cameras
        // below them, while a device tree can have keys on its top rows. Testing for the key
        // covers both and keeps group rows out of the result.
        if (top->data(CUserPmsDestModel::kKeyRole).isValid())
            rows.push_back(top);
        for (int c = 0; c < top->rowCount(); ++c)
            rows.push_back(top->child(c));
    }
    return rows;
}

// Returns the model's own item, or null when no row has the key. Filling the tree anew replaces
// its items, so look a row up after choose and not before.
QStandardItem* resourceRow(const CUserPmsDestModel& model, const std::string& key)
{
    for (QStandardItem* row : resourceRows(model)) {
        if (row->data(CUserPmsDestModel::kKeyRole).toString().toStdString() == key)
            return row;
    }
    return nullptr;
}

class PermissionTreesTest : public UserAdminTest {
protected:
    void SetUp() override
    {
        UserAdminTest::SetUp();
        addCamera();
        cameras = cameraElements();
        ASSERT_GE(cameras.size(), 2u);
        // The manager holds preview on the first camera only, user
        // management and quitting; the operator preview and PTZ control.
        manager = createUser("manager", kManagerPassword, kLocalAdministrator,
            {code(kPreview), clientframework::makeResourceKey(cameras[0], code(kPreview)), code(kUserManagement),
                code(kCloseSoftware)});
        second = createUser("manager2", kManagerPassword, kLocalAdministrator, {code(kCloseSoftware)});
        worker = createUser("worker", kOperatorPassword, kLocalOperator,
            {code(kPreview), clientframework::makeResourceKey(cameras[1], code(kPreview)), code(kPtz)});
        ASSERT_TRUE(manager && second && worker);
    }

    // The models as the panel links them.
    void makeModels(bool hasPermission = true)
    {
        // The resource model works on the function model it is linked to, so both are made
        // together. Call this again after a log-in, so that the models are built for the new user.
        functions = std::make_unique<CUserPmsModel>(nullptr, hasPermission);
        resources = std::make_unique<CUserPmsDestModel>(nullptr, hasPermission);
        resources->setSourceModel(functions.get());
    }

    // Makes the function row current first, then has the resource model fill its tree for that
    // code. The function rows must already be filled by showUserPermissions or
    // loadDefaultPermissions, or the assertion fails; type is the type of the user shown.
    void choose(int type, const std::string& functionCode)
    {
        QStandardItem* row = functions->FindItemByKey(QString::fromStdString(functionCode));
        ASSERT_NE(row, nullptr) << functionCode;
        functions->setCurrentIndex(row->index());
        resources->onUiSelectChanged(type, functionCode);
    }

    std::string key(int cameraIndex, int func) const
    {
        return clientframework::makeResourceKey(cameras[cameraIndex], code(func));
    }

    std::vector<std::string> cameras;
    // The records as set-up leaves them. After a new log-in the tests look users up again by name
    // instead of using these pointers.
    UserInfoRecord* manager = nullptr;
    UserInfoRecord* second = nullptr;
    UserInfoRecord* worker = nullptr;
    // Declared before resources, so it is destroyed after the model linked to it.
    std::unique_ptr<CUserPmsModel> functions;
    std::unique_ptr<CUserPmsDestModel> resources;
};

struct FunctionCase {
    const char* name;
    bool loginAsManager; // else the super user
    int shownType;       // 0 super user, 1 the second manager, 2 the worker
    int func;
    // Filled in the order present, checkable, enabled, online, check. A lone false means that the
    // row must be missing, and the other fields are then not compared.
    RowState expected;
    int header;
};

TEST_F(PermissionTreesTest, FunctionRowsFollowTheTypesOfBothUsers)
{
    // A row can be read-only in two ways. The super user viewing itself, or an administrator
    // viewing another one, gets rows that look normal but cannot be checked, and the header flag
    // is 0. A code the logged-in user lacks is disabled and drawn offline but still shows the
    // other user's check, and the header flag stays 1: manager lacks PTZ control, so worker's PTZ
    // row is checked but locked.
    const std::vector<FunctionCase> cases = {
        {"super user sees itself: all checked, read-only", false, 0, kPtz, {true, false, true, true, Qt::Checked}, 0},
        {"super user sees an operator's held code", false, 2, kPtz, {true, true, true, true, Qt::Checked}, 1},
        {"super user sees an operator's free code", false, 2, kCloseSoftware, {true, true, true, true, Qt::Unchecked}, 1},
        {"operators never see administrator codes", false, 2, kUserManagement, {false}, 1},
        {"super user sees an administrator", false, 1, kUserManagement, {true, true, true, true, Qt::Unchecked}, 1},
        {"administrator sees an administrator: read-only", true, 1, kCloseSoftware,
            {true, false, true, true, Qt::Checked}, 0},
        {"administrator sees an operator's code it holds", true, 2, kPreview, {true, true, true, true, Qt::Checked}, 1},
        {"administrator sees an operator's code it lacks", true, 2, kPtz, {true, false, false, false, Qt::Checked}, 1},
        {"administrator sees the super user", true, 0, kPtz, {true, false, false, false, Qt::Checked}, 1},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.loginAsManager ? relogin("manager", kManagerPassword) : relogin(kAdminName, kAdminPassword));
        UserInfoRecord* shown = c.shownType == 0 ? config()->findUserByName(kAdminName)
                                : c.shownType == 1 ? config()->findUserByName("manager2")
                                                   : config()->findUserByName("worker");
        ASSERT_NE(shown, nullptr);
        makeModels();
        functions->showUserPermissions(shown);
        const RowState row = rowOf(*functions, code(c.func));
        EXPECT_EQ(row.present, c.expected.present);
        if (row.present) {
            EXPECT_EQ(row.checkable, c.expected.checkable);
            EXPECT_EQ(row.enabled, c.expected.enabled);
            EXPECT_EQ(row.online, c.expected.online);
            EXPECT_EQ(row.check, c.expected.check);
        }
        EXPECT_EQ(headerFlag(*functions), c.header);
    }
}

// The expectations are worked out from the seed table instead of a written list, so a further
// administrator item is covered without touching the test.
TEST_F(PermissionTreesTest, DefaultsGiveANewAdministratorEverythingAndAnOperatorNothing)
{
    const std::string serial = addSerialDevice(1);
    makeModels();
    functions->loadDefaultPermissions(kLocalAdministrator);
    const std::vector<std::string> selected = functions->getSelectedPermissions();
    const std::set<std::string> chosen(selected.begin(), selected.end());
    int rows = 0;
    for (const protocol::contract::PermissionItemSeed& item : protocol::contract::PermissionSeed()) {
        if (!item.administrators)
            continue;
        ++rows;
        EXPECT_EQ(rowOf(*functions, item.codeText()).check, Qt::Checked) << item.describe;
        EXPECT_TRUE(chosen.count(item.codeText())) << item.describe;
        // An administrator gets the plain code plus one key for each camera or device: with two
        // cameras, one camera code puts three entries into the list.
        if (item.resource == protocol::contract::PermissionResource::Camera) {
            for (const std::string& camera : cameras)
                EXPECT_TRUE(chosen.count(clientframework::makeResourceKey(camera, item.codeText()))) << item.describe;
        } else if (item.resource == protocol::contract::PermissionResource::Device) {
            EXPECT_TRUE(chosen.count(clientframework::makeResourceKey(serial, item.codeText()))) << item.describe;
        }
    }
    // Equal counts show that nothing is listed beyond the administrator items matched above.
    EXPECT_EQ(functions->rowCount(), rows);
    EXPECT_EQ(headerFlag(*functions), 1);

    // The same model is loaded again, so the administrator's full selection has to be dropped, not
    // added to.
    functions->loadDefaultPermissions(kLocalOperator);
    EXPECT_TRUE(functions->getSelectedPermissions().empty());
    const RowState row = rowOf(*functions, code(kPreview));
    EXPECT_TRUE(row.checkable && row.enabled && row.online);
    EXPECT_EQ(row.check, Qt::Unchecked);
}

TEST_F(PermissionTreesTest, ADescribeValueOutsideTheTableShowsAnEmptyRow)
{
    makeModels();
    protocol::PermissionItem known;
    known.permissionCode = code(kPreview);
    known.describe = "preview";
    protocol::PermissionItem unknown;
    unknown.permissionCode = code(kPtz);
    unknown.describe = "SomethingNew";
    // Replaces the service's items with two, the second with a describe value that has no text.
    // Its row must still be there, so the row count is asserted before the texts are read.
    functions->setPermissionItemsForTesting({known, unknown});
    functions->showUserPermissions(worker);
    ASSERT_EQ(functions->rowCount(), 2);
    EXPECT_FALSE(functions->item(0)->text().isEmpty());
    EXPECT_TRUE(functions->item(1)->text().isEmpty());
}

TEST_F(PermissionTreesTest, CameraTreeListsTheServiceGroupsWithTheirCameras)
{
    makeModels();
    functions->showUserPermissions(worker);
    choose(kLocalOperator, code(kPreview));
    // Collected in tree order and compared with cameras as a whole, so a missing, repeated or
    // misplaced camera fails.
    std::vector<std::string> listed;
    for (int g = 0; g < resources->rowCount(); ++g) {
        QStandardItem* group = resources->item(g);
        EXPECT_FALSE(group->data(CUserPmsDestModel::kKeyRole).isValid());
        EXPECT_TRUE(group->isEnabled() && group->isCheckable());
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* camera = group->child(c);
            const std::string cameraKey = camera->data(CUserPmsDestModel::kKeyRole).toString().toStdString();
            listed.push_back(cameraKey.substr(0, cameraKey.find(',')));
            EXPECT_FALSE(camera->text().isEmpty()) << cameraKey;
            EXPECT_TRUE(camera->isCheckable());
            EXPECT_EQ(camera->checkState(), cameraKey == key(1, kPreview) ? Qt::Checked : Qt::Unchecked);
        }
        // One checked camera among two or more makes a group partly checked. This is asked of each
        // group, so it holds as long as the cameras are all in one group.
        EXPECT_EQ(group->checkState(), Qt::PartiallyChecked); // the worker's one camera is in it
    }
    EXPECT_EQ(listed, cameras);

    // An administrator that holds preview on one camera only: the others
    // are read-only for it, drawn offline.
    ASSERT_TRUE(relogin("manager", kManagerPassword));
    makeModels();
    functions->showUserPermissions(config()->findUserByName("worker"));
    choose(kLocalOperator, code(kPreview));
    QStandardItem* held = resourceRow(*resources, key(0, kPreview));
    QStandardItem* lacked = resourceRow(*resources, key(1, kPreview));
    ASSERT_TRUE(held && lacked);
    EXPECT_TRUE(held->isCheckable() && held->isEnabled());
    EXPECT_FALSE(lacked->isCheckable() || lacked->isEnabled());
    EXPECT_EQ(lacked->checkState(), Qt::Checked); // still the worker's

    // A code without resources, and a code with bit 10 clear, show none.
    choose(kLocalOperator, code(kCloseSoftware));
    EXPECT_EQ(resources->rowCount(), 0);
    // The code is a decimal number in text form, so it is parsed, bit 10 (value 1024) is cleared
    // and the result is turned back into text. The model is called directly because choose needs a
    // function row with the code.
    resources->onUiSelectChanged(kLocalOperator, std::to_string(std::stoul(code(kPreview)) & ~1024ul));
    EXPECT_EQ(resources->rowCount(), 0);
}

// "group:camera,camera;..." of a camera tree, and of the service's groups.
std::string treeOf(const CUserPmsDestModel& model)
{
    // Each camera is followed by a comma and each group by a semicolon, so a group Hall with
    // cameras a and b reads Hall:a,b,; and without cameras Hall:;. Names, members and order all
    // count in a comparison.
    std::string text;
    for (int g = 0; g < model.rowCount(); ++g) {
        const QStandardItem* group = model.item(g);
        text += group->text().toStdString() + ":";
        for (int c = 0; c < group->rowCount(); ++c) {
            const std::string cameraKey = group->child(c)->data(CUserPmsDestModel::kKeyRole).toString().toStdString();
            text += cameraKey.substr(0, cameraKey.find(',')) + ",";
        }
        text += ";";
    }
    return text;
}

protocol::GroupListData serviceGroups()
{
    protocol::QueryGroupCondition cond;
    // The request goes to the service and not through the client's copy, so its answer can serve
    // as the reference for the tree. containElements asks for the cameras along with the groups.
    cond.containElements = true;
    cond.elementType = 1;
    protocol::GroupListData list;
    EXPECT_TRUE(tirel::CGetAllGroupsComm::request(list, cond));
    return list;
}

std::string treeOf(const protocol::GroupListData& list)
{
    // Builds the same text as the overload for the model, so the two can be compared as strings; a
    // change of format has to be made in both.
    std::string text;
    for (const protocol::Group& group : list.groupList) {
        text += group.name + ":";
        for (const protocol::Element& element : group.elementList)
            text += element.guid + ",";
        text += ";";
    }
    return text;
}

// The camera tree is served from the client's copy of the groups while the
// push channel is open; every change of groups the service pushes shows in
// the next tree.
TEST_F(PermissionTreesTest, AGroupPushShowsInTheNextCameraTree)
{
    Dorvane::CGroupMgrInterface groups(nullptr, nullptr);
    using Change = std::function<bool(const protocol::GroupListData&)>;
    // The cases run in this order and build on each other: the added group gives the move a second
    // group to go to, the move takes one camera out of the first group, and the last case deletes
    // the final group of the list. Each change gets the groups as read just before it.
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"group added", [&](const protocol::GroupListData&) { return groups.createDefaultGroup(); }},
        {"group renamed",
            [&](const protocol::GroupListData& list) {
                return groups.modifyGoupName(list.groupList.front().guid, QStringLiteral("Hall"),
                    QString::fromStdString(list.groupList.front().name), false);
            }},
        {"camera moved",
            [&](const protocol::GroupListData& list) {
                const protocol::Group& from = list.groupList.front();
                const protocol::Element& camera = from.elementList.front();
                // A move is two requests, out of one group and into another, and the second is
                // skipped when the first fails. The removal names the camera by its guid, the
                // insertion by its resourceGuid.
                return groups.deleteElements(from.guid,
                           {{camera.guid, orvo7731::IElement::ElementType(1), QString::fromStdString(camera.name),
                               camera.deviceGuid}})
                    && groups.resourceToGroup(list.groupList.back().guid,
                        {{camera.resourceGuid, orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, camera.deviceGuid,
                            std::string(), camera.name}});
            }},
        {"group removed",
            [&](const protocol::GroupListData& list) {
                return groups.deleteGroup(list.groupList.back().guid,
                    QString::fromStdString(list.groupList.back().name));
            }},
    };
    makeModels();
    functions->showUserPermissions(worker);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(kLocalOperator, code(kPreview));
        const protocol::GroupListData before = serviceGroups();
        ASSERT_FALSE(before.groupList.empty());
        ASSERT_FALSE(before.groupList.front().elementList.empty());
        EXPECT_EQ(treeOf(*resources), treeOf(before));
        // Read before the change, so a push that arrives while the change is still running is not
        // missed by the wait. The wait keeps the event loop going and fails the case after five
        // seconds.
        const std::uint64_t seen = Dorvane::CGroupListCopy::Instance().generation();
        ASSERT_TRUE(c.change(before));
        ASSERT_TRUE(QTest::qWaitFor([seen] { return Dorvane::CGroupListCopy::Instance().generation() != seen; }, 5000));
        const std::string after = treeOf(serviceGroups());
        // Without a real change in the service's groups, the last comparison would also pass on an
        // outdated tree.
        EXPECT_NE(after, treeOf(before));
        choose(kLocalOperator, code(kPreview));
        EXPECT_EQ(treeOf(*resources), after);
    }
}

// A change no push told of (written straight into the service's store) is
// in the tree once the push channel has been opened again, by a new log-in.
TEST_F(PermissionTreesTest, ANewSessionListsTheGroupsAfresh)
{
    makeModels();
    functions->showUserPermissions(worker);
    // Fills a tree in the first session, and with it the client's copy of the groups, so that the
    // new session has something outdated to replace.
    choose(kLocalOperator, code(kPreview));
    ASSERT_GT(resources->rowCount(), 0);
    const std::string first = serviceGroups().groupList.front().guid;
    ASSERT_TRUE(caddon::detail::CurrentService()->store()->Write("RenameUnpushed", [&first](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Params params;
        // The parameters are bound by position, so the new name has to come before the guid.
        params.push_back(std::string("Unpushed"));
        params.push_back(first);
        return db.Execute("UPDATE groups SET name = ? WHERE guid = ?", params);
    }));
    ASSERT_TRUE(relogin(kAdminName, kAdminPassword));
    makeModels();
    functions->showUserPermissions(config()->findUserByName("worker"));
    choose(kLocalOperator, code(kPreview));
    ASSERT_GT(resources->rowCount(), 0);
    EXPECT_EQ(resources->item(0)->text(), QStringLiteral("Unpushed"));
    EXPECT_EQ(treeOf(*resources), treeOf(serviceGroups()));
}

// In these cases a camera row is enabled exactly when it can be checked, unlike function rows,
// which stay enabled when the super user views itself. A locked row still tells what the shown
// user holds: for manager, worker's camera 1 is checked and manager2's camera 0 is not.
TEST_F(PermissionTreesTest, ResourceRowsFollowTheTypesOfBothUsers)
{
    struct Case {
        const char* name;
        bool loginAsManager;
        const char* shown;
        int camera;
        bool enabled;
        bool checkable;
        Qt::CheckState check;
    };
    const std::vector<Case> cases = {
        {"super user, operator's camera", false, "worker", 1, true, true, Qt::Checked},
        {"super user, operator's other camera", false, "worker", 0, true, true, Qt::Unchecked},
        {"super user sees itself", false, kAdminName, 0, false, false, Qt::Checked},
        {"administrator, a camera it holds", true, "worker", 0, true, true, Qt::Unchecked},
        {"administrator, a camera it lacks", true, "worker", 1, false, false, Qt::Checked},
        {"administrator sees an administrator", true, "manager2", 0, false, false, Qt::Unchecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.loginAsManager ? relogin("manager", kManagerPassword) : relogin(kAdminName, kAdminPassword));
        UserInfoRecord* shown = config()->findUserByName(c.shown);
        ASSERT_NE(shown, nullptr);
        makeModels();
        functions->showUserPermissions(shown);
        choose(shown->getType(), code(kPreview));
        QStandardItem* row = resourceRow(*resources, key(c.camera, kPreview));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isEnabled(), c.enabled);
        EXPECT_EQ(row->isCheckable(), c.checkable);
        EXPECT_EQ(row->checkState(), c.check);
    }
}

TEST_F(PermissionTreesTest, DeviceTreeListsEveryDeviceButForTheGatewayCode)
{
    const std::string camera = simsite::Site::instance().deviceById("D2")->guid;
    const std::string serial = addSerialDevice(1);
    const std::string gateway = addPyrometer();
    makeModels();
    functions->showUserPermissions(worker);
    // Reads the tree as it is at each call and cuts every key down to the device guid; sorting
    // keeps the tree's order out of the comparison.
    const auto keysOf = [this]() {
        std::vector<std::string> guids;
        for (QStandardItem* row : resourceRows(*resources)) {
            const std::string k = row->data(CUserPmsDestModel::kKeyRole).toString().toStdString();
            guids.push_back(k.substr(0, k.find(',')));
        }
        return sorted(guids);
    };
    resources->onUiSelectChanged(kLocalAdministrator, code(kDeviceParamCfg));
    EXPECT_EQ(keysOf(), sorted({camera, serial, gateway}));
    // This code lists the gateway alone, so the camera and the serial device of the previous tree
    // must be gone.
    resources->onUiSelectChanged(kLocalOperator, code(kVoiceTalk));
    EXPECT_EQ(keysOf(), (std::vector<std::string>{gateway}));
}

// Follows one selection through both trees. worker starts with preview, the key for camera 1 and
// PTZ control; unchecking camera 1 leaves PTZ control, and checking camera 0 then gives PTZ
// control, preview and the key for camera 0.
TEST_F(PermissionTreesTest, CameraChecksKeepTheFunctionRowAndTheListInStep)
{
    makeModels();
    functions->showUserPermissions(worker);
    choose(kLocalOperator, code(kPreview));

    // Unchecking the worker's only camera unchecks preview and drops it.
    resourceRow(*resources, key(1, kPreview))->setCheckState(Qt::Unchecked);
    EXPECT_EQ(rowOf(*functions, code(kPreview)).check, Qt::Unchecked);
    EXPECT_EQ(sorted(functions->getSelectedPermissions()), (std::vector<std::string>{code(kPtz)}));

    // Checking one camera checks preview and selects that camera alone.
    resourceRow(*resources, key(0, kPreview))->setCheckState(Qt::Checked);
    EXPECT_EQ(rowOf(*functions, code(kPreview)).check, Qt::Checked);
    EXPECT_EQ(sorted(functions->getSelectedPermissions()), sorted({code(kPtz), code(kPreview), key(0, kPreview)}));

    // The list saved is what the trees show.
    std::vector<std::string> shown;
    // The resource tree holds keys of the chosen code, preview, so the two lists can match because
    // no key of another code is selected for worker.
    for (int r = 0; r < functions->rowCount(); ++r) {
        if (functions->item(r)->checkState() == Qt::Checked)
            shown.push_back(functions->item(r)->data(CUserPmsModel::kCodeRole).toString().toStdString());
    }
    for (QStandardItem* row : resourceRows(*resources)) {
        if (row->checkState() == Qt::Checked)
            shown.push_back(row->data(CUserPmsDestModel::kKeyRole).toString().toStdString());
    }
    EXPECT_EQ(sorted(shown), sorted(functions->getSelectedPermissions()));
}

// manager holds preview on camera 0 alone, so that is the one camera a change of the group may
// reach; the others keep what worker has.
TEST_F(PermissionTreesTest, AGroupClickChecksOnlyTheCamerasTheOperatorMayChange)
{
    ASSERT_TRUE(relogin("manager", kManagerPassword));
    makeModels();
    functions->showUserPermissions(config()->findUserByName("worker"));
    choose(kLocalOperator, code(kPreview));
    QStandardItem* held = resourceRow(*resources, key(0, kPreview));
    ASSERT_NE(held, nullptr);
    QStandardItem* group = held->parent();
    ASSERT_NE(group, nullptr);
    // Setting the group's check state makes the model pass it on to the cameras below it that can
    // be checked.
    group->setCheckState(Qt::Checked);
    EXPECT_EQ(held->checkState(), Qt::Checked);
    for (int c = 0; c < group->rowCount(); ++c) {
        QStandardItem* camera = group->child(c);
        if (!camera->isCheckable()) { // left as the worker has it
            EXPECT_EQ(camera->checkState(), camera == resourceRow(*resources, key(1, kPreview)) ? Qt::Checked
                                                                                                : Qt::Unchecked);
        }
    }
    const std::vector<std::string> selected = functions->getSelectedPermissions();
    EXPECT_NE(std::find(selected.begin(), selected.end(), key(0, kPreview)), selected.end());
    EXPECT_EQ(rowOf(*functions, code(kPreview)).check, Qt::Checked);

    group->setCheckState(Qt::Unchecked);
    EXPECT_EQ(held->checkState(), Qt::Unchecked);
    const std::vector<std::string> after = functions->getSelectedPermissions();
    EXPECT_EQ(std::find(after.begin(), after.end(), key(0, kPreview)), after.end());
    // The worker's camera that the manager cannot change keeps preview on.
    EXPECT_NE(std::find(after.begin(), after.end(), key(1, kPreview)), after.end());
}

} // namespace
