// The camera editor against the service of the test process on the demo
// site with D1, D2, D3 and D5 added (a group per camera device), through the
// client's own requests; after each action the service's element is read
// back. A camera's stored settings are written into the service's store
// directly where a test needs a text no client would write.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSortFilterProxyModel>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/SecondaryButton.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/resources/CheckedEncodeGroupModel.h"
#include "src/Calvia/FW/resources/ModifyCameraFrame.h"
#include "src/Calvia/FW/shell/CopytoDlg.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace {

using clientframework::CCheckedEncodeGroupModel;
using clientframework::CModifyCameraFrame;
using devframe::recorder;

// Opens the camera editor on an element of the group model, edits its lists and name, saves, and
// compares three views of the result: the modification requests recorded, the notices shown and
// what the service holds afterwards. The fixture fills the service with sites once per test and
// keeps the cameras in a flat list by device. A test usually prepares the stored text first, then
// calls open, edits through choose or the name field, and ends with ok. Permissions are narrowed
// by a wrapper that has to be in place before the editor opens.
constexpr int kStreamCode = 5;

// The group and the id together address an element at the service. The name is the one read in
// readGroups and does not follow a later rename, so tests can use it as the name from before.
struct Camera {
    std::string group;
    std::string id;
    std::string name;
};

// The user's permissions with some codes taken away.
class Refusing final : public orvo7731::IUserConfig {
public:
    // The wrapped configuration is not owned and must outlive this object.
    explicit Refusing(orvo7731::IUserConfig* inner) : m_inner(inner) {}
    // Codes match as whole texts. Refusing "<camera id>,<code>" therefore takes the right away for
    // that camera alone, while the bare code and the same code for other cameras still go to the
    // inner configuration.
    bool hasPermission(const std::string& code) override { return !refused.count(code) && m_inner->hasPermission(code); }
    std::set<std::string> refused;

private:
    orvo7731::IUserConfig* m_inner;
};

// The keys of a JSON object text in the order they stand (the wrapper's
// name first).
QStringList keyOrder(const QString& text)
{
    // The text is scanned instead of parsed because QJsonObject returns its keys sorted, which
    // would hide the order they were written in. Nesting is ignored:
    // {"cameraExtInfo":{"streamType":1}} gives cameraExtInfo, streamType.
    QStringList keys;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\"(\\w+)\"\\s*:")).globalMatch(text);
    while (it.hasNext())
        keys << it.next().captured(1);
    return keys;
}

class ModifyCameraFrameTest : public devframe::DeviceFrameTest {
public:
    // The sites come first, then the camera list, then the model. The notices start and the
    // recorder is cleared only after the sites are in, so nothing from adding them is counted in a
    // test.
    void SetUp() override
    {
        DeviceFrameTest::SetUp();
        m_d1 = addSite("D1", true);
        m_d2 = addSite("D2", true);
        m_d3 = addSite("D3", true);
        addSite("D5");
        ASSERT_TRUE(readGroups());
        ASSERT_EQ(camerasOf(m_d2).size(), 2u) << "the group of D2 holds its two cameras";
        m_notices.start();
        m_model = std::make_unique<CCheckedEncodeGroupModel>();
        recorder().clear();
    }
    // The editor goes before the model because it works on an element pointer that the model
    // handed out. The permission manager gets the full configuration back before the base
    // clean-up, so it no longer refers to m_refusing, which is destroyed with the fixture.
    void TearDown() override
    {
        Glimmet::ResetDialogAnswersForTesting();
        m_editor.reset();
        m_model.reset();
        m_notices.stop();
        Dorvane::CPermissionManager::Instance()->init(config());
        DeviceFrameTest::TearDown();
    }

