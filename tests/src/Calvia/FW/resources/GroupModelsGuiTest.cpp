// The resource table's model and the import page's group model over small
// element list models: check state kept as the sources' role 360, the
// operation icons by permission and row kind, the header and the mapping.

#include <map>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Singleton.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using clientframework::CGroupListModel;
using clientframework::CImportGroupResModel;

namespace {

// Checks three group models for what they answer per row, column and role, above all the operation
// icons. This class stands in for the user configuration and answers every permission question
// from one flag. The fixture hands it to a permission manager and puts two source models into one
// table; grant() flips the flag and then announces a user switch, so that icons are worked out
// anew. Most tests read the table or the import model over hand-made items. The last one builds
// the group tree from scripted groups and changes it by pushes.
class Users final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return granted;
    }
    // Guards granted, so a permission question may come from another thread than the one that
    // calls grant().
    std::mutex mutex;
    bool granted = false;
};

// An element row: name, node kind, element type, network parameters,
// serial number, device connection type.
QStandardItem* element(const QString& name, int kind, int type, const QString& network, int connection)
{
    // The item has no owner until the caller appends it to a model or a parent item.
    auto* item = new QStandardItem(name);
    item->setData(name, 356);
    item->setData(kind, clientframework::GroupNodeKindRole);
    item->setData(type, clientframework::GroupElementTypeRole);
    item->setData(network, clientframework::GroupNetworkParamRole);
    // The prefixes keep the values of one row apart, so a column that reads the wrong role shows
    // up as "SN-door" where "key-door" was due.
    item->setData(QStringLiteral("key-") + name, clientframework::GroupNetworkSortRole);
    item->setData(QStringLiteral("SN-") + name, clientframework::GroupSerialNumberRole);
    item->setData(QStringLiteral("pass-") + name, 361);
    item->setData(connection, clientframework::GroupDeviceConnectionRole);
    return item;
}

QImage picture(const QVariant& value)
{
    // Icons are compared as images because QPixmap has no comparison of its contents. A value that
    // holds no pixmap becomes a null image.
    return value.value<QPixmap>().toImage();
}

class GroupModelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testpeer::startRuntime(); }
    static void TearDownTestSuite() { testpeer::stopRuntime(); }
    void SetUp() override
    {
        // The manager has to exist and know m_users before a test calls grant() or reads an icon.
        m_manager = Dorvane::CPermissionManager::CreateInstance();
        m_manager->init(&m_users);
        // D1's camera over the network, D5's camera on a serial bus, an
        // element of another type.
        m_first.appendRow(element("ipcam", 2, 1, "10.0.0.5:8000", 0));
        // The last argument is the connection type: 2 for this serial camera, 0 for the two
        // network elements.
        m_first.appendRow(element("serialcam", 2, 1, "/dev/ttyUSB0-3", 2));
        m_second.appendRow(element("door", 2, 3, "10.0.0.6:8000", 0));
        // The order of adding fixes the table rows: 0 and 1 come from the first source, and row 2
        // is row 0 of the second.
        m_table.AddModel(&m_first);
        m_table.AddModel(&m_second);
    }
    void TearDown() override
    {
        m_table.RemoveAllModels();
        // Runs while the manager still exists, since the user switch it announces is meant for the
        // manager's cache.
        grant(false);
        delete m_manager;
    }
    void grant(bool granted)
    {
        {
            // The inner block frees the lock before the switch is announced. hasPermission takes
            // the same mutex, which is not recursive, so a question asked during the announcement
            // would otherwise block forever.
            std::lock_guard<std::mutex> lock(m_users.mutex);
            m_users.granted = granted;
        }
        // A user switch empties the permission cache.
        Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
        // Waits for the notification to be delivered, so callers can read the new icons as soon as
        // grant() returns.
        testpeer::flushNotifyLoop();
    }

    Users m_users;
    Dorvane::CPermissionManager* m_manager = nullptr;
    QStandardItemModel m_first;
    QStandardItemModel m_second;
    // Declared after its sources, so it is destroyed before them.
    CGroupListModel m_table;
};

} // namespace

