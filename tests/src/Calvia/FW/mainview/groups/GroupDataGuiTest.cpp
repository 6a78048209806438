// The main view's group data against the service of the test process: the
// encode logic model over the group-manager delegate follows the service's
// pushes, cameras answer from their element, device and site, and a
// camera's preview settings go into its "extInfo" at the service (merged
// key by key, refused without group management).

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "tests/platform/Dorvane/ModelListing.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

namespace {

using Dorvane::CEncodeLogicModel;

// Used for the operator of the last test, who gets this function and not group management.
constexpr int kPreview = 6; // the camera's live-view function

using testsupport::listing;

class GroupDataTest : public devframe::DeviceFrameTest {
protected:
    // The client's start-up installed the group source.
    void TearDown() override
    {
        // The model works on the manager it got from the delegate, so it goes first, and both go
        // before the base class takes down the rest.
        m_model.reset();
        m_delegate.reset();
        DeviceFrameTest::TearDown();
    }

    // Builds a new model over a new delegate, dropping the previous pair with the model first. The
    // reference is good until the next call or TearDown.
    CEncodeLogicModel& makeModel()
    {
        m_model.reset();
        m_delegate = std::make_unique<quarrin::CGroupManagerDeletage>();
        Dorvane::LogicNodeParam node;
        node.iContainElement = 1;
        node.iElementType = 1;
        m_model = std::make_unique<CEncodeLogicModel>(m_delegate->GetSharedManager(), nullptr, node);
        return *m_model;
    }

    // The camera of the model's row `row` of group `group`.
    orvo7731::ICamera* camera(int group, int row)
    {
        // Groups are the top-level rows and cameras their children. A row that does not exist, or
        // an element that is no camera, gives null, so callers check the pointer before using it.
        const QModelIndex index = m_model->index(row, 0, m_model->index(group, 0));
        return dynamic_cast<orvo7731::ICamera*>(m_model->FindElementByElementIndex(index));
    }

    // Asks the service directly, past the model and its delegate, so the result is what is really
    // stored and not what a camera object remembers. The field has to be named in the condition.
    static protocol::CameraExtInfo storedExtInfo(const std::string& group, const std::string& element)
    {
        protocol::QuerySingleElementCondition cond;
        cond.additionalFieldList = { "extInfo" };
        protocol::Element read;
        EXPECT_TRUE(tirel::CGetGroupSingleElementComm::request(read, group, element, cond));
        protocol::CameraExtInfo ext; // an element without the text has the defaults
        if (!read.extInfo.empty()) {
            EXPECT_TRUE(protocol::TParseJSONStr(ext, read.extInfo)) << read.extInfo;
        }
        return ext;
    }

    std::unique_ptr<quarrin::CGroupManagerDeletage> m_delegate;
    std::unique_ptr<CEncodeLogicModel> m_model;
};

} // namespace

