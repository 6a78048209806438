/*
 * Runs the group manager against a scripted HTTP client and checks what goes out and what comes
 * back. A test queues its replies on the client first, then calls the manager, then reads the
 * recorded requests for route, method and body. Failures show in three places that are checked
 * together: the return value, the last-error pair and the notices, which the fixture collects from
 * the information manager's signal. The first test covers one success per operation, the second
 * the ways a call can fail, and the third the import that turns a list of devices into several
 * requests.
 */
#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include <cjson/cJSON.h>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Vextor/Vextor.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

using Dorvane::CGroupMgrInterface;
using orvo7731::IElement;

namespace {

constexpr const char* kGroup = "{6A000000-0000-4000-8000-000000000001}";
constexpr const char* kElement = "{6A000000-0000-4000-8000-0000000000E1}";

// The keys of the body's inner object, in order, and the object itself.
struct SentBody {
    std::string wireName;
    std::vector<std::string> keys;
    std::string text;
};

// For a body of {"groupModify":{"name":"Hall"}} the result has wireName "groupModify" and keys
// {"name"}. Text that is no JSON leaves both empty but is still kept in text, so a failed
// comparison can print what was really sent.
SentBody parseBody(const std::string& text)
{
    SentBody out;
    out.text = text;
    cJSON* root = cJSON_Parse(text.c_str());
    if (root && root->child) {
        out.wireName = root->child->string ? root->child->string : "";
        // cJSON links the members in the order of the text, so comparing the vector checks the
        // order of the keys as well as their names.
        for (cJSON* item = root->child->child; item; item = item->next)
            out.keys.push_back(item->string ? item->string : "");
    }
    cJSON_Delete(root);
    return out;
}

class GroupMgrInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no request is tried without
        // a started session.
        ASSERT_TRUE(m_session.started);
        // m_receiver is the context of the connection, which therefore ends with the fixture. The
        // information manager is shared between tests, and a connection left behind would call the
        // lambda with a dead this.
        QObject::connect(Dorvane::CInformationMgr::Instance(),
                         &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom, &m_receiver,
                         [this](const QString& text, QWidget*, bool, bool, bool, bool) { m_notices.push_back(text); });
    }

    vextortest::ScriptedHttpClient m_http;
    // Takes the address of m_http, so it has to stay declared after it: the client is then built
    // before the session and destroyed after it.
    vextortest::VextorSession m_session{&m_http};
    CGroupMgrInterface m_mgr{nullptr, nullptr};
    QObject m_receiver;
    std::vector<QString> m_notices;
};

} // namespace