TEST_F(GroupModelsTest, TableHeaderAndColumnsMapTheElementRoles)
{
    ASSERT_EQ(m_table.columnCount(), 5);
    ASSERT_EQ(m_table.rowCount(), 3);
    EXPECT_EQ(m_table.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), 0);
    EXPECT_TRUE(m_table.headerData(0, Qt::Horizontal, Glimmet::HeaderCheckableRole).toBool());
    const QStringList titles{"TheAlias", "NetworkParameters", "SerialNumber", "Operation"};
    for (int section = 1; section <= 4; ++section) {
        // Section 0 holds the check box and has no title here, hence the shift by one: section 1
        // is "TheAlias", titles[0].
        EXPECT_EQ(m_table.headerData(section, Qt::Horizontal).toString(), titles[section - 1]);
        // 129 is Qt::AlignLeft (1) together with Qt::AlignVCenter (128).
        EXPECT_EQ(m_table.headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    }
    struct Case {
        int column;
        int role;
        QVariant answer;
    };
    // All cases read row 2, the door from the second source, so each answer also has to get past
    // the two rows of the first. Columns 0 and 1 both show the name, and the operation column has
    // no text but still answers role 361.
    const Case cases[] = {
        {0, Qt::DisplayRole, "door"},
        {1, Qt::DisplayRole, "door"},
        {1, 361, "pass-door"},
        {2, Qt::DisplayRole, "10.0.0.6:8000"},
        {2, Glimmet::SortKeyRole, "key-door"},
        {3, Qt::DisplayRole, "SN-door"},
        {4, 361, "pass-door"},
        {4, Qt::DisplayRole, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "/" << c.role);
        EXPECT_EQ(m_table.index(2, c.column).data(c.role), c.answer);
    }
}

