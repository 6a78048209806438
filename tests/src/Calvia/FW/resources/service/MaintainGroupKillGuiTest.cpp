// The maintenance module's "Group" entry when its service dies while the
// groups are read: a child service host is stopped as the group list goes
// out, then killed. The wait dialog ends well inside the request's time-out,
// the page shows no group and the error, and after the restart and log-in
// the next trigger of "Group" lists the service's groups.

#include <fstream>

#include "tests/platform/Caddon/acceptance/HostProcess.h"
#include "tests/src/Calvia/FW/resources/service/MaintainFixture.h"

using namespace maintaintest;

namespace {

// Runs a service host as a child process, halts it at the moment the group list request goes out
// and kills it from a second thread while the module waits. The first block checks that the wait
// ends with an empty page and a pending "Group" entry; the second starts a new host on the same
// folder, logs in and triggers the same module again. The module must therefore outlive the first
// host, and the groups read before the kill serve as the measure for those after it.
TEST_F(MaintainTest, AServiceKilledWhileTheGroupsLoadEndsTheWaitAndTheNextTriggerListsThem)
{
    const std::string folder = acceptance::makeTempFolder("maintain-group-kill") + "/";
    const std::string siteFolder = acceptance::makeTempFolder("maintain-group-kill-site") + "/";
    {
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << acceptance::readFile(ATELON_DEMO_SITE);
    }
    std::vector<std::string> groups;
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, true));
        addSite("D1", true);
        addSite("D2", true);
        ASSERT_TRUE(serviceGroups(groups));
        ASSERT_FALSE(groups.empty());

        CmaintainAndManagement& m = makeModule();
        // Answers for whatever the lost service makes the client ask.
        Glimmet::ResetDialogAnswersForTesting();
        for (int i = 0; i < 8; ++i)
            Glimmet::PushDialogResultForTesting(QDialog::Accepted);
        std::atomic<bool> frozen { false };
        // Installed after serviceGroups and makeModule, so the request caught is the page's own.
        // The exchange lets only the first group list freeze the host; later ones pass through.
        devframe::recorder().setBeforeSend([&host, &frozen](const devframe::RecordedRequest& request) {
            if (isGroupList(request) && !frozen.exchange(true))
                host.freeze();
        });
        // The kill needs its own thread because triggerGroup keeps this one busy until the load
        // has ended. The ten second limit lets join return even if no group list is sent.
        std::thread killer([&host, &frozen] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!frozen && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            host.kill9();
        });
        ChaseDialogWatch watch;
        const auto started = std::chrono::steady_clock::now();
        triggerGroup();
        const auto waited = std::chrono::steady_clock::now() - started;
        killer.join();
        // The hook refers to host and frozen, which end with this block, so it must be taken out
        // here.
        devframe::recorder().setBeforeSend(nullptr);
        ASSERT_TRUE(frozen) << "the group list went out";
        // The 2000 ms on top of the request's time-out leave room for the settling inside
        // triggerGroup.
        EXPECT_LT(waited, std::chrono::milliseconds(CHTTPBreaker::kDefaultTimeoutMs + 2000));
        EXPECT_EQ(watch.texts, QStringList{ "Processing" });
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wait dialog ended";
        ASSERT_NE(m.groupPage(), nullptr);
        EXPECT_EQ(menu().currentWidget(), m.groupPage());
        EXPECT_EQ(shownGroupRows(), 0);
        EXPECT_EQ(groupLoadFailures(), 1);
        EXPECT_TRUE(groupPending());
    }
    {
        acceptance::CHostProcess host;
        const std::uint16_t http = acceptance::freePort();
        // The same data folder is what brings the groups back; only the ports are new.
        ASSERT_TRUE(host.start(folder, http, acceptance::freePort(), siteFolder));
        ASSERT_TRUE(loginAt(http, false));
        std::vector<std::string> after;
        ASSERT_TRUE(serviceGroups(after));
        EXPECT_EQ(after, groups) << "the service kept its groups";

        ChaseDialogWatch watch;
        holdGroupListsUntil(watch.shown);
        // Leaving for another entry first makes the return to "Group" a real change of page.
        menu().setTriggered(CmaintainAndManagement::kAccountEntry);
        triggerGroup();
        EXPECT_EQ(watch.texts, QStringList{ "Processing" }) << "read again behind the wait dialog";
        EXPECT_TRUE(waitUntil([&] { return treeGroups() == after; })) << treeGroups().size();
        EXPECT_EQ(shownGroupRows(), static_cast<int>(after.size()));
        EXPECT_FALSE(groupPending());
        EXPECT_EQ(groupLoadFailures(), 1);
        // Module and log-in go while this host still runs, since it is stopped when the block
        // ends.
        m_module.reset();
        config()->logout();
    }
    // The fixture's clean-up talks to the service of the test process again.
    acceptance::pointClientAt(service.httpPort());
}

} // namespace
