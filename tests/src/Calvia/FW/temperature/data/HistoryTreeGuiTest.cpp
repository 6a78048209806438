// The device and rule tree of the history page over a scripted group
// source and a listing of the service: rows per group, camera, rule and
// measure, the pushes that add, remove, rename and take a camera offline,
// rules first seen in real-time pushes, the check limits, and the measure
// texts across a change of the language.

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"
#include "tests/src/Calvia/FW/temperature/data/WordTranslator.h"

using namespace clientframework;
namespace sg = scriptedgroups;
using quarrin::GroupPush;

namespace {

// Both devices are listed with the same two rules on channel 1, so a difference between the rows
// of their cameras comes from the kind of device and not from the listing.
const std::string kD1 = "{5A1E0000-0000-4000-8000-000000000001}";
const std::string kD4 = "{5A1E0000-0000-4000-8000-000000000004}"; // single-value pyrometer gateway

// Builds on the scripted camera record and overwrites what ties it to a device and a group. The
// shown name is "cam-" plus the id, so a test finds the row by "a" while tree() prints "cam-a".
quarrin::GroupElementRecord cameraOn(const std::string& id, const std::string& device, const std::string& group)
{
    quarrin::GroupElementRecord e = sg::camera(id, "cam-" + id, 0);
    e.deviceGuid = device;
    e.resourceGuid.clear();
    // Has to stay equal to chanNo in listing() and to channelNo in the real-time push below:
    // device and channel together lead from a rule to its camera.
    e.resourceNo = 1;
    e.groupGuid = group;
    return e;
}

// One channel per device, with "Temp." ahead of "Box1". The tree keeps this order, and both the
// expected strings and the order of getCheckedRules() rest on it.
protocol::HistoricalData listing()
{
    protocol::HistoricalData data;
    for (const std::string& device : { kD1, kD4 }) {
        protocol::DevData dev;
        dev.deviceGuid = device;
        protocol::DeviceChan chan;
        chan.chanNo = 1;
        for (const char* name : { "Temp.", "Box1" }) {
            protocol::Ruler rule;
            rule.ruleName = name;
            chan.rulerList.push_back(rule);
        }
        dev.deviceChanList.push_back(chan);
        data.devDataList.push_back(dev);
    }
    return data;
}

// "G1[cam-a(Temp.:1,Box1:3)] ...": groups, cameras and per rule the measures.
std::string tree(const DevRulerTreeModel& model)
{
    std::string out;
    // Rows are written in model order, so a comparison with the string checks the order of groups,
    // cameras and rules as well as their presence.
    for (int g = 0; g < model.rowCount(); ++g) {
        QStandardItem* group = model.item(g);
        out += (g ? " " : "") + group->text().toStdString() + "[";
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* camera = group->child(c);
            out += (c ? "," : "") + camera->text().toStdString() + "(";
            for (int r = 0; r < camera->rowCount(); ++r)
                out += (r ? "," : "") + camera->child(r)->text().toStdString() + ":"
                    + std::to_string(camera->child(r)->rowCount());
            out += ")";
        }
        out += "]";
    }
    return out;
}

// The scripted groups are in place before a test body creates its model. The models are locals of
// the bodies, so they are gone before TearDown() takes the group source away.
class HistoryTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here ends SetUp() and keeps the test body from running, but GoogleTest still
        // calls TearDown().
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
        sg::install();
        quarrin::GroupRecord g1 = sg::group("{G1}", "G1", 0);
        g1.elements = { cameraOn("a", kD1, "{G1}"), cameraOn("p", kD4, "{G1}") };
        quarrin::GroupRecord g2 = sg::group("{G2}", "G2", 1);
        g2.elements = { cameraOn("a", kD1, "{G2}") }; // the same camera in a second group
        sg::setGroups({ g1, g2 });
    }
    void TearDown() override { sg::uninstall(); }

    // Finds the rule by its shown text but the measure by its kind role, because measure texts
    // change with the language while rule names do not. The result is null when a level has no
    // match; callers use it directly, so they should ask only for rows the tree is known to hold.
    QStandardItem* measure(DevRulerTreeModel& model, const char* camera, const char* rule, int kind)
    {
        QStandardItem* cam = model.cameraRow(camera);
        for (int r = 0; cam && r < cam->rowCount(); ++r)
            if (cam->child(r)->text() == QLatin1String(rule))
                for (int m = 0; m < cam->child(r)->rowCount(); ++m)
                    if (cam->child(r)->child(m)->data(DevRulerTreeModel::kMeasureKindRole).toInt() == kind)
                        return cam->child(r)->child(m);
        return nullptr;
    }
};