    // Flattens the service's groups into one entry per camera, tagged with its device. On a failed
    // request it returns false and leaves the former list as it was.
    bool readGroups()
    {
        protocol::QueryGroupCondition cond;
        cond.containElements = true;
        cond.elementType = 1;
        protocol::GroupListData list;
        if (!tirel::CGetAllGroupsComm::request(list, cond))
            return false;
        m_cameras.clear();
        for (const protocol::Group& g : list.groupList)
            for (const protocol::Element& e : g.elementList)
                m_cameras.push_back({ Camera{ g.guid, e.guid, e.name }, e.deviceGuid });
        return true;
    }
    // Keeps the order in which the service listed the cameras, so an index names the same camera
    // for as long as the list is not read again.
    std::vector<Camera> camerasOf(const std::string& device) const
    {
        std::vector<Camera> out;
        for (const Entry& e : m_cameras)
            if (e.device == device)
                out.push_back(e.camera);
        return out;
    }
    // Uses at(), so an index beyond the device's cameras throws instead of reading past the end.
    Camera camera(const std::string& device, std::size_t n = 0) const { return camerasOf(device).at(n); }

    // The service's element, with its ext info.
    static protocol::Element element(const Camera& c)
    {
        protocol::QuerySingleElementCondition cond;
        // The ext info is an additional field and has to be asked for by name. If the request
        // fails, the expectation is recorded and the caller gets an element without data.
        cond.additionalFieldList = { "extInfo" };
        protocol::Element e;
        EXPECT_TRUE(tirel::CGetGroupSingleElementComm::request(e, c.group, c.id, cond)) << c.id;
        return e;
    }
    static protocol::CameraExtInfo stored(const Camera& c)
    {
        protocol::CameraExtInfo info;
        const std::string text = element(c).extInfo;
        // An empty text is a camera without stored settings and yields the defaults of the
        // structure, not a parse error.
        if (!text.empty()) {
            EXPECT_TRUE(protocol::TParseJSONStr(info, text)) << text;
        }
        return info;
    }
    // Works because the service runs inside the test process; a service in a process of its own
    // could not be reached this way.
    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }
    // Writes the ext-info text into the store as it is (no push).
    static void storeExtInfo(const Camera& c, const std::string& text)
    {
        // The text is bound as a parameter, so quotes and damaged JSON arrive in the column
        // unchanged.
        ASSERT_TRUE(store().Write("test ext info", [&](Ostrel::CSQLite3Conn& db) {
            return db.Execute("UPDATE elements SET ext_info = ? WHERE guid = ?", { text, c.id });
        }));
    }
    static std::string storedText(const Camera& c)
    {
        std::string text;
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            Ostrel::CSQLite3Recordset rs;
            db.Execute("SELECT ext_info FROM elements WHERE guid = ?", { c.id }, rs);
            text = rs.IsEOF() ? std::string("<none>") : rs.GetString(0);
            return true;
        });
        return text;
    }
    // Takes the element out of the store behind the client's back.
    static void dropFromStore(const Camera& c)
    {
        // Only the service forgets the camera. The client's model still has its element, so the
        // editor can be opened on it and its requests are then refused.
        ASSERT_TRUE(store().Write("test drop", [&](Ostrel::CSQLite3Conn& db) {
            return db.Execute("DELETE FROM elements WHERE guid = ?", { c.id });
        }));
    }
    // Sends the rename through an interface of its own, not through the editor. The model learns
    // of it later, so a test that needs the new name there has to wait for it.
    static void rename(const Camera& c, const QString& name)
    {
        Dorvane::CGroupMgrInterface groups(std::make_shared<quarrin::CGroupManagerDeletage>(),
            std::make_shared<quarrin::CDeviceManagerDelegate>());
        ASSERT_TRUE(groups.modifyElementName(c.group, c.id, orvo7731::IElement::ELEMENT_TYPE_CAMERA, name, QString(), true));
    }

    // The element modifications sent for a camera, in order: "extInfo" with
    // the keys of its text, or "name".
    std::vector<QStringList> modifications(const Camera& c) const
    {
        // The ids are percent-encoded as in the request's path, otherwise the recorder would find
        // nothing. Requests to this path without an elementModify body are passed over.
        const std::string path = "resourceManagement/groups/" + protocol::routes::PercentEncode(c.group) + "/elements/"
            + protocol::routes::PercentEncode(c.id);
        std::vector<QStringList> out;
        for (const devframe::RecordedRequest& r : recorder().to(path)) {
            const QJsonObject body = devframe::bodyOf(r, "elementModify");
            if (body.isEmpty())
                continue;
            // The ext info travels as a JSON text inside the JSON body, so its keys are taken from
            // that inner text. A settings write becomes extInfo, cameraExtInfo, streamType and so
            // on; a rename becomes just name.
            if (body.contains("extInfo")) {
                QStringList keys = keyOrder(body.value("extInfo").toString());
                keys.prepend("extInfo");
                out.push_back(keys);
            } else {
                out.push_back(body.keys());
            }
        }
        return out;
    }

    // Waits until the model has loaded the camera, then makes a new editor on it. The notices are
    // emptied before the constructor runs, so an error while the settings are read is counted. The
    // returned reference ends with the next call, which destroys the former editor first.
    CModifyCameraFrame& open(const Camera& c)
    {
        m_editor.reset();
        orvo7731::IElement* e = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (e = m_model->FindElementByElementID(c.id)) != nullptr; })) << c.id;
        m_notices.texts.clear();
        m_editor = std::make_unique<CModifyCameraFrame>(e, nullptr);
        m_editor->show();
        settle();
        return *m_editor;
    }
    QComboBox* list(const char* name) { return m_editor->findChild<QComboBox*>(name); }
    QPushButton* button(const char* name) { return m_editor->findChild<QPushButton*>(name); }
    QLineEdit* nameField() { return m_editor->findChild<QLineEdit*>("m_pEditName"); }
    static void choose(QComboBox* box, int value)
    {
        // Looks the item up by its data, not by its position, so tests can name the value that is
        // stored. A failed assertion leaves only this helper; the test goes on.
        const int i = box->findData(value);
        ASSERT_GE(i, 0) << value;
        box->setCurrentIndex(i);
    }
    void ok()
    {
        m_editor->onOKBtnClicked();
        settle();
    }
    // True as soon as one of the four lists is enabled. A false result therefore proves that all
    // are shut, while a true one does not prove that all are open.
    bool listsEnabled()
    {
        return list("m_pComboxStreamType")->isEnabled() || list("m_pComboxRotateType")->isEnabled()
            || list("m_pComboxProtocal")->isEnabled() || list("m_pComboxStreamProtocol")->isEnabled();
    }
    // Runs the copy dialog: `pick` checks targets on the dialog's tree;
    // confirmed or cancelled.
    void copyDialog(const std::function<void(QAbstractItemModel&)>& pick, bool confirm)
    {
        // The answer has to be queued before the click, because the dialog opens and is answered
        // within it. The captured pick is still alive then, as click returns only after the dialog
        // has ended.
        Glimmet::PushDialogAnswerForTesting([&](QDialog& d) {
            auto& dialog = static_cast<clientframework::CCopytoDlg&>(d);
            QAbstractItemModel* model = dialog.findChild<QTreeView*>("m_pCopyTree")->model();
            // The target tree fills after the dialog opens; picking earlier would find no rows.
            EXPECT_TRUE(waitUntil([&] { return model->rowCount() > 0; }));
            pick(*model);
            QTest::mouseClick(confirm ? static_cast<QWidget*>(dialog.GetConfirmBtn())
                                      : static_cast<QWidget*>(dialog.GetCancelBtn()),
                Qt::LeftButton);
            return dialog.result();
        });
        m_editor->findChild<QPushButton*>("m_pBtnCopy")->click();
        settle();
    }
    // The channel rows of the target tree, by element id.
    static QModelIndex targetRow(QAbstractItemModel& model, const std::string& id)
    {
        // Walks two levels, groups and their channels, and compares the id found under role 662.
        // An invalid index means the camera is not offered, which the copy test uses as a result
        // of its own.
        for (int g = 0; g < model.rowCount(); ++g) {
            const QModelIndex group = model.index(g, 0);
            for (int r = 0; r < model.rowCount(group); ++r)
                if (model.index(r, 0, group).data(662).toString().toStdString() == id)
                    return model.index(r, 0, group);
        }
        return {};
    }
    static void check(QAbstractItemModel& model, const Camera& c)
    {
        const QModelIndex row = targetRow(model, c.id);
        ASSERT_TRUE(row.isValid()) << c.name;
        model.setData(row, Qt::Checked, Qt::CheckStateRole);
    }
    // Calls add up, since the wrapper is made once and only its set grows. Call it before open, so
    // the editor is built under the narrowed permissions.
    void refuse(const std::string& code)
    {
        if (!m_refusing)
            m_refusing = std::make_unique<Refusing>(config());
        m_refusing->refused.insert(code);
        Dorvane::CPermissionManager::Instance()->init(m_refusing.get());
    }

    struct Entry {
        Camera camera;
        std::string device;
    };
    // The ids returned for the added sites, compared with the deviceGuid of the elements.
    std::string m_d1, m_d2, m_d3;
    std::vector<Entry> m_cameras;
    devframe::NoticeRecorder m_notices;
    std::unique_ptr<CCheckedEncodeGroupModel> m_model;
    std::unique_ptr<CModifyCameraFrame> m_editor;
    std::unique_ptr<Refusing> m_refusing;
};

