// The history page when the service host is killed (SIGKILL) under it.
// During a search of six rule periods over a day the wait dialog ends, each
// failed entry gives one notice and draws no curve, and no curve of an
// earlier search of those rules stays. During an export "SaveSuccessful"
// never shows and the chosen file stays byte for byte as it was; once the
// service runs again the next export succeeds and leaves nothing behind in
// the export folder, also not what the killed write left there.

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>

#include "platform/Glimmet/ChaseDialog.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"
// The page's form first: the fixture reads it.
#include "ui_TempSearchWidget.h"
#include "tests/src/Calvia/FW/temperature/data/service/HistoryServiceFixture.h"

using namespace historyservice;
using clientframework::CheckedRuleItem;
using clientframework::SequenceChart;

namespace {

class HistoryKillTest : public HistoryServiceTest {
protected:
    void SetUp() override
    {
        HistoryServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder = acceptance::makeTempFolder("history-kill") + "/";
        m_siteFolder = acceptance::makeTempFolder("history-kill-site") + "/";
        std::ofstream site(m_siteFolder + "site.json", std::ios::binary);
        site << acceptance::readFile(ATELON_DEMO_SITE);
        // The host's own export folder, where the client names its files.
        exportFolder = QString::fromStdString(m_folder) + "Export/";
    }
    void TearDown() override
    {
        hooked().setHook({});
        m_host.reset();
        config()->logout();
        acceptance::pointClientAt(service.httpPort());
        HistoryServiceTest::TearDown();
    }

    // The host on the test's folders, the client logged in there (the super
    // user registered on the fresh store of the first start).
    void startHost(bool registerUser)
    {
        m_host = std::make_unique<acceptance::CHostProcess>();
        const std::uint16_t http = acceptance::freePort();
        ASSERT_TRUE(m_host->start(m_folder, http, acceptance::freePort(), m_siteFolder));
        ASSERT_TRUE(m_host->control("clock " + std::to_string(acceptance::kStartClockMs)));
        config()->logout();
        acceptance::pointClientAt(http);
        ASSERT_TRUE(preLogin());
        ASSERT_TRUE(registerUser ? config()->registerAndLogin(acceptance::kAdminName, useradmin::digest(acceptance::kAdminPassword))
                                 : config()->login(acceptance::kAdminName, useradmin::digest(acceptance::kAdminPassword)));
        settle();
    }
    // D1 with its group and kStoredSeconds of history at the host.
    void storeHistoryAtHost()
    {
        addSite("D1", true);
        saveEverySecond();
        ASSERT_TRUE(m_host->control("ticks " + std::to_string(kStoredSeconds)));
    }
    // The host is killed just before the n-th request that `picks` names
    // leaves the client (on whatever thread sends it).
    void killAt(int n, bool (*picks)(const std::string&))
    {
        auto seen = std::make_shared<std::atomic<int>>(0);
        hooked().setHook([this, n, picks, seen](tirel::CommHttpRequest& request) {
            if (picks(request.path) && ++*seen == n)
                m_host->kill9();
        });
    }
    // The three rules of D1, one measure each.
    std::vector<CheckedRuleItem> d1Rules(int kind)
    {
        const QString d1 = cameraWithRule("Point1");
        EXPECT_FALSE(d1.isEmpty());
        return { { d1, "", "Point1", kind }, { d1, "", "Line1", kind }, { d1, "", "Area1", kind } };
    }
    std::vector<std::string> curves()
    {
        std::vector<std::string> keys;
        for (const auto& [key, times] : page().chart()->seriesTimes())
            if (!key.empty())
                keys.push_back(key);
        return keys;
    }
    bool waitDialogLeft() { return !page().findChildren<Glimmet::CChaseDialog*>().isEmpty(); }