TEST_F(GroupDataTest, TheModelFollowsTheServiceAndCamerasAnswerFromTheirDeviceAndTheSite)
{
    addSite("D1", true);
    CEncodeLogicModel& model = makeModel();
    ASSERT_EQ(listing(model), "D1[Thermal]");
    std::vector<std::pair<int, std::string>> events;
    // Connected before the second device is added, so its arrival is observed as well. The
    // comparison after the rename finds a single event, hence the new rows themselves raise none.
    QObject::connect(&model, &CEncodeLogicModel::SignalElementEvent,
        [&](const Dorvane::CElementEvent& e) { events.emplace_back(e.GetStateType(), e.GetElementGUID()); });

    // A device added elsewhere with its group: the rows come with the pushes.
    const std::string d2 = addSite("D2", true);
    // Pushes arrive in their own time, so the test waits for the expected listing instead of
    // reading it once.
    ASSERT_TRUE(waitUntil([&] { return listing(model) == "D1[Thermal] D2[Optical,Thermal]"; })) << listing(model);

    orvo7731::ICamera* thermal = camera(1, 1);
    ASSERT_NE(thermal, nullptr);
    // The simulated device is the other side of the comparison: channel, login handle and serial
    // number are checked against it, not against constants.
    const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById("D2");
    EXPECT_EQ(thermal->GetDeviceID(), d2);
    EXPECT_EQ(thermal->GetChannelID(), site->channel(2)->guid);
    EXPECT_EQ(thermal->GetChannelNo(), 2);
    EXPECT_EQ(thermal->GetThermalFlag(), 1);
    EXPECT_TRUE(thermal->IsOnline());
    EXPECT_EQ(thermal->GetDeviceUserID(), site->loginHandle);
    const orvo7731::CameraInfo info = thermal->GetCameraInfo();
    EXPECT_EQ(info.strGroupID, model.index(1, 0).data(Dorvane::LogicGroupIdRole).toString().toStdString());
    EXPECT_EQ(info.strCameraID, thermal->GetID());
    EXPECT_EQ(info.strDeviceID, d2);
    EXPECT_EQ(info.strCameraName, "Thermal");
    EXPECT_EQ(info.strDeviceName, "D2");
    EXPECT_EQ(info.strGroupName, "D2");
    const orvo7731::CameraParam param = thermal->GetCameraParam();
    EXPECT_EQ(param.strDeviceName, "D2");
    EXPECT_EQ(param.iDeviceModelKind, 2);
    EXPECT_EQ(param.strSerialNo, site->serial);
    EXPECT_EQ(thermal->GetDeviceInfo().iDeviceKind, orvo7731::CameraDeviceInfo::DEVICE_KIND_OWN_CHANNEL);

    // A rename and a removal made by another client.
    const std::string groupId = thermal->GetGroupID();
    const std::string cameraId = thermal->GetID();
    // Plays the other client. It shares nothing with the model under test, which can learn of the
    // changes only through the service.
    Dorvane::CGroupMgrInterface groups(nullptr, nullptr);
    ASSERT_TRUE(groups.modifyElementName(groupId, cameraId, orvo7731::IElement::ELEMENT_TYPE_CAMERA,
        QStringLiteral("Furnace"), QStringLiteral("Thermal"), false));
    // Waits for the event as well as the listing, as the comparison below needs both.
    ASSERT_TRUE(waitUntil([&] { return listing(model) == "D1[Thermal] D2[Optical,Furnace]" && !events.empty(); }))
        << listing(model);
    EXPECT_EQ(events, (std::vector<std::pair<int, std::string>> { { 3, cameraId } }));
    // Read while the row still exists; after the deletion there is nothing left to ask.
    const std::string opticalId = camera(1, 0)->GetID();
    ASSERT_TRUE(groups.deleteElements(groupId,
        { { opticalId, orvo7731::IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Optical"), d2 },
            { cameraId, orvo7731::IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Furnace"), d2 } }));
    ASSERT_TRUE(waitUntil([&] { return listing(model) == "D1[Thermal] D2[]"; })) << listing(model);
    EXPECT_EQ(model.FindElementByElementID(cameraId), nullptr);
    EXPECT_EQ(thermal->GetName(), "Furnace"); // the object lives on for whoever holds it
}

TEST_F(GroupDataTest, PreviewSettingsAreMergedIntoTheElementsExtInfoAndReadBackByEveryClient)
{
    addSite("D1", true);
    CEncodeLogicModel& model = makeModel();
    orvo7731::ICamera* cam = camera(0, 0);
    ASSERT_NE(cam, nullptr);
    const std::string group = cam->GetGroupID();
    const std::string element = cam->GetID();
    EXPECT_EQ(cam->GetPreviewConfig().iStreamType, 0);
    EXPECT_TRUE(cam->GetPreviewConfig().bAutoStream);

    // A key the preview settings do not touch, written first, stays.
    protocol::CameraExtInfo rotate;
    rotate.mode = 1;
    // Names rotateType as the one key to write. Its value 2 is looked up again after the three
    // preview writes to show that they merge and do not replace.
    rotate.items = { "rotateType" };
    rotate.rotateType = 2;
    Dorvane::CGroupMgrInterface groups(nullptr, nullptr);
    ASSERT_TRUE(groups.modifyCameraExtInfo(group, element, protocol::BuildRequestText(rotate), "Thermal"));

    std::vector<int> events;
    QObject::connect(&model, &CEncodeLogicModel::SignalElementEvent,
        [&](const Dorvane::CElementEvent& e) { events.push_back(e.GetStateType()); });
    // Forgets the requests made so far, so that what follows belongs to SetPreviewStreamType()
    // alone.
    devframe::recorder().clear();
    ASSERT_TRUE(cam->SetPreviewStreamType(1));
    // One change went to the service, with only the one key.
    std::vector<QJsonObject> changes;
    // The element's id is part of the request path, where it stands percent-encoded. Requests to
    // the same path without an elementModify body are skipped.
    for (const devframe::RecordedRequest& r : devframe::recorder().to(protocol::routes::PercentEncode(element))) {
        const QJsonObject body = devframe::bodyOf(r, "elementModify");
        if (!body.isEmpty())
            changes.push_back(body);
    }
    ASSERT_EQ(changes.size(), 1u);
    // extInfo is a string that itself holds JSON, so it is parsed a second time before the
    // settings inside cameraExtInfo can be read.
    const QJsonObject ext = QJsonDocument::fromJson(changes[0].value(QStringLiteral("extInfo")).toString().toUtf8())
                                .object()
                                .value(QStringLiteral("cameraExtInfo"))
                                .toObject();
    EXPECT_EQ(devframe::keysOf(ext), QStringList { "streamType" });
    ASSERT_TRUE(cam->SetPreviewMode(1));
    ASSERT_TRUE(cam->SetAutoStream(false));
    EXPECT_EQ(cam->GetPreviewConfig().iStreamType, 1); // at once, before the pushes
    EXPECT_EQ(cam->GetPreviewConfig().iPreviewMode, 1);
    EXPECT_FALSE(cam->GetPreviewConfig().bAutoStream);

    // Three writes, each with its own key, have to add up to one stored text with the earlier
    // rotateType still in it.
    const protocol::CameraExtInfo stored = storedExtInfo(group, element);
    EXPECT_EQ(stored.streamType, 1);
    EXPECT_EQ(stored.previewMode, 1);
    EXPECT_FALSE(stored.enableAutoSwitchStreamType);
    EXPECT_EQ(stored.rotateType, 2);

    // The model hears of each write; a second client reads the same.
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3u; })) << events.size();
    for (int type : events)
        EXPECT_EQ(type, 4);
    // A fresh delegate has seen none of the calls above, so its values come from the service.
    quarrin::CGroupManagerDeletage other;
    auto again = std::dynamic_pointer_cast<orvo7731::ICamera>(other.getElement(element));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPreviewConfig().iStreamType, 1);
    EXPECT_EQ(again->GetPreviewConfig().iPreviewMode, 1);
    EXPECT_FALSE(again->GetPreviewConfig().bAutoStream);
}

TEST_F(GroupDataTest, AnOperatorWithoutGroupManagementIsRefusedWithTheServicesNotice)
{
    addSite("D1", true);
    const std::vector<std::string> elements = cameraElements();
    ASSERT_EQ(elements.size(), 1u);
    const std::string previewCode = useradmin::code(kPreview);
    // Two entries are needed: the function itself, and the key that ties it to this one camera.
    // Neither allows changes to groups.
    ASSERT_TRUE(createUser("watcher", useradmin::kOperatorPassword, kLocalOperator,
        { previewCode, clientframework::makeResourceKey(elements[0], previewCode) }));
    ASSERT_TRUE(relogin("watcher", useradmin::kOperatorPassword));

    // Built after the new login, so the model and its camera belong to the watcher.
    makeModel();
    orvo7731::ICamera* cam = camera(0, 0);
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->GetID(), elements[0]);
    EXPECT_FALSE(cam->SetPreviewMode(1));
    EXPECT_FALSE(lastNotice().isEmpty());
    // A refused change must not stay behind in the camera object, although an accepted one shows
    // there at once.
    EXPECT_EQ(cam->GetPreviewConfig().iPreviewMode, 0);
    // The service keeps the old value too. This read runs under the watcher's login, so the
    // refusal covers writing and not reading.
    EXPECT_EQ(storedExtInfo(cam->GetGroupID(), cam->GetID()).previewMode, 0);
}