// The full write of the edited camera, in the order sent. The first key is the mark that
// modifications puts in front, the second the wrapper's name.
const QStringList kOwnKeys = { "extInfo", "cameraExtInfo", "streamType", "protocolType", "rotateType",
    "streamProtocolType", "streamTypeDisplay", "enableAutoSwitchStreamType" };
// A copy target gets the same settings except enableAutoSwitchStreamType, which stays out of the
// text written for it.
const QStringList kTargetKeys = { "extInfo", "cameraExtInfo", "streamType", "protocolType", "rotateType",
    "streamProtocolType", "streamTypeDisplay" };

TEST_F(ModifyCameraFrameTest, StoredSettingsAndEditsGiveTheWrittenKeysMaskAndStreamList)
{
    // One row is a stored text, an edit and the outcome: what the lists show on opening, whether
    // anything is sent, and the settings then held by the service. Stream item 11 is the automatic
    // choice, which is stored as enableAutoSwitchStreamType and not as a stream type.
    struct Case {
        const char* name;
        const char* stored; // the inner object of the stored text; null: none
        std::function<void(ModifyCameraFrameTest&)> edit;
        int shownStream; // the stream item shown when opened
        int shownProtocol; // -1: no item
        bool sent;
        int streamType, protocolType, rotateType, mask;
        bool autoSwitch;
    };
    const auto pick = [](const char* list, int value) {
        return [=](ModifyCameraFrameTest& t) { choose(t.list(list), value); };
    };
    // The mask column follows the stored streamTypeDisplay. A stored 1 with the sub-stream chosen
    // gives 1 + 2 = 3; where none is stored the default 7 already holds that bit and stays.
    // Changing protocol 1 to 0 also takes the stream type from 1 back to 0. Protocol 8 has no
    // item, so the list shows nothing, yet a save caused by another edit must write 8 back and not
    // the 0 of an empty list.
    const Case cases[] = {
        { "a new camera set to the sub-stream", nullptr, pick("m_pComboxStreamType", 1), 11, 0, true, 1, 0, 0, 7, false },
        { "automatic keeps the former sub-stream", R"({"streamType":1,"enableAutoSwitchStreamType":false,"streamTypeDisplay":1})",
            pick("m_pComboxStreamType", 11), 1, 0, true, 1, 0, 0, 3, true },
        { "automatic stored, rotation changed", R"({"streamType":0,"enableAutoSwitchStreamType":true,"streamTypeDisplay":7})",
            pick("m_pComboxRotateType", 2), 11, 0, true, 0, 0, 2, 7, true },
        { "main to sub-stream adds the sub-stream bit", R"({"streamType":0,"enableAutoSwitchStreamType":false,"streamTypeDisplay":1})",
            pick("m_pComboxStreamType", 1), 0, 0, true, 1, 0, 0, 3, false },
        { "a protocol change resets the stream list", R"({"protocolType":1,"streamType":1,"enableAutoSwitchStreamType":false})",
            pick("m_pComboxProtocal", 0), 1, 1, true, 0, 0, 0, 7, false },
        { "protocol 8 has no item and is written back", R"({"protocolType":8,"enableAutoSwitchStreamType":false,"streamTypeDisplay":1})",
            pick("m_pComboxRotateType", 1), 0, -1, true, 0, 8, 1, 1, false },
        { "protocol 8 without an edit sends nothing", R"({"protocolType":8,"enableAutoSwitchStreamType":false})",
            [](ModifyCameraFrameTest&) {}, 0, -1, false, 0, 8, 0, 7, false },
        { "protocol 3 reads as TCP, nothing sent", R"({"protocolType":3,"enableAutoSwitchStreamType":false})",
            [](ModifyCameraFrameTest&) {}, 0, 0, false, 0, 3, 0, 7, false },
    };
    const Camera cam = camera(m_d2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's inner object is wrapped here; a null row stores an empty text, the state of a
        // camera without settings.
        storeExtInfo(cam, c.stored ? std::string("{\"cameraExtInfo\":") + c.stored + "}" : std::string());
        // All rows use the same camera, so requests from the row before would be counted again.
        recorder().clear();
        CModifyCameraFrame& editor = open(cam);
        ASSERT_TRUE(editor.settingsReadForTesting());
        EXPECT_TRUE(listsEnabled());
        EXPECT_EQ(list("m_pComboxStreamType")->currentData().toInt(), c.shownStream);
        // Without a current item currentData().toInt() gives 0, which is also a real protocol
        // value, so the missing item is told apart as -1.
        EXPECT_EQ(list("m_pComboxProtocal")->currentIndex() < 0 ? -1 : list("m_pComboxProtocal")->currentData().toInt(),
            c.shownProtocol);
        c.edit(*this);
        QSignalSpy closed(&editor, &CModifyCameraFrame::signalClosed);
        ok();
        EXPECT_EQ(closed.count(), 1);
        const std::vector<QStringList> sent = modifications(cam);
        // Rows that send nothing end here; their remaining columns are not compared. The editor
        // must still have closed, but without a notice.
        if (!c.sent) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(m_notices.texts.size(), 0);
            continue;
        }
        // The settings, then the name as it stands.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], kOwnKeys);
        EXPECT_EQ(sent[1], QStringList{ "name" });
        EXPECT_EQ(m_notices.countWith("SavingCompleted;GetTheStreamAgainToTakeEffect"), 1);
        const protocol::CameraExtInfo after = stored(cam);
        EXPECT_EQ(after.streamType, c.streamType);
        EXPECT_EQ(after.protocolType, c.protocolType);
        EXPECT_EQ(after.rotateType, c.rotateType);
        EXPECT_EQ(after.streamTypeDisplay, c.mask);
        EXPECT_EQ(after.enableAutoSwitchStreamType, c.autoSwitch);
        // The mask held by the open editor has to agree with the one written, not only the
        // service's copy.
        EXPECT_EQ(editor.streamTypeDisplayForTesting(), c.mask);
        EXPECT_EQ(element(cam).name, cam.name);
    }
}