TEST_F(GroupModelsTest, CheckStateIsKeptAsTheSourcesRole360)
{
    EXPECT_TRUE(m_table.flags(m_table.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m_table.setData(m_table.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    // Table row 2 lies behind the two rows of the first source, so the tick has to land on row 0
    // of the second one.
    EXPECT_TRUE(m_table.setData(m_table.index(2, 3), Qt::Checked, Qt::CheckStateRole)) << "any column checks the row";
    EXPECT_EQ(m_first.index(1, 0).data(Glimmet::CheckKeyRole).toInt(), Qt::Checked);
    EXPECT_EQ(m_second.index(0, 0).data(Glimmet::CheckKeyRole).toInt(), Qt::Checked);
    EXPECT_EQ(m_table.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The rows come back as table rows in ascending order, across both sources.
    const QList<QModelIndex> checked = m_table.checkedRows();
    ASSERT_EQ(checked.size(), 2);
    EXPECT_EQ(checked[0].row(), 1);
    EXPECT_EQ(checked[1].row(), 2);

    // Clearing unchecks the rows in both sources before it lets them go.
    m_table.clearAll();
    EXPECT_EQ(m_table.rowCount(), 0);
    EXPECT_EQ(m_first.index(1, 0).data(Glimmet::CheckKeyRole).toInt(), 0);
    EXPECT_EQ(m_second.index(0, 0).data(Glimmet::CheckKeyRole).toInt(), 0);
    // The tick lives in the source, so one left behind by clearAll would come back with the model
    // here.
    m_table.AddModel(&m_first);
    EXPECT_TRUE(m_table.checkedRows().isEmpty());
}

TEST_F(GroupModelsTest, OperationIconsByRowAndPermission)
{
    const QImage edit = picture(QPixmap(":/Dorvane/Images/Public/VideoDevice/Edit.svg"));
    const QImage editDis = picture(QPixmap(":/Dorvane/Images/Public/VideoDevice/EditDis.svg"));
    const QImage config = picture(QPixmap(":/Dorvane/Images/Public/VideoDevice/Config.svg"));
    const QImage configDis = picture(QPixmap(":/Dorvane/Images/Public/VideoDevice/ConfigDis.svg"));
    // A picture that fails to load gives a null image, and two null images are equal. Without
    // these checks the comparisons below could pass with no icons at all, or with the enabled and
    // disabled ones alike.
    ASSERT_FALSE(edit.isNull());
    ASSERT_NE(edit, editDis);
    ASSERT_FALSE(config.isNull());
    ASSERT_NE(config, configDis);
    struct Case {
        int row; // 0 network camera, 1 serial camera, 2 element of type 3
        bool granted;
        QImage editIcon;
        QImage configIcon;
    };
    // Permission matters only for the element of type 3, whose edit icon turns grey when it is
    // denied. The serial camera's configure icon is disabled whether or not permission is granted,
    // and the network camera keeps both icons enabled.
    const Case cases[] = {
        {0, true, edit, config},
        {0, false, edit, config},
        {1, false, edit, configDis},
        {1, true, edit, configDis},
        {2, true, edit, config},
        {2, false, editDis, config},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.granted ? " granted" : " denied"));
        // The index is read after the grant, because the icon is worked out from the permission in
        // force at that moment.
        grant(c.granted);
        const QModelIndex op = m_table.index(c.row, 4);
        EXPECT_EQ(picture(op.data(Glimmet::OperationIcon1Role)), c.editIcon);
        EXPECT_EQ(picture(op.data(Glimmet::OperationIcon2Role)), c.configIcon);
        EXPECT_EQ(op.data(Glimmet::OperationTip1Role).toString(), QStringLiteral("Modify"));
        EXPECT_EQ(op.data(Glimmet::OperationTip2Role).toString(), QStringLiteral("Configure"));
        EXPECT_FALSE(m_table.index(c.row, 3).data(Glimmet::OperationIcon1Role).isValid()) << "only column 4";
    }
}

TEST_F(GroupModelsTest, ImportModelAnswersTheOperationRolesOnElementRowsOnly)
{
    QStandardItemModel tree;
    auto* group = new QStandardItem("g");
    // Kind 1 marks a group row, while the elements made above use kind 2.
    group->setData(1, clientframework::GroupNodeKindRole);
    // The source does have a decoration, so the invalid answer checked at the end is the model's
    // doing and not just missing data.
    group->setData(QPixmap(4, 4), Qt::DecorationRole);
    group->appendRow(element("cam", 2, 1, "10.0.0.5:8000", 0));
    tree.appendRow(group);
    CImportGroupResModel model;
    model.AddModel(&tree);
    ASSERT_EQ(model.columnCount(), 1);
    // Unlike the table, this model keeps the tree: the group stays at the top and the camera is
    // reached through it.
    const QModelIndex g = model.index(0, 0);
    const QModelIndex cam = model.index(0, 0, g);
    ASSERT_TRUE(cam.isValid());
    grant(true);
    EXPECT_TRUE(cam.data(372).toBool());
    EXPECT_EQ(cam.data(377).toInt(), 64);
    EXPECT_EQ(picture(cam.data(Glimmet::OperationIcon2Role)),
        picture(QPixmap(":/Dorvane/Images/Public/VideoDevice/DeletewithBg.svg")));
    EXPECT_EQ(cam.data(Glimmet::OperationTip2Role).toString(), QStringLiteral("Remove"));
    // Only the permission changes between the two icon checks, on the same index; the edit icon
    // now has to be the disabled one.
    grant(false);
    EXPECT_EQ(picture(cam.data(Glimmet::OperationIcon1Role)),
        picture(QPixmap(":/Dorvane/Images/Public/VideoDevice/EditwithBgDis.svg")));
    EXPECT_FALSE(g.data(372).isValid()) << "a group row of the import side";
    EXPECT_FALSE(g.data(Glimmet::OperationIcon1Role).isValid());
    EXPECT_FALSE(g.data(Qt::DecorationRole).isValid()) << "no decoration on any row";
    EXPECT_TRUE(model.flags(cam) & Qt::ItemIsEditable);
    EXPECT_EQ(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
}

// The group tree's model over a scripted group source: the operation roles on
// group rows only, following the permission, and the rows kept current by the
// pushes (a rename reaches the row, an added camera appears under its group).
TEST_F(GroupModelsTest, GroupTreeModelAnswersOnGroupRowsAndFollowsThePushes)
{
    namespace sg = scriptedgroups;
    sg::install();
    sg::setGroups({ sg::group("{G1}", "Yard", 0, "ab"), sg::group("{G2}", "Gate", 1, "c") });
    {
        // The block ends the life of the model and its tester before the scripted source is
        // removed below.
        Dorvane::LogicNodeParam node;
        clientframework::CGroupResModel model(node);
        // Checks the model's structure and signals on every change and aborts on the first breach,
        // so the pushes further down are tested for consistency as well as for their result.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ASSERT_EQ(model.rowCount(), 2);
        const QModelIndex yard = model.GetAreaIndexByAreaID("{G1}");
        ASSERT_TRUE(yard.isValid());
        const QModelIndex a = model.index(0, 0, yard);
        ASSERT_EQ(a.data().toString(), QStringLiteral("a"));

        struct Case {
            bool granted;
            const char* edit;
            const char* remove;
        };
        const Case cases[] = {
            { true, ":/Dorvane/Images/Public/VideoDevice/EditwithBg.svg",
                ":/Dorvane/Images/Public/VideoDevice/DeletewithBg.svg" },
            { false, ":/Dorvane/Images/Public/VideoDevice/EditwithBgDis.svg",
                ":/Dorvane/Images/Public/VideoDevice/DeletewithBgDis.svg" },
        };
        // Both icons follow the permission here, and the same yard index is read before and after
        // the user switch, so the switch must leave the rows in place.
        for (const Case& c : cases) {
            grant(c.granted);
            EXPECT_TRUE(yard.data(372).toBool());
            EXPECT_EQ(yard.data(377).toInt(), 64);
            EXPECT_EQ(picture(yard.data(Glimmet::OperationIcon1Role)), picture(QPixmap(c.edit))) << c.granted;
            EXPECT_EQ(picture(yard.data(Glimmet::OperationIcon2Role)), picture(QPixmap(c.remove))) << c.granted;
            EXPECT_EQ(yard.data(Glimmet::OperationTip1Role).toString(), QStringLiteral("Modify"));
            EXPECT_EQ(yard.data(Glimmet::OperationTip2Role).toString(), QStringLiteral("Remove"));
            EXPECT_FALSE(a.data(372).isValid()) << "a camera row answers the base roles only";
            EXPECT_FALSE(a.data(Glimmet::OperationIcon1Role).isValid());
        }
        EXPECT_EQ(a.data(Dorvane::LogicElementKindRole).toInt(), 2);
        EXPECT_TRUE(model.flags(yard) & Qt::ItemIsEditable);
        EXPECT_EQ(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);

        // Created after the grants, so only changes caused by the rename are recorded.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The empty element id makes the push concern the group itself.
        quarrin::GroupPush rename = sg::pushOf(quarrin::GroupPush::kGroupNameChanged, "{G1}", "");
        rename.name = "Front yard";
        sg::push(rename);
        // The row is read only after events have run, since a push need not reach the model at
        // once; the second pass covers work that the first one posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Looked up afresh by id instead of through yard, so the check does not depend on the row
        // having kept its place.
        EXPECT_EQ(model.GetAreaIndexByAreaID("{G1}").data().toString(), QStringLiteral("Front yard"));
        EXPECT_FALSE(changed.isEmpty()) << "the renamed row is announced";
        EXPECT_TRUE(model.GetAreaIndexByAreaID("{G1}").data(372).toBool());

        quarrin::GroupPush added = sg::pushOf(quarrin::GroupPush::kElementAdded, "{G2}", "d");
        added.name = "d";
        added.elementType = 1;
        // G2 holds only c so far, so the new camera is expected behind it, as row 1.
        added.sequence = 2;
        sg::push(added);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QModelIndex gate = model.GetAreaIndexByAreaID("{G2}");
        ASSERT_EQ(model.rowCount(gate), 2);
        EXPECT_EQ(model.index(1, 0, gate).data().toString(), QStringLiteral("d"));
        // The pushed row has to be known as a camera, so it gets none of the operation roles of a
        // group.
        EXPECT_FALSE(model.index(1, 0, gate).data(372).isValid());
    }
    // Work still queued after the model's end runs now, while the scripted source is there to
    // answer it.
    QCoreApplication::processEvents();
    sg::uninstall();
}
