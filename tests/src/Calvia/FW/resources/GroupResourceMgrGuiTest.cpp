// The resource-management page over a scripted group source and scripted
// devices (what the models show) and a scripted service (what the page asks
// for): the titles and counts of a group and of its encoding-channel node,
// the buttons by permission and checked rows, the search, a rename of the
// shown group by someone else, and the resource operations.

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/Base/Singleton.h"
#include "platform/Dorvane/ElementListModel.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/RemoteConfigController.h"
#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"
#include "platform/os/OpenLocalFile.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/devices/ModifyComDeviceWgt.h"
#include "src/Calvia/FW/resources/DragableTableView.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "src/Calvia/FW/resources/GroupTreeView.h"
#include "src/Calvia/FW/resources/ModifyCameraFrame.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/platform/Quarrin/ScriptedPushes.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using clientframework::CGroupResourceMgr;

namespace {

namespace sg = scriptedgroups;

// Answers each permission query with the one flag, whatever permission is named. The lock lets a
// test change the flag while a query may be running on another thread.
class Users final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return granted;
    }
    std::mutex mutex;
    bool granted = true;
};

// An event handled in one pass can post further events, so the queue is emptied three times. It
// runs what is pending and does not wait for work still going on in another thread.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Completes a scripted camera with the two links the page follows: the device guid decides
// address, kind and online state, the group guid ties the record to its group. Both must name
// entries that SetUp installs.
quarrin::GroupElementRecord cameraOf(const std::string& guid, const std::string& name, int sequence,
    const std::string& device, const std::string& group)
{
    quarrin::GroupElementRecord e = sg::camera(guid, name, sequence);
    e.deviceGuid = device;
    e.groupGuid = group;
    return e;
}

class GroupResourceMgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testpeer::startRuntime(); }
    static void TearDownTestSuite() { testpeer::stopRuntime(); }
    // The scripted devices and groups are in place before a test builds its page, because the page
    // reads them while its models are made. The page itself is left to makePage().
    void SetUp() override
    {
        // A failed assertion leaves SetUp here and gtest skips the test body, but TearDown still
        // runs. That is why m_permissions starts as null: deleting null does nothing.
        ASSERT_TRUE(m_session.started);
        m_permissions = Dorvane::CPermissionManager::CreateInstance();
        m_permissions->init(&m_users);
        m_remote = Dorvane::CRemoteConfigController::CreateInstance();
        // Stands in for the system's URL opener: the address is recorded and reported as opened,
        // so no browser starts. The lambda holds the fixture's pointer, so TearDown has to take it
        // out again.
        os::SetOpenUrlForTesting([this](const QUrl& url) {
            m_opened << url.toString();
            return true;
        });
        scripted::install();
        // One device for each case the page tells apart: {D1} is online, {D2} is offline through
        // its last argument, and {D5} is a serial device. The two address lines below index this
        // list, so its order matters.
        scripted::devices() = { scripted::device("{D1}", "Gate"), scripted::device("{D2}", "Hall", 0, false),
            scripted::device("{D5}", "Bus", orvo7731::IAbstractDevice::DEVICE_KIND_RS485) };
        scripted::devices()[0].address = "10.0.0.7";
        scripted::devices()[2].address = "/dev/ttyS1";
        sg::install();
        quarrin::GroupRecord yard = sg::group("{G1}", "Yard", 0);
        // Three cameras sit on {D1}; "door" is on the offline device and "roof" on the serial one.
        // "cam one" and "Cam two" differ in case for the search test. Tests count on these five,
        // so another camera changes the expected titles.
        yard.elements = { cameraOf("{a}", "cam one", 0, "{D1}", "{G1}"), cameraOf("{b}", "Cam two", 1, "{D1}", "{G1}"),
            cameraOf("{c}", "door", 2, "{D2}", "{G1}"), cameraOf("{d}", "roof", 3, "{D5}", "{G1}"),
            cameraOf("{e}", "gate", 4, "{D1}", "{G1}") };
        // Yard becomes tree row 0 and Porch row 1, the numbers that show() takes. Porch has no
        // elements and serves as the empty group.
        sg::setGroups({ yard, sg::group("{G2}", "Porch", 1) });
        // The fixture is no QObject, so m_receiver is the connection's context and the connection
        // ends when it is destroyed. Just the text of a notice is kept.
        QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom, &m_receiver,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { m_notices << text; });
    }
    // Undoes SetUp from the user's side down: the page goes first, while the sources it reads are
    // still installed, then pending events run, and after that the sources and managers are
    // removed.
    void TearDown() override
    {
        m_page.reset();
        settle();
        sg::uninstall();
        scripted::uninstall();
        // The recorder captured this fixture, so leaving it set would give a later test a dangling
        // pointer.
        os::SetOpenUrlForTesting(nullptr);
        Dorvane::CRemoteConfigController::DeleteInstance();
        delete m_permissions;
    }

    // The calls keep a fixed order: the table's logic model, then the tree's model, then the
    // button states by permission. The fixed size keeps the layout the same from run to run, and
    // settle() lets the first show finish.
    CGroupResourceMgr& makePage()
    {
        m_page = std::make_unique<CGroupResourceMgr>();
        m_page->initLogicModel();
        m_page->attachGroupTreeModel();
        m_page->onUpdateFramePermession();
        m_page->resize(1063, 765);
        m_page->show();
        settle();
        return *m_page;
    }
    clientframework::CGroupResModel* treeModel() const { return m_page->groupTree()->groupModel(); }
    // Makes a group row (child -1) or its encoding-channel node (child 0) current.
    void show(int groupRow, int child = -1)
    {
        // With child -1 the group's own index is used. Otherwise that index becomes the parent, so
        // show(0, 0) means the first child of the first group.
        QModelIndex index = treeModel()->index(groupRow, 0);
        if (child >= 0)
            index = treeModel()->index(child, 0, index);
        m_page->groupTree()->treeView()->setCurrentIndex(index);
        settle();
    }
    QString title() const { return m_page->titleForTesting(); }
    QLabel* titleLabel() const { return m_page->findChild<QLabel*>("m_pLabelTitle"); }
    // Looks a button up by its object name. findChild returns null for an unknown name and
    // buttons() uses the result directly, so a rename in the page has to be repeated in these
    // tests.
    QPushButton* button(const char* name) const { return m_page->findChild<QPushButton*>(name); }
    // The enabled state of the six tool-bar buttons, left to right.
    std::string buttons() const
    {
        std::string out;
        // The order of this list gives each digit its meaning: "101100" says that adding a group,
        // creating one by device and importing are enabled, while deleting a group, deleting
        // resources and updating names are not.
        for (const char* name : { "m_pAddGroupBtn", "m_pDeleteGroupBtn", "m_pBtnCreateGroupByDevice", "m_pBtnImport",
                 "m_pBtnDelete", "m_pBtnUpdateElementName" })
            out += button(name)->isEnabled() ? '1' : '0';
        return out;
    }
    // Takes rows as the proxy shows them, after sorting and filtering, and sets the check state
    // through the proxy as the view's check box would. It adds to the checks already made and
    // clears none.
    void checkRows(const std::vector<int>& rows)
    {
        for (int row : rows)
            m_page->tableProxy()->setData(m_page->tableProxy()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        settle();
    }
    // Column 1 holds the name. The row found is valid until the next sort, filter or insertion, so
    // tests look it up right before use. A camera that the search hides gives -1, like one that
    // does not exist.
    int rowOf(const QString& name) const
    {
        const auto* proxy = m_page->tableProxy();
        for (int row = 0; row < proxy->rowCount(); ++row) {
            if (proxy->index(row, 1).data().toString() == name)
                return row;
        }
        return -1;
    }
    void grant(bool granted)
    {
        {
            // The inner scope frees the mutex before the notifications. Their handlers ask
            // hasPermission(), which takes the same non-recursive lock and would otherwise block.
            std::lock_guard<std::mutex> lock(m_users.mutex);
            m_users.granted = granted;
        }
        // First the platform's notifier and then the client's is told of a user switch. Each is
        // flushed before the next step, so the page does not ask again while the first is still at
        // work.
        Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
        testpeer::flushNotifyLoop();
        clientframework::CSwitchUserMgr::Instance()->updateFrame("user");
        testpeer::flushNotifyLoop();
        settle();
    }
    // `seen` is both input and output: with 2 seen and 5 sent, the last three come back and `seen`
    // becomes 5. A call whose result is dropped skips the requests made so far.
    std::vector<tirel::CommHttpRequest> sentSince(size_t& seen) const
    {
        const std::vector<tirel::CommHttpRequest> all = m_http.sent();
        std::vector<tirel::CommHttpRequest> out(all.begin() + static_cast<long>(seen), all.end());
        seen = all.size();
        return out;
    }

    // Declared before m_session, which keeps its address: members are destroyed in reverse order,
    // so the client outlives the session.
    vextortest::ScriptedHttpClient m_http;
    vextortest::VextorSession m_session { &m_http };
    Users m_users;
    Dorvane::CPermissionManager* m_permissions = nullptr;
    Dorvane::CRemoteConfigController* m_remote = nullptr;
    std::unique_ptr<CGroupResourceMgr> m_page;
    QObject m_receiver;
    QStringList m_notices;
    QStringList m_opened;
};

} // namespace