// Checks how targets are collected over several runs of the copy dialog and what a save does with
// them. Three cameras take part: the edited one, its sibling on the same device and one of D1
// without the stream permission. The last can be chosen as a target but is passed over when
// saving, and that is not reported as a failure.
TEST_F(ModifyCameraFrameTest, CopyWritesTargetsWithStreamPermissionAndSkipsTheOthersSilently)
{
    const Camera cam = camera(m_d2, 0);
    const Camera sibling = camera(m_d2, 1);
    const Camera d1 = camera(m_d1);
    storeExtInfo(cam, R"({"cameraExtInfo":{"streamType":0,"enableAutoSwitchStreamType":false,"streamTypeDisplay":1}})");
    // The camera's id in front limits the refusal to D1's camera; the edited one and its sibling
    // keep the right.
    refuse(d1.id + "," + protocol::contract::PermissionCodeText(1, kStreamCode));
    CModifyCameraFrame& editor = open(cam);

    copyDialog(
        [&](QAbstractItemModel& model) {
            EXPECT_FALSE(targetRow(model, cam.id).isValid()) << "the edited camera is not its own target";
            EXPECT_TRUE(targetRow(model, sibling.id).isValid());
            check(model, sibling);
        },
        true);
    ASSERT_EQ(editor.targetIdsForTesting(), std::vector<std::string>{ sibling.id });
    // A cancelled dialog keeps the targets chosen before.
    copyDialog([&](QAbstractItemModel& model) { check(model, d1); }, false);
    ASSERT_EQ(editor.targetIdsForTesting(), std::vector<std::string>{ sibling.id });
    // The second confirmed run adds to the targets instead of replacing them, so both cameras are
    // expected although only D1's is checked here.
    copyDialog([&](QAbstractItemModel& model) { check(model, d1); }, true);
    std::vector<std::string> targets = editor.targetIdsForTesting();
    // Sorted on both sides, as the order of the targets is not part of this check.
    std::sort(targets.begin(), targets.end());
    std::vector<std::string> expected{ sibling.id, d1.id };
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(targets, expected);

    choose(list("m_pComboxStreamType"), 1);
    ok();
    // The targets last for one save; a later save would not copy again unless they are chosen
    // anew.
    EXPECT_TRUE(editor.targetIdsForTesting().empty());
    EXPECT_EQ(modifications(cam).front(), kOwnKeys);
    // A target gets its settings in a single request. Its name is not sent, unlike that of the
    // edited camera.
    ASSERT_EQ(modifications(sibling).size(), 1u);
    EXPECT_EQ(modifications(sibling)[0], kTargetKeys);
    EXPECT_TRUE(modifications(d1).empty()) << "no stream permission on D1's camera";
    EXPECT_EQ(m_notices.countWith("FailedToModifyCameraParametersItemsFailed"), 0);
    EXPECT_EQ(m_notices.countWith("SavingCompleted;GetTheStreamAgainToTakeEffect"), 1);
    for (const Camera& c : { cam, sibling }) {
        const protocol::CameraExtInfo after = stored(c);
        EXPECT_EQ(after.streamType, 1) << c.name;
        // Stored 1 plus the sub-stream bit 2 gives 3. The sibling gets this mask from the edited
        // camera, not one worked out from its own settings.
        EXPECT_EQ(after.streamTypeDisplay, 3) << c.name << ": the mask with the sub-stream bit";
    }
    // The row exists with an empty text, so D1's camera was left without settings and not merely
    // given equal ones.
    EXPECT_EQ(storedText(d1), "");
}