// Each row queues one successful reply, makes one call and compares the single request that
// results. A new operation needs only a new row, as long as one call sends one request.
TEST_F(GroupMgrInterfaceTest, EachOperationSendsItsRouteAndOnlyTheKeysOfItsChange)
{
    struct Row {
        const char* name;
        std::function<bool(CGroupMgrInterface&)> call;
        std::string reply; // "data" of the success
        std::string path;
        // The two deletions use 3, the other rows 1.
        int method;
        std::string wireName;
        // The complete set, so an extra key fails the row too. This matters because changes to one
        // object share path, method and wireName: modifyGoupName and changeGroupOrder differ only
        // in sending "name" or "insertSequence".
        std::vector<std::string> keys;
        std::string contains; // a value that must be in the body
    };
    // Used in both forms: the body carries the id as it is, with its braces, while the path needs
    // them written as %7B and %7D.
    const std::string group = kGroup;
    const std::string element = kElement;
    const std::string groups = "/atelon/v1/resourceManagement/groups";
    // Ids go percent-encoded into the path.
    const std::string groupPath = groups + "/%7B6A000000-0000-4000-8000-000000000001%7D";
    const std::string elementPath = groupPath + "/elements/%7B6A000000-0000-4000-8000-0000000000E1%7D";
    // The deletions address the collection and list their ids in the body; the modifications name
    // their one object in the path. That is why deleteGroup expects groups and not groupPath, and
    // deleteElements a path that ends in "/elements".
    const Row rows[] = {
        {"createDefaultGroup", [](CGroupMgrInterface& m) { return m.createDefaultGroup(); },
         R"({"group":{"guid":"g","name":"Group 1"},"deviceToGroupResultList":[]})", groups, 1, "groupAdd",
         {"defaultName", "name", "deviceIDList"}, "true"},
        {"modifyGoupName",
         [&](CGroupMgrInterface& m) { return m.modifyGoupName(group, QStringLiteral("Hall"), QStringLiteral("Old"), true); },
         "{}", groupPath, 1, "groupModify", {"name"}, "Hall"},
        {"changeGroupOrder", [&](CGroupMgrInterface& m) { return m.changeGroupOrder(group, 3); }, "{}", groupPath, 1,
         "groupModify", {"insertSequence"}, "3"},
        {"deleteGroup", [&](CGroupMgrInterface& m) { return m.deleteGroup(group, QStringLiteral("Hall")); },
         R"({"groupDeleteResultList":[{"guid":"g","name":"Hall","code":"0-0"}]})", groups, 3, "groupDelete",
         {"groupGuidList"}, group},
        {"resourceToGroup",
         [&](CGroupMgrInterface& m) {
             // Looking for "{D1}" in the body proves that the device's id travels with the
             // channel's, not the channel's id alone.
             return m.resourceToGroup(group, {{"{C1}", orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, "{D1}", "", "Ch1"}});
         },
         R"({"resourceToGroupResultList":[{"guid":"{C1}","elementGuid":"e","code":"0-0"}]})", groupPath + "/elements",
         1, "resourceToGroup", {"resourceList"}, "{D1}"},
        {"modifyElementName",
         [&](CGroupMgrInterface& m) {
             // The element type, the second name and the flag are for the manager's own use: the
             // expected keys hold "name" alone, and its value is the first name, "Gate".
             return m.modifyElementName(group, element, IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Gate"),
                                        QStringLiteral("Ch1"), true);
         },
         "{}", elementPath, 1, "elementModify", {"name"}, "Gate"},
        {"modifyElementOrder", [&](CGroupMgrInterface& m) { return m.modifyElementOrder(group, element, 0); }, "{}",
         elementPath, 1, "elementModify", {"insertSequence"}, "0"},
        {"modifyCameraExtInfo",
         [&](CGroupMgrInterface& m) {
             // The last argument, "Gate", must not turn into a "name" key, or the request would
             // change more than the extra information.
             return m.modifyCameraExtInfo(group, element, R"({"rotateType":1})", QStringLiteral("Gate"));
         },
         "{}", elementPath, 1, "elementModify", {"extInfo"}, "rotateType"},
        {"deleteElements",
         [&](CGroupMgrInterface& m) {
             // The caller passes type, name and device along with each id, yet the only key
             // expected beside the route is the list of ids.
             return m.deleteElements(group, {{element, IElement::ELEMENT_TYPE_CAMERA, QStringLiteral("Gate"), "{D1}"}});
         },
         R"({"elementDeleteResultList":[{"guid":"e","name":"Gate","code":"0-0"}]})", groupPath + "/elements", 3,
         "elementDelete", {"elementGuidList"}, element},
        {"syncGroupElementName",
         [&](CGroupMgrInterface& m) { return m.syncGroupElementName(group, IElement::ELEMENT_TYPE_CAMERA, {}, nullptr); },
         R"({"syncElementNameRspList":[]})", groupPath + "/elements/syncName", 1, "syncElementNameReq",
         {"elementType", "guidList"}, "1"},
    };
    for (const Row& row : rows) {
        // The client keeps the requests of all earlier rows, so a row is judged by the growth of
        // the list: exactly one more than before.
        const std::size_t before = m_http.sent().size();
        // Must come before the call, which finds its answer already waiting in the queue.
        m_http.pushData(row.reply);
        EXPECT_TRUE(row.call(m_mgr)) << row.name << ": " << Base::Error::GetLastError().module << "-"
                                     << Base::Error::GetLastError().code;
        const auto sent = m_http.sent();
        // Fatal on purpose: the checks below use sent.back(), which needs a request to be there.
        ASSERT_EQ(sent.size(), before + 1) << row.name;
        EXPECT_EQ(sent.back().path, row.path) << row.name;
        EXPECT_EQ(sent.back().method, row.method) << row.name;
        const SentBody body = parseBody(sent.back().body);
        EXPECT_EQ(body.wireName, row.wireName) << row.name;
        EXPECT_EQ(body.keys, row.keys) << row.name << ": " << body.text;
        EXPECT_NE(body.text.find(row.contains), std::string::npos) << row.name << ": " << body.text;
    }
    // Checked once after the loop, so it holds for all the rows: a success raises no notice.
    EXPECT_TRUE(m_notices.empty());
}