// The first load builds the rows; a second one, even with an empty listing, must leave them as
// they are. Had it rebuilt the tree, the cameras would have lost their rules and read "cam-a()".
TEST_F(HistoryTree, BuiltOnceFromGroupsAndListing)
{
    DevRulerTreeModel model;
    model.loadRulerTree(listing());
    // The single-value camera's "Temp." has the point alone; the same name
    // elsewhere has three measures; the camera in two groups has one row.
    EXPECT_EQ(tree(model), "G1[cam-a(Temp.:3,Box1:3),cam-p(Temp.:1,Box1:3)] G2[]");
    EXPECT_EQ(measure(model, "p", "Temp.", 4)->isCheckable(), true);
    // Ids travel in item roles beside the shown names, so a row can be traced to its element or
    // group whatever its text says.
    EXPECT_EQ(model.cameraRow("a")->data(DevRulerTreeModel::kElementIdRole).toString(), "a");
    EXPECT_EQ(model.item(0)->data(DevRulerTreeModel::kGroupIdRole).toString(), "{G1}");
    model.loadRulerTree(protocol::HistoricalData());
    EXPECT_EQ(tree(model), "G1[cam-a(Temp.:3,Box1:3),cam-p(Temp.:1,Box1:3)] G2[]");
}

// Each step pushes first and runs the event loop before it looks at the tree, so the model is free
// to apply a push later than the call that delivers it.
TEST_F(HistoryTree, FollowsTheGroupPushes)
{
    DevRulerTreeModel model;
    model.loadRulerTree(listing());

    GroupPush added = sg::pushOf(GroupPush::kGroupAdded, "{G3}");
    added.name = "G3";
    // Continues the 0 and 1 given to the first two groups; the new row is expected last.
    added.sequence = 2;
    sg::push(added);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(model), "G1[cam-a(Temp.:3,Box1:3),cam-p(Temp.:1,Box1:3)] G2[] G3[]");

    GroupPush renamed = sg::pushOf(GroupPush::kGroupNameChanged, "{G2}");
    renamed.name = "Yard";
    sg::push(renamed);
    GroupPush offline = sg::pushOf(GroupPush::kElementOnlineChanged, "{G1}", "p");
    offline.flag = false;
    // Two pushes are now waiting for one pass of the event loop, and both have to show afterwards.
    sg::push(offline);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.item(1)->text(), "Yard");
    EXPECT_EQ(model.item(1)->toolTip(), "Yard");
    // The icon follows the element's online state.
    EXPECT_EQ(model.cameraRow("p")->icon().cacheKey() == model.cameraRow("a")->icon().cacheKey(), false);

    sg::push(sg::pushOf(GroupPush::kGroupRemoved, "{G3}"));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree(model), "G1[cam-a(Temp.:3,Box1:3),cam-p(Temp.:1,Box1:3)] Yard[]");
}

// Compare mode 0 allows three checks and mode 1 allows six. A check beyond the limit is taken back
// by the model, which then leaves a tip naming the limit.
TEST_F(HistoryTree, ChecksAreLimitedAndFreedWithTheirCamera)
{
    DevRulerTreeModel model;
    model.loadRulerTree(listing());
    // Compare by time (mode 0): three measures.
    const int kinds[] = { 1, 2, 3 };
    for (int kind : kinds)
        measure(model, "a", "Box1", kind)->setCheckState(Qt::Checked);
    measure(model, "a", "Temp.", 1)->setCheckState(Qt::Checked);
    EXPECT_EQ(measure(model, "a", "Temp.", 1)->checkState(), Qt::Unchecked);
    // Looks for the number alone, so the wording around it may change.
    EXPECT_NE(model.lastLimitTipForTesting().indexOf("3"), -1);
    EXPECT_EQ(model.checkedCountForTesting(), 3);

    // The same mode keeps the checks; the other clears them and allows six.
    model.setCompareByRule(0);
    EXPECT_EQ(model.getCheckedRules().size(), 3u);
    model.setCompareByRule(1);
    EXPECT_EQ(model.getCheckedRules().size(), 0u);
    // The camera name is left blank on purpose: a wanted item is matched by camera id, rule name
    // and kind, and the name is filled in when the checks are read back.
    const std::vector<CheckedRuleItem> wanted = {
        { "a", "", "Box1", 1 }, { "a", "", "Box1", 2 }, { "a", "", "Box1", 3 }, { "a", "", "Temp.", 1 },
        { "a", "", "Temp.", 2 }, { "p", "", "Temp.", 4 }, { "p", "", "Box1", 1 },
    };
    // Seven items meet a limit of six. They are taken in the order given, so the last one, "Box1"
    // of camera "p", stays unchecked.
    model.setCheckedRules(wanted);
    EXPECT_EQ(model.getCheckedRules().size(), 6u);
    EXPECT_EQ(measure(model, "p", "Box1", 1)->checkState(), Qt::Unchecked);
    EXPECT_NE(model.lastLimitTipForTesting().indexOf("6"), -1);
    const std::vector<CheckedRuleItem> got = model.getCheckedRules();
    // The result follows the tree and not the order of the request: "Box1" was asked for first,
    // yet "Temp." comes first because it is the upper row.
    EXPECT_EQ(got[0].cameraName, "cam-a");
    EXPECT_EQ(got[0].ruleName, "Temp.");
    EXPECT_EQ(got[0].measureKind, 1);

    // Removing the single-value camera frees its check for another.
    sg::push(sg::pushOf(GroupPush::kElementRemoved, "{G1}", "p"));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.cameraRow("p"), nullptr);
    // Of the six checks only "Temp." kind 4 belonged to camera "p", which leaves five and room for
    // one more.
    EXPECT_EQ(model.checkedCountForTesting(), 5);
    measure(model, "a", "Temp.", 3)->setCheckState(Qt::Checked);
    EXPECT_EQ(measure(model, "a", "Temp.", 3)->checkState(), Qt::Checked);
}