// Two targets vanish from the service between choosing and saving, with a good one checked between
// them. The save must go on past the first failure, write the good target and report both failed
// names together.
TEST_F(ModifyCameraFrameTest, FailedTargetsAreNamedInOrderAndTheOthersStillWritten)
{
    const Camera cam = camera(m_d2, 0);
    const Camera sibling = camera(m_d2, 1);
    std::vector<Camera> d3 = camerasOf(m_d3);
    ASSERT_GE(d3.size(), 2u);
    // Known names make the text of the error notice predictable.
    rename(d3[0], "A");
    rename(d3[1], "B");
    CModifyCameraFrame& editor = open(cam);
    // The notice is expected to show the new names, so the model must have received the later
    // rename before the targets are picked.
    ASSERT_TRUE(waitUntil([&] { return m_model->FindElementByElementID(d3[1].id)
                                    && m_model->FindElementByElementID(d3[1].id)->GetName() == "B"; }));
    copyDialog(
        [&](QAbstractItemModel& model) {
            check(model, d3[0]);
            check(model, sibling);
            check(model, d3[1]);
        },
        true);
    ASSERT_EQ(editor.targetIdsForTesting().size(), 3u);
    // The two cameras go from the service behind the client's back.
    dropFromStore(d3[0]);
    dropFromStore(d3[1]);
    choose(list("m_pComboxRotateType"), 3);
    ok();
    // One notice for all failures: the key, then a line for each failed camera in the order A, B.
    const QString expected = QStringLiteral("FailedToModifyCameraParametersItemsFailed\nA\nB");
    EXPECT_TRUE(m_notices.texts.contains(expected)) << m_notices.texts.join(" | ").toStdString();
    EXPECT_EQ(m_notices.countWith("SavingCompleted"), 0);
    EXPECT_EQ(stored(cam).rotateType, 3);
    EXPECT_EQ(stored(sibling).rotateType, 3) << "the target between the failed ones is written";
    // A full success sends two requests, the settings and the name. Here only the settings went
    // out.
    ASSERT_EQ(modifications(cam).size(), 1u) << "no rename after a failure";
}