// The steps share one fixture, so the notice counts add up through the test: 1 after the refusal,
// 2 after the unreachable service, and still 2 after the partial result.
TEST_F(GroupMgrInterfaceTest, RefusalsAndPartialResultsAreFailuresWithTheirPair)
{
    const std::string group = kGroup;

    // A refused request: false, the service's pair, one notice.
    m_http.push({true, R"({"code":"18-4600","msg":"group missing","data":{}})", {}});
    EXPECT_FALSE(m_mgr.changeGroupOrder(group, 1));
    // The reply's "18-4600" is split at the dash into module 18 and code 4600.
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(18, 4600));
    EXPECT_EQ(m_notices.size(), 1u);

    // The service unreachable: the adapter's pair.
    EXPECT_FALSE(m_mgr.createDefaultGroup());
    // No reply was queued for this call, and that is how the script plays a service that does not
    // answer.
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(64, 111));
    EXPECT_EQ(m_notices.size(), 2u);

    // One channel already in a group: false with its pair; the service's
    // push tells the pages, so no notice of our own.
    m_http.pushData(R"({"resourceToGroupResultList":[{"guid":"{C1}","elementGuid":"e1","code":"0-0"},
                                                     {"guid":"{C2}","elementGuid":"","code":"18-4601"}]})");
    // The request as a whole succeeds and {C1} is taken in, but the one bad item is enough for
    // false, and its pair, 18-4601, becomes the last error.
    EXPECT_FALSE(m_mgr.resourceToGroup(group, {{"{C1}", orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, "{D1}", "", "a"},
                                               {"{C2}", orvo7731::Device::RESOURCE_TYPE_ENCODE_CHANNEL, "{D1}", "", "b"}}));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(18, 4601));
    EXPECT_EQ(m_notices.size(), 2u);

    // A per-item code that is no pair is an invalid reply.
    m_http.pushData(R"({"syncElementNameRspList":[{"guid":"e","code":"fine"}]})");
    EXPECT_FALSE(m_mgr.syncGroupElementName(group, IElement::ELEMENT_TYPE_CAMERA, {"e"}, nullptr));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(2, 802));

    // Empty ids send nothing.
    const std::size_t before = m_http.sent().size();
    // Each of the three calls has its empty id in another place: the group, the element, and an
    // entry inside the list. The last error is read after the third one only, while the count of
    // requests covers them all.
    EXPECT_FALSE(m_mgr.deleteGroup("", QString()));
    EXPECT_FALSE(m_mgr.modifyElementName(group, "", IElement::ELEMENT_TYPE_CAMERA, "x", "y", true));
    EXPECT_FALSE(m_mgr.deleteElements(group, {{"", IElement::ELEMENT_TYPE_CAMERA, QString(), ""}}));
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(tirel::kErrorModule, tirel::kErrorBadArgument));
    EXPECT_EQ(m_http.sent().size(), before);
}

