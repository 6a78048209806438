// The storage page of a pyrometer gateway against the simulated site's D4
// (its file list and refusals from a copy of the demo site), offscreen.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Glimmet/TableView.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "src/Calvia/FW/devices/PyrometerStorageWgt.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

using namespace clientframework;

namespace {

constexpr int kD4 = 1004;
// The same gateway as kD4: the state store knows it by this key, the requests by the log-in id.
const std::string kD4Guid = "{5A1E0000-0000-4000-8000-000000000004}";

// Drives the page through its widgets and its model, then checks the rows, the notices and the
// requests that went out. Site, state, request records and dialog answers are shared between
// tests, so SetUp resets them first and makes the spy last, which leaves it only the notices of
// the test itself.
class PyrometerStorageWgtGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir stateDir;
        qputenv("ATELON_SIM_STATE", stateDir.path().toUtf8());
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CClientConfigMgr::Instance()->getSystemConfig()->setDeviceHistoryTempSavedPath((dir.path() + "/").toStdString());
        QDir(dir.path()).mkpath("Gate1");
        // The last two names contain separators, and the list test expects no row for them.
        useSite({ "B", "A", "../up", "a\\b" }, {});
        ASSERT_TRUE(simsite::State::instance().set({ "devices", kD4Guid, "historyCleared" }, false));
        ASSERT_TRUE(simsite::State::instance().set({ "devices", kD4Guid, "historyEnabled" }, true));
        MIXEP_ClearXMLRequestsForTesting();
        // An answer left over from one test would answer the first question of the next.
        Glimmet::ResetDialogAnswersForTesting();
        notices = std::make_unique<QSignalSpy>(
            Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    }
    // The demo site with D4's history files and refused requests replaced.
    void useSite(const QStringList& files, const QStringList& refuse)
    {
        // The demo file is only read; the changed copy goes into the test's own folder.
        QFile demo(QString(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        QJsonObject site = QJsonDocument::fromJson(demo.readAll()).object();
        QJsonArray devices = site["devices"].toArray();
        for (int i = 0; i < devices.size(); ++i) {
            // toObject() and toArray() give copies, so the changed device has to go back into the
            // array and the array into the site.
            QJsonObject d = devices[i].toObject();
            if (d["id"].toString() == "D4") {
                d["historyFiles"] = QJsonArray::fromStringList(files);
                d["historyRefuse"] = QJsonArray::fromStringList(refuse);
                devices[i] = d;
            }
        }
        site["devices"] = devices;
        const QString path = dir.path() + "/site.json";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(site).toJson());
        // Closing writes out what is still buffered before the site reads the file.
        out.close();
        ASSERT_TRUE(simsite::Site::instance().load(path.toStdString()));
    }
    void local(const QString& name)
    {
        // An empty file is enough to count as a local copy in the rows.
        QFile f(dir.path() + "/Gate1/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The page shown and set to D4, as the device list frame does it.
    std::unique_ptr<PyrometerStorageWgt> openPage()
    {
        auto page = std::make_unique<PyrometerStorageWgt>("Gate1");
        // Showing the page empties its list, so it has to come before loading. The log-in is set
        // before loading too, because the requests are sent under it.
        page->show();
        page->setLoginForTesting(kD4, 1);
        page->loadHistoryFiles();
        return page;
    }
    // "name:chart" or "name:download" per row.
    static QStringList rows(PyrometerStorageWgt& page)
    {
        const QImage chart = QPixmap(":/Dorvane/Images/Public/VideoDevice/OpenChart.png").toImage();
        const QImage down = QPixmap(":/Dorvane/Images/Public/VideoDevice/download.png").toImage();
        // The icons are told apart by their pixels. With a missing or equal picture rows() could
        // not tell a chart from a download.
        EXPECT_FALSE(chart.isNull() || down.isNull() || chart == down);
        QStringList out;
        QAbstractItemModel* m = page.modelForTesting();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QImage icon = m->index(r, 1).data(Glimmet::OperationIcon1Role).value<QPixmap>().toImage();
            out << m->index(r, 0).data().toString() + ":" +
                    (icon == chart ? "chart" : icon == down ? "download" : "?");
        }
        return out;
    }
    static void clickIcon(PyrometerStorageWgt& page, int row, int column = 1,
        Glimmet::CItemDataRole role = Glimmet::OperationIcon1Role)
    {
        // Emits the table's own signal instead of a mouse click, so a test can name a cell and an
        // icon without knowing where they are drawn.
        auto* view = page.findChild<Glimmet::CTableView*>("m_pTableViewFile");
        emit view->SignalClicked(page.modelForTesting()->index(row, column), role);
    }
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& n : *notices)
            texts << n.at(0).toString();
        return texts;
    }
    static std::vector<std::string> requests()
    {
        std::vector<std::string> out;
        for (const auto& r : MIXEP_GetXMLRequestsForTesting()) {
            // The part between the last slash and the question mark names the request, as in "GET
            // GetHistoryTemperatureData". A body follows after a space, so one that is empty but
            // not null leaves a trailing space.
            const std::string tail = r.request.substr(r.request.rfind('/') + 1);
            out.push_back(r.request.substr(0, r.request.find(' ')) + " " + tail.substr(0, tail.find('?')) +
                (r.bodyNull ? "" : " " + r.body));
        }
        return out;
    }
    QTemporaryDir dir;
    std::unique_ptr<QSignalSpy> notices;
};

} // namespace