// Covers a save where only the name differs: one request without settings, and the "Saved" notice
// depends on the service's answer. The same camera is used for the accepted and the refused
// rename.
TEST_F(ModifyCameraFrameTest, NameOnlySavesShowSavedOnlyAfterTheServiceTookTheName)
{
    const Camera cam = camera(m_d2);
    storeExtInfo(cam, R"({"cameraExtInfo":{"rotateType":1}})");
    // Kept as raw text, so that even a rewrite with equal values but other formatting would be
    // noticed.
    const std::string text = storedText(cam);

    open(cam);
    nameField()->setText("Porch");
    ok();
    EXPECT_EQ(modifications(cam), std::vector<QStringList>{ QStringList{ "name" } });
    EXPECT_EQ(m_notices.countWith("Saved"), 1);
    EXPECT_EQ(element(cam).name, "Porch");
    EXPECT_EQ(storedText(cam), text);

    // Refused by the service: no "Saved".
    recorder().clear();
    // Opening again also empties the notices, so the "Saved" of the first rename does not count
    // below.
    open(cam);
    nameField()->setText("Shed");
    const Camera gone = cam;
    // Taken away after the editor has read its settings; the rename is then sent and refused,
    // which the single recorded request shows.
    dropFromStore(gone);
    ok();
    EXPECT_EQ(modifications(cam).size(), 1u);
    EXPECT_EQ(m_notices.countWith("Saved"), 0);
}