TEST_F(GroupResourceMgrTest, TitleCountsTheGroupAndItsChannelNodeAndFollowsARenameElsewhere)
{
    CGroupResourceMgr& page = makePage();
    EXPECT_EQ(title(), QString()) << "nothing current";
    EXPECT_FALSE(page.tableView()->emptyViewButton()->isVisible());

    show(0);
    // No translation is loaded in this test, so the title shows the untranslated key with the
    // group's name and count. The Grabs test checks the translated wording.
    EXPECT_EQ(title(), "ResourcesOfGroupYard(5)");
    EXPECT_EQ(page.tableProxy()->rowCount(), 5);
    EXPECT_TRUE(button("m_pBtnUpdateElementName")->isHidden());
    // Choosing a group also makes the first row of the table current, without a click.
    EXPECT_EQ(page.tableView()->currentIndex().row(), 0);

    EXPECT_TRUE(treeModel()->flags(treeModel()->index(0, 0)) & Qt::ItemIsDragEnabled) << "a group row can be dragged";
    show(0, 0);
    EXPECT_EQ(treeModel()->index(0, 0, treeModel()->index(0, 0)).data(Dorvane::LogicElementKindRole).toInt(), 3);
    EXPECT_EQ(title(), "EncodingChannelResourcesOfGroupYard(5)");
    EXPECT_FALSE(button("m_pBtnUpdateElementName")->isHidden());

    // Another client renames the shown group: the name changes, the count stays.
    {
        // The service's record changes before the push goes out, so a page that reads the group
        // again on the push finds the new name. The lock is released before the push is delivered.
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        sg::service().groups[0].name = "Garden";
    }
    quarrin::GroupPush push = sg::pushOf(quarrin::GroupPush::kGroupNameChanged, "{G1}");
    push.name = "Garden";
    sg::push(push);
    settle();
    EXPECT_EQ(title(), "EncodingChannelResourcesOfGroupGarden(5)");

    // The other group is empty: the table offers its import button.
    show(1);
    EXPECT_EQ(title(), "ResourcesOfGroupPorch(0)");
    EXPECT_TRUE(page.tableView()->emptyViewButton()->isVisible());

    // The label takes the room the tool bar leaves. Where that is too narrow
    // for the title, it shows the title shortened in the middle, the count
    // kept, and the whole title as its tool tip; given room, the whole title.
    show(0, 0);
    // The widths are counted from the page's own minimum, not given as fixed numbers, so the
    // outcome does not hang on the font or style: 800 more leaves room for the whole title, 80
    // more does not.
    const int least = page.minimumSizeHint().width();
    page.resize(least + 800, page.height());
    settle();
    EXPECT_EQ(titleLabel()->text(), "EncodingChannelResourcesOfGroupGarden(5)");
    page.resize(least + 80, page.height());
    settle();
    EXPECT_TRUE(titleLabel()->text().contains(QChar(0x2026))) << titleLabel()->text().toStdString();
    EXPECT_TRUE(titleLabel()->text().endsWith("(5)")) << titleLabel()->text().toStdString();
    // An ellipsis alone would not prove a fit, so the drawn width of the shortened text is
    // measured against the label.
    EXPECT_LE(titleLabel()->fontMetrics().horizontalAdvance(titleLabel()->text()), titleLabel()->width());
    EXPECT_EQ(titleLabel()->toolTip(), "EncodingChannelResourcesOfGroupGarden(5)");
    page.resize(least + 800, page.height());
    settle();
    EXPECT_EQ(titleLabel()->text(), "EncodingChannelResourcesOfGroupGarden(5)");
    EXPECT_TRUE(titleLabel()->toolTip().isEmpty());
}

