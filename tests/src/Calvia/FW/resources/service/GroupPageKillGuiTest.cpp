// The resource-management page when its service dies while groups are made
// by device name for three devices: a child service host is stopped as the
// second group add goes out, then killed. The wait dialog ends well inside
// the request's time-out, each failed device gets one notice naming it, and
// after the restart every group of those devices is whole with its channels
// or absent, and a new page's tree lists exactly the groups the service
// holds.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Vextor/GroupComm.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/resources/CAddGroup.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/resources/GroupResourceTreeView.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"
#include "tests/src/Calvia/FW/devices/frame/DeviceFrameFixture.h"

using clientframework::CAddGroup;
using clientframework::CGroupResourceMgr;
using namespace devframe;

namespace {

const char* const kDevices[] = { "D1", "D2", "D3" };

// The group adds the client sent (the group list goes to the same path).
std::size_t groupAdds()
{
    std::size_t n = 0;
    for (const RecordedRequest& r : recorder().to("resourceManagement/groups"))
        n += r.body.find("\"groupAdd\"") != std::string::npos;
    return n;
}

class GroupPageKillTest : public DeviceFrameTest {
protected:
    void TearDown() override
    {
        m_page.reset();
        DeviceFrameTest::TearDown();
    }

    // A new page, built the way the maintenance module builds it.
    CGroupResourceMgr& makePage()
    {
        m_page.reset();
        m_page = std::make_unique<CGroupResourceMgr>();
        m_page->initLogicModel();
        m_page->attachGroupTreeModel();
        m_page->onUpdateFramePermession();
        m_page->resize(1063, 765);
        m_page->show();
        settle();
        return *m_page;
    }
    // The names of the tree's groups, sorted.
    std::vector<std::string> treeGroups() const
    {
        std::vector<std::string> names;
        const QAbstractItemModel* model = m_page->groupTree()->groupModel();
        for (int row = 0; model && row < model->rowCount(); ++row)
            names.push_back(model->index(row, 0).data(660).toString().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The service's groups by name, each with its number of elements; false
    // when the service did not answer.
    static bool serviceGroups(std::map<std::string, std::size_t>& out)
    {
        protocol::QueryGroupCondition cond;
        cond.containElements = true;
        cond.elementType = 1;
        protocol::GroupListData list;
        if (!tirel::CGetAllGroupsComm::request(list, cond))
            return false;
        out.clear();
        for (const protocol::Group& g : list.groupList)
            out[g.name] += g.elementList.size();
        return true;
    }

    std::unique_ptr<CGroupResourceMgr> m_page;
};

TEST_F(GroupPageKillTest, AServiceKilledWhileGroupsAreMadeEndsTheWaitAndLeavesWholeGroupsOrNone)
{
    const std::string folder = acceptance::makeTempFolder("group-page-kill") + "/";
    const std::string siteFolder = acceptance::makeTempFolder("group-page-kill-site") + "/";
    {
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << acceptance::readFile(ATELON_DEMO_SITE);
    }
    // Each device's channels: what a whole group of it holds.
    std::map<std::string, std::size_t> channels;
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, true));
        for (const char* id : kDevices)
            addSite(id);
        std::map<std::string, std::size_t> before;
        ASSERT_TRUE(serviceGroups(before));
        ASSERT_TRUE(before.empty()) << "the devices came without groups";
        for (const char* id : kDevices)
            channels[id] = simsite::Site::instance().deviceById(id)->channels.size();

        CGroupResourceMgr& page = makePage();
        page.groupTree()->onCreateGroupByDeviceBtnClicked();
        auto* panel = page.groupTree()->findChild<CAddGroup*>();
        ASSERT_NE(panel, nullptr);
        auto* devices = panel->deviceModel();
        ASSERT_TRUE(waitUntil([&] { return devices->rowCount() == 3; })) << devices->rowCount();
        for (int row = 0; row < devices->rowCount(); ++row)
            devices->setData(devices->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        settle();

        // Enough answers for every notice that may come; each is counted.
        Glimmet::ResetDialogAnswersForTesting();
        for (int i = 0; i < 8; ++i)
            Glimmet::PushDialogResultForTesting(QDialog::Accepted);
        recorder().clear();
        // D1's group is made; the host stops as the add of D2's goes out, so
        // that add waits there unanswered until the host dies under it.
        bool stopped = false;
        std::thread killer([&host, &stopped] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!(stopped = groupAdds() >= 2) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            host.freeze();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            host.kill9();
        });
        const auto started = std::chrono::steady_clock::now();
        panel->findChild<QPushButton*>("m_pBtnOK")->click();
        const auto waited = std::chrono::steady_clock::now() - started;
        killer.join();
        ASSERT_TRUE(stopped) << "the second group add went out";
        EXPECT_LT(waited, std::chrono::milliseconds(CHTTPBreaker::kDefaultTimeoutMs + 2000));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wait dialog ended";
        EXPECT_EQ(groupAdds(), 3u) << "one group add per device, none repeated";
        // D1's add was answered before the stop; D3's found no service.
        EXPECT_EQ(panel->failures().count(simsite::Site::instance().deviceById("D1")->guid), 0u);
        EXPECT_EQ(panel->failures().count(simsite::Site::instance().deviceById("D3")->guid), 1u);
        // One notice per failed device, naming it; nothing else asks the user.
        std::map<std::string, int> named;
        for (const QString& text : Glimmet::AnsweredDialogTextsForTesting())
            ++named[text.section(QLatin1Char('\n'), -1).toStdString()];
        std::map<std::string, int> failed;
        for (const char* id : kDevices)
            if (panel->failures().count(simsite::Site::instance().deviceById(id)->guid))
                failed[id] = 1;
        EXPECT_EQ(named, failed);
        settle();
        m_page.reset();
    }
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, false));
        std::map<std::string, std::size_t> groups;
        ASSERT_TRUE(serviceGroups(groups));
        EXPECT_EQ(groups.count("D1"), 1u) << "the group made before the stop";
        std::vector<std::string> names;
        for (const auto& group : groups) {
            names.push_back(group.first);
            ASSERT_EQ(channels.count(group.first), 1u) << "a group no device name gave: " << group.first;
            EXPECT_EQ(group.second, channels[group.first]) << group.first << " is whole";
        }
        makePage();
        EXPECT_TRUE(waitUntil([&] { return treeGroups() == names; }))
            << "the tree lists exactly the service's " << names.size() << " group(s), not " << treeGroups().size();
        m_page.reset();
        config()->logout();
    }
    acceptance::pointClientAt(service.httpPort());
}

} // namespace