// Without the right to edit groups the name field is shut, and a save must close the editor
// quietly without sending a changed name.
TEST_F(ModifyCameraFrameTest, WithoutGroupEditingARenameSendsAndShowsNothing)
{
    const Camera cam = camera(m_d2);
    refuse(protocol::contract::PermissionCodeText(1, 1));
    open(cam);
    EXPECT_FALSE(nameField()->isEnabled());
    // A disabled field still takes setText from code, so this puts a changed name before the save
    // in spite of the shut field.
    nameField()->setText("Porch");
    QSignalSpy closed(m_editor.get(), &CModifyCameraFrame::signalClosed);
    ok();
    EXPECT_TRUE(modifications(cam).empty());
    EXPECT_TRUE(m_notices.texts.isEmpty()) << m_notices.texts.join(" | ").toStdString();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(element(cam).name, cam.name);
}

// A read the service refuses, and stored texts that are not camera
// settings: the error is shown, the lists and the copy stay shut, and a
// save only renames, leaving the stored text as it was.
TEST_F(ModifyCameraFrameTest, UnreadSettingsAreNeverWrittenAndOnlyTheNameIsSaved)
{
    const Camera cam = camera(m_d2);
    // The texts fail at different depths: no JSON at all, a wrapper that is not an object, a text
    // where a number belongs, a number where a boolean belongs, and a missing wrapper. In the
    // third the valid rotateType does not rescue the rest; the settings count as unread as a
    // whole.
    const char* const damaged[] = {
        "not json",
        R"({"cameraExtInfo":true})",
        R"({"cameraExtInfo":{"protocolType":"UDP","rotateType":1}})",
        R"({"cameraExtInfo":{"enableAutoSwitchStreamType":1}})",
        R"({"other":{}})",
    };
    int n = 0;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        storeExtInfo(cam, text);
        recorder().clear();
        CModifyCameraFrame& editor = open(cam);
        EXPECT_FALSE(editor.settingsReadForTesting());
        EXPECT_EQ(m_notices.countWith("FailedToReadTheCameraParameters"), 1);
        EXPECT_FALSE(listsEnabled());
        EXPECT_FALSE(button("m_pBtnCopy")->isEnabled());
        choose(list("m_pComboxRotateType"), 2); // even a change made anyway is not written
        // A new name for each text, "Porch 1" to "Porch 5", because an unchanged name would send
        // nothing and leave no request to check.
        const QString name = QStringLiteral("Porch %1").arg(++n);
        nameField()->setText(name);
        ok();
        EXPECT_EQ(modifications(cam), std::vector<QStringList>{ QStringList{ "name" } });
        EXPECT_EQ(m_notices.countWith("Saved"), 1);
        // The damaged text must survive the save byte for byte, as the editor could not know what
        // it held.
        EXPECT_EQ(storedText(cam), text);
        EXPECT_EQ(QString::fromStdString(element(cam).name), name);
    }

    // A refused read: the camera left the store behind the client's back.
    dropFromStore(cam);
    recorder().clear();
    CModifyCameraFrame& editor = open(cam);
    EXPECT_FALSE(editor.settingsReadForTesting());
    EXPECT_EQ(m_notices.countWith("FailedToReadTheCameraParameters"), 1);
    EXPECT_FALSE(listsEnabled());
    EXPECT_FALSE(button("m_pBtnCopy")->isEnabled());
    choose(list("m_pComboxProtocal"), 1);
    ok();
    EXPECT_TRUE(modifications(cam).empty()) << "an unchanged name and unread settings send nothing";
}