TEST_F(GroupResourceMgrTest, TheResourceTableHoldsItsRowsItsWidthsAndItsFirstColumnsSort)
{
    CGroupResourceMgr& page = makePage();
    show(0);
    clientframework::CDragableTableView* table = page.tableView();
    EXPECT_FALSE(table->dragEnabled()) << "the rows of a group are not dragged out";
    // Covers the first four columns. Column 4, which holds the operation icons, is left out of
    // this check.
    const int widths[] = { 60, 160, 120, 260 };
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(table->columnWidth(column), widths[column]) << column;
    EXPECT_TRUE(table->isSortingEnabled());
    EXPECT_EQ(table->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(table->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(page.tableProxy()->sortRole(), -1);
    // With dynamic sorting off, Qt does not sort again when a cell changes, so checking or
    // renaming a row does not move it under the user's hand.
    EXPECT_FALSE(page.tableProxy()->dynamicSortFilter());
}

TEST_F(GroupResourceMgrTest, TableShowsTheDeviceFieldsSearchesAndFollowsPushedCameras)
{
    CGroupResourceMgr& page = makePage();
    show(0);
    auto* proxy = page.tableProxy();
    const int a = rowOf("cam one");
    // Stops before index(-1, ...) would yield invalid indexes and make the checks below fail with
    // misleading messages.
    ASSERT_GE(a, 0);
    EXPECT_EQ(proxy->index(a, 2).data().toString(), "10.0.0.7:8000");
    EXPECT_EQ(proxy->index(a, 3).data().toString(), "SN-{D1}");
    EXPECT_EQ(proxy->index(rowOf("roof"), 2).data().toString(), "/dev/ttyS1") << "a serial device's port";

    // The blanks around the word must be trimmed: "cam one" contains "cam" but not " cam ". Two of
    // the five rows match, one of them with a capital C.
    page.OnSearchGroup(QStringLiteral(" cam "));
    EXPECT_EQ(proxy->rowCount(), 2) << "any case, any column";
    page.OnSearchGroup(QString());
    EXPECT_EQ(proxy->rowCount(), 5);

    // A camera pushed into the group appears in the table and the checks stay.
    checkRows({ rowOf("door") });
    quarrin::GroupElementRecord added = cameraOf("{f}", "shed", 5, "{D1}", "{G1}");
    {
        // The service holds the camera twice, in the group's list and in the map by guid. Both are
        // filled so that either way of reading finds it.
        std::lock_guard<std::mutex> lock(sg::service().mutex);
        sg::service().groups[0].elements.push_back(added);
        sg::service().elements["{f}"] = added;
    }
    quarrin::GroupPush push = sg::pushOf(quarrin::GroupPush::kElementAdded, "{G1}", "{f}");
    // The existing cameras have sequences 0 to 4, so 5 puts the new one at the end.
    push.sequence = 5;
    sg::push(push);
    settle();
    EXPECT_EQ(proxy->rowCount(), 6);
    EXPECT_EQ(title(), "ResourcesOfGroupYard(6)") << "a camera that came later is counted";
    ASSERT_EQ(page.tableModel()->checkedRows().size(), 1);
    EXPECT_EQ(page.tableModel()->checkedRows().first().data(Dorvane::LogicElementNameRole).toString(), "door");
}

TEST_F(GroupResourceMgrTest, ButtonsFollowThePermissionTheSelectionAndTheChecks)
{
    CGroupResourceMgr& page = makePage();
    // Adding a group and creating one by device need no selected group, just the permission.
    EXPECT_EQ(buttons(), "101000") << "no group selected";
    show(0);
    EXPECT_EQ(buttons(), "111100");
    checkRows({ 1 });
    EXPECT_EQ(buttons(), "111111") << "a checked row enables the resource buttons at once";
    // Going from the group to its child reloads the table, so the check on row 1 is lost and has
    // to be set again below.
    show(0, 0);
    EXPECT_EQ(buttons(), "101100") << "a child node is no group to delete; the checks went with the rows";
    checkRows({ 1 });
    EXPECT_EQ(buttons(), "101111");
    grant(false);
    EXPECT_EQ(buttons(), "000000");
    EXPECT_FALSE(page.tableView()->emptyViewButton()->isEnabled());
    // The row checked before the permission was taken away still counts: the same six digits
    // return without another checkRows().
    grant(true);
    EXPECT_EQ(buttons(), "101111");
}

TEST_F(GroupResourceMgrTest, RemovingCheckedResourcesLowersTheCountOnlyWhenTheServiceTookIt)
{
    CGroupResourceMgr& page = makePage();
    show(0);
    checkRows({ 1, 3 });
    size_t seen = 0;
    // Drops the requests made while the page was built, so that the counts below cover the
    // deletions alone.
    sentSince(seen);

    // Refused: the elements were deleted meanwhile by a second client.
    m_http.pushData(R"({"elementDeleteResultList":[{"guid":"{b}","code":"2-804"}]})");
    page.onDeleteBtnClicked();
    std::vector<tirel::CommHttpRequest> sent = sentSince(seen);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(title(), "ResourcesOfGroupYard(5)") << "rows and title stay";
    EXPECT_EQ(page.tableProxy()->rowCount(), 5);
    EXPECT_FALSE(m_notices.isEmpty()) << "the error is named";

    // No check is set again, so the refusal must have kept both. The answered guids "x" and "y"
    // match no camera, yet the count falls from 5 to 3.
    m_http.pushData(R"({"elementDeleteResultList":[{"guid":"x","code":"0-0"},{"guid":"y","code":"0-0"}]})");
    page.onDeleteBtnClicked();
    sent = sentSince(seen);
    ASSERT_EQ(sent.size(), 1u);
    const QString body = QString::fromStdString(sent[0].body);
    // These ids are read after the deletion and are still found in the request: the title is
    // lowered at once, while the rows are still in the table because no push has removed them.
    const QString first = page.tableProxy()->index(1, 0).data(Dorvane::LogicElementIdRole).toString();
    const QString second = page.tableProxy()->index(3, 0).data(Dorvane::LogicElementIdRole).toString();
    EXPECT_TRUE(body.contains(first) && body.contains(second)) << sent[0].body;
    EXPECT_EQ(title(), "ResourcesOfGroupYard(3)");
}

TEST_F(GroupResourceMgrTest, SerialCameraOpensTheRenameFormAndAnUnchangedNameSendsNothing)
{
    CGroupResourceMgr& page = makePage();
    show(0);
    // Modify acts on the current row, not on the checked ones, so no check is set here.
    page.tableView()->setCurrentIndex(page.tableProxy()->index(rowOf("roof"), 0));
    page.OnModifyBtnClicked();
    auto* form = qobject_cast<clientframework::ModifyComDeviceWgt*>(page.modifyWidget());
    ASSERT_NE(form, nullptr) << "a camera of a serial device";
    size_t seen = 0;
    sentSince(seen);
    // Emits what the form sends on confirmation. The name equals the stored one, so neither a
    // request nor a "Saved" notice may follow.
    emit form->signalConfirm("roof");
    EXPECT_TRUE(sentSince(seen).empty());
    EXPECT_FALSE(m_notices.contains("Saved"));

    m_http.pushData("{}");
    emit form->signalConfirm("attic");
    const std::vector<tirel::CommHttpRequest> sent = sentSince(seen);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("attic"), std::string::npos);
    EXPECT_TRUE(m_notices.contains("Saved"));

    // Without the group permission the rename is refused before it is sent.
    grant(false);
    // "Saved" from the rename before is still in the list and would spoil the check below.
    m_notices.clear();
    emit form->signalConfirm("cellar");
    EXPECT_TRUE(sentSince(seen).empty());
    EXPECT_FALSE(m_notices.contains("Saved"));

    // A network camera gets the camera editor in place of the form.
    grant(true);
    // The QPointer turns null when its widget is destroyed, which a plain pointer could not show.
    // It is taken before the next click replaces the widget.
    QPointer<QWidget> before = page.modifyWidget();
    page.tableView()->setCurrentIndex(page.tableProxy()->index(rowOf("gate"), 0));
    page.OnModifyBtnClicked();
    EXPECT_NE(qobject_cast<clientframework::CModifyCameraFrame*>(page.modifyWidget()), nullptr);
    EXPECT_TRUE(before.isNull()) << "the form opened before is deleted";
}

TEST_F(GroupResourceMgrTest, RemoteConfigurationNeedsAnOnlineDevice)
{
    CGroupResourceMgr& page = makePage();
    show(0);
    // Column 4 holds the operation icons and the role says which one was clicked; this one starts
    // the remote configuration. "door" belongs to the offline {D2}, so a notice appears and no URL
    // is opened.
    page.onElementOperationClicked(page.tableProxy()->index(rowOf("door"), 4), Glimmet::OperationIcon2Role);
    EXPECT_EQ(m_notices, QStringList({ "TheDeviceIsOffline" }));
    EXPECT_TRUE(m_opened.isEmpty());

    page.onElementOperationClicked(page.tableProxy()->index(rowOf("gate"), 4), Glimmet::OperationIcon2Role);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].contains("10.0.0.7")) << m_opened[0].toStdString();
}