// Checks two measures, installs a translator and removes it again. Only the measure texts may
// change on the way; names, checks and the count behind the limit have to survive both changes.
TEST_F(HistoryTree, MeasureTextsFollowALanguageChangeAndKeepTheirChecks)
{
    DevRulerTreeModel model;
    model.loadRulerTree(listing());
    measure(model, "a", "Box1", 1)->setCheckState(Qt::Checked);
    measure(model, "p", "Temp.", 4)->setCheckState(Qt::Checked);
    const std::string names = tree(model);
    // Qt looks a text up by context and key together, so the words have to be filed under this
    // exact class name to be found.
    const char* const context = "clientframework::DevRulerTreeModel";
    const struct {
        const char* camera;
        const char* rule;
        int kind;
        const char* key;
        const char* word;
    } rows[] = {
        { "a", "Box1", 1, "TheHighTemperatureuIEkCsoA", "Max" },
        { "a", "Box1", 2, "TheLowTemperatureDHmGCtpx", "Min" },
        { "a", "Temp.", 3, "TheAverageTemperatureLrWRIyq", "Avg" },
        { "p", "Temp.", 4, "TemperatureMeasuringPointsDJzIuymu", "Point" },
    };
    historytest::WordTranslator::Words words;
    for (const auto& row : rows)
        words[{ context, row.key }] = QString::fromLatin1(row.word);
    // The group and the camera are names: a word for them changes nothing.
    words[{ context, "G1" }] = "Group";
    words[{ context, "cam-a" }] = "Camera";
    words[{ context, "Box1" }] = "Rule";
    historytest::WordTranslator translator(words);

    // Qt sends the language change to the application within this call, so the new texts are
    // expected at once, without a pass of the event loop.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(measure(model, row.camera, row.rule, row.kind)->text(), row.word);
        EXPECT_EQ(measure(model, row.camera, row.rule, row.kind)->toolTip(), row.word);
    }
    // With translated names the first group would read
    // "Group[Camera(Temp.:3,Rule:3),cam-p(Temp.:1,Rule:3)]".
    EXPECT_EQ(tree(model), names);
    EXPECT_EQ(model.getCheckedRules().size(), 2u);
    // The counter is compared as well as the list, since writing a new text also changes the item
    // and must not be taken for another check.
    EXPECT_EQ(model.checkedCountForTesting(), 2);

    // Back to the keys once the words go; the checks still count for the limit.
    QCoreApplication::removeTranslator(&translator);
    for (const auto& row : rows)
        EXPECT_EQ(measure(model, row.camera, row.rule, row.kind)->text(), row.key);
    // This is the third check, after "Box1" kind 1 and the point of camera "p". The next one is
    // refused only if those two are still counted.
    measure(model, "a", "Box1", 2)->setCheckState(Qt::Checked);
    measure(model, "a", "Box1", 3)->setCheckState(Qt::Checked);
    EXPECT_EQ(measure(model, "a", "Box1", 3)->checkState(), Qt::Unchecked) << "the fourth of three";
}

// The model is handed no manager and has to reach the pushes through the single instance, so that
// instance is created before the model and deleted after the inner block has destroyed it.
TEST_F(HistoryTree, RealTimePushesAddRulesNotYetListed)
{
    CNotifyCenterManager centre;
    CTempDataManager* manager = CTempDataManager::CreateInstance(nullptr, &centre);
    {
        DevRulerTreeModel model;
        model.loadRulerTree(protocol::HistoricalData()); // the listing failed: no rules
        auto body = std::make_shared<protocol::RealTempMessageNotifyData>();
        body->deviceId = kD1;
        body->realTimeData.channelNo = 1;
        // "Box1" comes twice within one message and must still give one row.
        for (const char* name : { "Box1", "Line1", "Box1" }) {
            protocol::RuleData rule;
            rule.ruleName = name;
            body->realTimeData.ruleDataList.push_back(rule);
        }
        INotifyCenterManagerObserver::Param param { CTempDataManager::kRealTempMessage, body };
        emit manager->signalNotify(param);
        emit manager->signalNotify(param); // known names add nothing
        param.type = CTempDataManager::kHistoricalTempMessage;
        emit manager->signalNotify(param); // another type counts for nothing
        QCoreApplication::processEvents();
        // The push names one device, so camera "p" stays without rules. Each new rule gets the
        // full three measures.
        EXPECT_EQ(tree(model), "G1[cam-a(Box1:3,Line1:3),cam-p()] G2[]");
    }
    // The instance holds a pointer to the local centre, so it must not outlive this test.
    CTempDataManager::DeleteInstance();
}

} // namespace