// Groups made by device name: one "groupAdd" per device in the list's order,
// named as listed; a device whose request fails or whose own outcome is an
// error is in the map, and a group left without any channel is deleted.
TEST_F(GroupMgrInterfaceTest, GroupsByDeviceNameReportEachFailedDeviceAndLeaveNoEmptyGroup)
{
    // The replies are used up in the order of the requests: three "groupAdd" and then the
    // deletion. {D1} succeeds, {D2} is refused as a whole request, and {D3} gets its group {G3}
    // but fails with its own code 5-8 and an empty element list.
    const std::string groups = "/atelon/v1/resourceManagement/groups";
    m_http.pushData(R"({"group":{"guid":"{G1}","name":"Gate","elementList":[{"guid":"{E1}","name":"Ch1"}]},)"
                    R"("deviceToGroupResultList":[{"deviceGuid":"{D1}","groupGuid":"{G1}","code":"0-0"}]})");
    // Raw, because the failure sits in the outer "code", which pushData leaves no room to set.
    m_http.pushRaw(R"({"code":"16-3","msg":"refused","data":{}})");
    m_http.pushData(R"({"group":{"guid":"{G3}","name":"Yard","elementList":[]},)"
                    R"("deviceToGroupResultList":[{"deviceGuid":"{D3}","groupGuid":"{G3}","code":"5-8"}]})");
    m_http.pushData(R"({"groupDeleteResultList":[{"guid":"{G3}","name":"Yard","code":"0-0"}]})");
    // Pairs of group name and device id go in; the map that comes back is keyed by device id and
    // holds only the devices that failed.
    const auto failures =
        m_mgr.importDeviceToGroup({{"Gate", "{D1}"}, {"Hall", "{D2}"}, {"Yard", "{D3}"}});

    // Stops here on a wrong size. {D1} succeeded and must be absent, so two entries leave room for
    // {D2} and {D3} only.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures.at("{D2}").module, 16);
    EXPECT_EQ(failures.at("{D2}").code, 3);
    EXPECT_EQ(failures.at("{D3}").module, 5);
    EXPECT_EQ(failures.at("{D3}").code, 8);
    const auto sent = m_http.sent();
    // Three additions and one deletion. {G1} has a channel and stays, and the refused {D2} never
    // got a group that would have to go.
    ASSERT_EQ(sent.size(), 4u);
    const char* const names[] = {"Gate", "Hall", "Yard"};
    const char* const guids[] = {"{D1}", "{D2}", "{D3}"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(sent[i].path, groups);
        const SentBody body = parseBody(sent[i].body);
        EXPECT_EQ(body.wireName, "groupAdd");
        std::string flat;
        // Blanks are dropped so that the searches below do not depend on how the JSON was laid
        // out. This also removes blanks inside values, so the names in this test must not contain
        // any.
        for (char c : body.text)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                flat += c;
        EXPECT_NE(flat.find(std::string("\"name\":\"") + names[i] + "\""), std::string::npos) << flat;
        EXPECT_NE(flat.find(std::string("\"deviceGuid\":\"") + guids[i] + "\""), std::string::npos) << flat;
        // The opposite of createDefaultGroup, whose body must contain "true": here the name comes
        // from the caller and has to be kept.
        EXPECT_NE(flat.find("\"defaultName\":false"), std::string::npos) << flat;
    }
    EXPECT_EQ(parseBody(sent[3].body).wireName, "groupDelete") << "the empty group of the failed device goes";
    EXPECT_NE(sent[3].body.find("{G3}"), std::string::npos);
    EXPECT_TRUE(m_notices.empty()) << "the caller names each failed device";

    // An empty list gives an empty map and sends nothing, so the count stays at the four requests
    // from above.
    EXPECT_TRUE(m_mgr.importDeviceToGroup({}).empty());
    EXPECT_EQ(m_http.sent().size(), 4u);
}