TEST_F(GroupResourceMgrTest, UpdatingNamesSendsTheCheckedIdentifiersOnly)
{
    CGroupResourceMgr& page = makePage();
    show(0, 0);
    checkRows({ 0, 1, 2 });
    QStringList checked;
    // The ids are read from the checked rows, not assumed from the row numbers, so the test does
    // not rely on how the table sorts.
    for (const QModelIndex& row : page.tableModel()->checkedRows())
        checked << row.data(Dorvane::LogicElementIdRole).toString();
    ASSERT_EQ(checked.size(), 3);
    size_t seen = 0;
    sentSince(seen);
    m_http.pushData(R"({"syncElementNameRspList":[]})");
    page.onUpdateElementNameBtnClicked();
    const std::vector<tirel::CommHttpRequest> sent = sentSince(seen);
    ASSERT_EQ(sent.size(), 1u);
    const QString body = QString::fromStdString(sent[0].body);
    // Compares in both directions: a checked id missing from the body fails, and so does an
    // unchecked one found in it.
    for (const char* id : { "{a}", "{b}", "{c}", "{d}", "{e}" })
        EXPECT_EQ(body.contains(id), checked.contains(id)) << id << " in " << sent[0].body;
}

// Grabs of the page with a group's resources in English and in Chinese (to
// ATELON_SCREENSHOT_DIR when set, else the test's temporary folder).
TEST_F(GroupResourceMgrTest, Grabs)
{
    const QByteArray target = qgetenv("ATELON_SCREENSHOT_DIR");
    // Falls back in steps: the screenshot folder, then the test's temporary folder, then the
    // system's if both variables are empty.
    QString folder = QString::fromLocal8Bit(target.isEmpty() ? qgetenv("ATELON_TEST_TMP") : target);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const struct {
        int language;
        const char* file;
        const char* title;
    } shots[] = { { 0, "group-resource-page-en.png", "Resources of Yard(5)" },
        { 1, "group-resource-page-zh.png", "分组Yard的资源(5)" } };
    for (const auto& shot : shots) {
        // Loaded before the page is built, so texts set in its constructor are already translated.
        const QVector<QTranslator*> words
            = Dorvane::loadTranslations(shot.language, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        ASSERT_FALSE(words.isEmpty());
        CGroupResourceMgr& page = makePage();
        page.setStyleSheet(QStringLiteral("QWidget{background:#2b2d33;color:#e6e6e6;}"));
        show(0);
        EXPECT_EQ(title(), QString::fromUtf8(shot.title));
        page.groupTree()->treeView()->expandAll();
        settle();
        EXPECT_TRUE(page.grab().toImage().save(folder + QLatin1Char('/') + QLatin1String(shot.file)));
        // Releases this page before its translators go and before the next round, where makePage()
        // would otherwise build the new page while the old one still existed.
        m_page.reset();
        Dorvane::unloadTranslations(words);
    }
}

TEST_F(GroupResourceMgrTest, TheModulesGroupEntryMakesThePageOnceWithItsModelsOnThisThread)
{
    using clientframework::CmaintainAndManagement;
    CmaintainAndManagement module(nullptr);
    // Triggers the menu entry as a user's choice would; the page is made by this, not by the
    // module's constructor.
    module.sideMenu()->setTriggered(CmaintainAndManagement::kDeviceEntry, CmaintainAndManagement::kGroupChild);
    settle();
    CGroupResourceMgr* page = module.groupPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(module.sideMenu()->widgetAt(CmaintainAndManagement::kDeviceEntry, CmaintainAndManagement::kGroupChild),
        page);
    // The models were made on the wait dialog's task: they live on this
    // thread now, with the page and its tree as their parents.
    ASSERT_NE(page->logicModel(), nullptr);
    // A QObject's events are handled in the thread it lives in, and a view must use its model from
    // the GUI thread, so models made elsewhere have to be moved over.
    EXPECT_EQ(page->logicModel()->thread(), QThread::currentThread());
    // The qualified call is needed because the item model's own parent(index) hides
    // QObject::parent().
    EXPECT_EQ(page->logicModel()->QObject::parent(), page);
    ASSERT_NE(page->groupTree()->groupModel(), nullptr);
    EXPECT_EQ(page->groupTree()->groupModel()->QObject::parent(), page->groupTree());
    EXPECT_EQ(page->groupTree()->treeView()->model()->rowCount(), 2);

    // Goes to another entry and back, so that the page is really chosen a second time.
    module.sideMenu()->setTriggered(CmaintainAndManagement::kAccountEntry);
    module.sideMenu()->setTriggered(CmaintainAndManagement::kDeviceEntry, CmaintainAndManagement::kGroupChild);
    EXPECT_EQ(module.groupPage(), page) << "later choices show the same page";
}