TEST_F(PyrometerStorageWgtGuiTest, ListsDeviceFilesBesideLocalCopies)
{
    // A is on both sides and gets one row, while C and Report exist only here. The suffix counts
    // in capitals too, so Report.DAT is listed; notes.txt is not.
    local("A.dat");
    local("C.dat");
    local("Report.DAT");
    local("notes.txt");
    auto page = openPage();
    EXPECT_EQ(QStringList({ "A:chart", "B:download", "C:chart", "Report:chart" }), rows(*page));

    // Showing the device's switch state sends nothing back to it.
    auto* sw = page->findChild<QCheckBox*>("m_pEnableDeviceStorage");
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(std::vector<std::string>({ "GET ThermometryHistoryParams", "GET GetHistoryTemperatureData" }), requests());
    EXPECT_TRUE(noticeTexts().isEmpty());

    // A new showing starts empty.
    page->hide();
    page->show();
    EXPECT_TRUE(rows(*page).isEmpty());
    // The load button never shows.
    EXPECT_FALSE(page->findChild<QPushButton*>("m_pToolBtnLoad")->isVisible());
}

TEST_F(PyrometerStorageWgtGuiTest, SwitchSendsTheChosenStateAndTellsTheOutcome)
{
    auto page = openPage();
    auto* sw = page->findChild<QCheckBox*>("m_pEnableDeviceStorage");
    MIXEP_ClearXMLRequestsForTesting();
    // SetUp left the history enabled, so the first click turns the switch off.
    sw->click();
    EXPECT_EQ(std::vector<std::string>({ "PUT ThermometryHistoryParams {\"enabled\":\tfalse}" }), requests());
    // From here on the site refuses the parameters, so the second click ends in the failure
    // notice.
    useSite({}, { "setParams" });
    sw->click();
    EXPECT_EQ(QStringList({ "OperationCompleted", "OperationFailed" }), noticeTexts());
}