    std::unique_ptr<acceptance::CHostProcess> m_host;
    std::string m_folder;
    std::string m_siteFolder;
};

TEST_F(HistoryKillTest, AKillDuringASearchEndsTheWaitWithANoticePerFailedEntryAndNoCurveOfThem)
{
    startHost(true);
    storeHistoryAtHost();
    makePage(true); // the wait dialog as the client runs it
    choose(2, clientframework::kIntervalDay, clockDay(), clockDay().addDays(-1));
    check(d1Rules(1));
    const clientframework::SearchConditions request = page().buildSearchConditions();
    ASSERT_EQ(request.rules.size(), 6u) << "three rules, each on two days";
    // Entries 0 and 1 are the first rule's two days (tree order).
    const QString answered = QString::fromStdString(request.rules[0].ruleName);

    // First a search the service answers whole: a curve for each rule's day.
    page().OnSearchBtnClicked();
    ASSERT_EQ(curves().size(), 3u);
    EXPECT_EQ(noticesWith("NoDataFoundthDqgAmg"), 0) << notices.join('|').toStdString();

    // Then the service is killed as the third of the six requests goes out.
    notices.clear();
    killAt(3, isSearch);
    const auto started = std::chrono::steady_clock::now();
    page().OnSearchBtnClicked();
    settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_FALSE(waitDialogLeft());
    EXPECT_EQ(noticesWith("NoDataFoundthDqgAmg"), 4) << notices.join('|').toStdString();
    for (const QString rule : { "Point1", "Line1", "Area1" })
        EXPECT_EQ(noticesWith(" - " + rule + " - "), rule == answered ? 0 : 2) << rule.toStdString();
    // The first rule's two days were answered before the kill: its day with
    // data is drawn; the other rules draw nothing, not even their earlier
    // curves.
    const std::vector<std::string> drawn = curves();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find("-" + answered.toStdString() + "-"), std::string::npos) << drawn[0];
    EXPECT_TRUE(page().form().m_pExportButton->isEnabled()) << "the first rule was found";
}

TEST_F(HistoryKillTest, AKillDuringAnExportLeavesTheChosenFileAndTheNextExportLeavesNothingBehind)
{
    startHost(true);
    storeHistoryAtHost();
    makePage(true);
    choose(1, clientframework::kIntervalDay, clockDay());
    check(d1Rules(1));
    QString target = QString::fromStdString(acceptance::makeTempFolder("history-kill-chosen")) + "/chosen.csv";
    const QByteArray before("Camera,Rule,Time\nan earlier export\n");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const auto chosen = [&target] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // Killed as the second rule's request goes out: the first rule's rows
    // were written into the fresh file already.
    killAt(2, isExport);
    page().OnExport();
    page().onExportData(target);
    settle();
    EXPECT_FALSE(waitDialogLeft());
    EXPECT_EQ(noticesWith("SaveSuccessful"), 0) << notices.join('|').toStdString();
    EXPECT_EQ(noticesWith("SaveFailed"), 1) << notices.join('|').toStdString();
    EXPECT_EQ(chosen(), before);
    EXPECT_EQ(exportFolderFiles(), QStringList()) << "the fresh file is removed";

    // What a kill in the middle of the service's write leaves: its hidden
    // part file, and a fresh file of a client that ended before it copied.
    for (const char* name : { ".6d1f.csv.a81c.part", "0b7e.csv" }) {
        QFile stale(exportFolder + name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("half a row");
    }

    // The service again, on the same store: the next export succeeds and
    // leaves the folder empty.
    hooked().setHook({});
    startHost(false);
    notices.clear();
    page().OnExport();
    page().onExportData(target);
    EXPECT_EQ(notices, QStringList { "SaveSuccessful" });
    const QByteArray written = chosen();
    EXPECT_EQ(written.count("Camera,Rule,Time"), 3) << written.left(400).toStdString();
    for (const char* rule : { ",Point1,", ",Line1,", ",Area1," })
        EXPECT_TRUE(written.contains(rule)) << rule;
    EXPECT_EQ(exportFolderFiles(), QStringList());
}

} // namespace