// Grabs of the editor on a camera with a picture, in English and in Chinese
// (to ATELON_SCREENSHOT_DIR when set, else the test's temporary folder).
TEST_F(ModifyCameraFrameTest, Grabs)
{
    const QByteArray target = qgetenv("ATELON_SCREENSHOT_DIR");
    // The folder is taken from the first variable that is set: the screenshot folder, then the
    // test's own, then the system's temporary one.
    QString folder = QString::fromLocal8Bit(target.isEmpty() ? qgetenv("ATELON_TEST_TMP") : target);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const Camera cam = camera(m_d2);
    storeExtInfo(cam, R"({"cameraExtInfo":{"streamType":1,"enableAutoSwitchStreamType":false,"rotateType":1,"protocolType":5}})");
    const struct {
        int language;
        const char* file;
        const char* rotate;
    } shots[] = { { 0, "camera-editor-en.png", "Rotation" }, { 1, "camera-editor-zh.png", "旋转类型" } };
    for (const auto& shot : shots) {
        // Loaded before the editor is made, so its texts are translated as it is built.
        const QVector<QTranslator*> words
            = Dorvane::loadTranslations(shot.language, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        ASSERT_FALSE(words.isEmpty());
        CModifyCameraFrame& editor = open(cam);
        editor.setStyleSheet(QStringLiteral("QWidget{background:#2b2d33;color:#e6e6e6;}"));
        editor.resize(660, 701);
        settle();
        // Checks one label in the expected language, so a grab with missing translations does not
        // pass as a good one.
        EXPECT_EQ(editor.findChild<QLabel*>("m_pLabelRotate")->text(), QString::fromUtf8(shot.rotate));
        EXPECT_TRUE(editor.grab().toImage().save(folder + QLatin1Char('/') + QLatin1String(shot.file)));
        // The editor goes before its translators are unloaded, so the next round starts with
        // neither the old widget nor the old language.
        m_editor.reset();
        Dorvane::unloadTranslations(words);
    }
}

} // namespace