TEST_F(PyrometerStorageWgtGuiTest, AnIconDownloadsOnceThenOpensTheChart)
{
    // The names are given in reverse; the rows come out sorted, which makes 20240601 row 0.
    useSite({ "20240602", "20240601" }, {});
    auto page = openPage();
    ASSERT_EQ(QStringList({ "20240601:download", "20240602:download" }), rows(*page));

    // Clicks beside the icon do nothing.
    MIXEP_ClearXMLRequestsForTesting();
    clickIcon(*page, 0, 0);
    clickIcon(*page, 0, 1, Glimmet::OperationIcon2Role);
    EXPECT_TRUE(requests().empty());

    clickIcon(*page, 0);
    EXPECT_EQ(QStringList({ "20240601:chart", "20240602:download" }), rows(*page));
    // The notice of a finished download carries the path of the saved file as its text.
    EXPECT_EQ(QStringList({ dir.path() + "/Gate1/20240601.dat" }), noticeTexts());
    EXPECT_EQ(true, notices->at(0).at(2).toBool()); // the saved-file form
    // More than 256 bytes means that something follows the first head.
    EXPECT_TRUE(QFile(dir.path() + "/Gate1/20240601.dat").size() > 256);

    // With the local copy in place, the same icon opens a dialog titled with the file's name and
    // asks the device for nothing.
    MIXEP_ClearXMLRequestsForTesting();
    clickIcon(*page, 0);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(QStringList({ "20240601" }), Glimmet::AnsweredDialogTitlesForTesting());

    // A refused download keeps the icon.
    useSite({ "20240602", "20240601" }, { "export" });
    notices->clear();
    clickIcon(*page, 1);
    EXPECT_EQ(QStringList({ "SaveFailed" }), noticeTexts());
    EXPECT_EQ(QStringList({ "20240601:chart", "20240602:download" }), rows(*page));
}

TEST_F(PyrometerStorageWgtGuiTest, ClearAsksAndKeepsLocalRows)
{
    local("A.dat");
    local("C.dat");
    auto page = openPage();
    auto* clear = page->findChild<QPushButton*>("m_pBtnInitial");

    // Each pushed result answers one coming question: 0 declines, 1 agrees. Declining has to send
    // nothing.
    Glimmet::PushDialogResultForTesting(0);
    MIXEP_ClearXMLRequestsForTesting();
    clear->click();
    EXPECT_TRUE(requests().empty());

    // The user agrees but the site refuses, so B stays in the list although it has no local copy.
    useSite({ "B", "A" }, { "clear" });
    Glimmet::PushDialogResultForTesting(1);
    clear->click();
    EXPECT_EQ(QStringList({ "A:chart", "B:download", "C:chart" }), rows(*page));

    useSite({ "B", "A" }, {});
    Glimmet::PushDialogResultForTesting(1);
    clear->click();
    // The declined question left no request; these two are the refused and the accepted clearing.
    // The trailing space comes from their empty body.
    EXPECT_EQ(std::vector<std::string>({ "PUT ClearHistoryTemperatureData ", "PUT ClearHistoryTemperatureData " }),
        requests());
    // B existed only on the device and goes; A and C stay for their local files.
    EXPECT_EQ(QStringList({ "A:chart", "C:chart" }), rows(*page));
    EXPECT_EQ(QStringList({ QString::fromUtf8("FileFailure。Msg"), "It'sFormattedSucceMsg" }), noticeTexts());
    EXPECT_EQ(QStringList({ "ResureToFormatTheMsg", "ResureToFormatTheMsg", "ResureToFormatTheMsg" }),
        Glimmet::AnsweredDialogTextsForTesting());
}

TEST_F(PyrometerStorageWgtGuiTest, LoadButtonFollowsOneCheckedRowWithoutLocalCopy)
{
    local("A.dat");
    auto page = openPage();
    // The button is never visible, so its enabled state is what the test can follow.
    auto* load = page->findChild<QPushButton*>("m_pToolBtnLoad");
    QAbstractItemModel* m = page->modelForTesting();
    ASSERT_EQ(QStringList({ "A:chart", "B:download" }), rows(*page));
    m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(Qt::Checked, m->index(1, 0).data(Qt::CheckStateRole).toInt());
    EXPECT_TRUE(load->isEnabled());
    // Now two rows are checked, and the button goes off although B alone would allow it.
    m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(load->isEnabled());
    m->setData(m->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(load->isEnabled()); // A has its local copy
}
