// The create-groups-by-device-name panel over scripted devices and a
// scripted service: nothing checked, three devices of which one is gone at
// the service, reopening, and Cancel.

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Glimmet/SortFilterModel.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Glimmet/ValidateLineEdit.h"
#include "src/Calvia/FW/resources/CAddGroup.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/platform/Quarrin/ScriptedPushes.h"
#include "tests/platform/Vextor/ScriptedHttpClient.h"

using clientframework::CAddGroup;

namespace {

// The members build on each other: the session is given the address of the HTTP client, which is
// therefore declared first and outlives it.
class CAddGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_session.started);
        // The scripted devices are set up outside the fixture, so TearDown has to take them away
        // again for the next test.
        scripted::install();
        scripted::devices() = {scripted::device("{D1}", "Gate", orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK, true, 2),
            scripted::device("{D2}", "Hall", orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK, true, 1),
            scripted::device("{D3}", "Yard", orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK, true, 1)};
        // The tests compare the total count of answered dialogs, so answers left by an earlier
        // test must go first.
        Glimmet::ResetDialogAnswersForTesting();
        // The information manager is a shared instance that outlives a test. With m_receiver as
        // the context, the connection ends with the fixture and the lambda never runs on a dead
        // one.
        QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom, &m_receiver,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { m_notices << text; });
    }
    void TearDown() override { scripted::uninstall(); }

    // Checks the device rows whose names are given.
    void check(CAddGroup& panel, const QStringList& names)
    {
        // Works on the source model and not on the proxy, so a row can be checked even if the
        // search text hides it.
        auto* model = panel.deviceModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (names.contains(index.data(Dorvane::kKeyName).toString()))
                model->setData(index, Qt::Checked, Qt::CheckStateRole);
        }
    }

    vextortest::ScriptedHttpClient m_http;
    vextortest::VextorSession m_session{&m_http};
    Dorvane::CGroupMgrInterface m_mgr{nullptr, nullptr};
    QObject m_receiver;
    QStringList m_notices;
};

} // namespace

TEST_F(CAddGroupTest, NothingCheckedKeepsThePanelOpenWithOnlyTheNotice)
{
    CAddGroup panel(&m_mgr, nullptr);
    panel.initDeviceList();
    ASSERT_EQ(panel.deviceModel()->rowCount(), 3);
    QSignalSpy closed(&panel, &CAddGroup::signalClosed);
    panel.findChild<QPushButton*>("m_pBtnOK")->click();
    EXPECT_EQ(m_notices, QStringList({"PleaseSelectADevice"}));
    EXPECT_EQ(closed.count(), 0);
    // The check for an empty selection comes before any request to the service.
    EXPECT_TRUE(m_http.sent().empty());
}

TEST_F(CAddGroupTest, ThreeDevicesOfWhichOneIsGoneGiveTwoGroupsAndOneNotice)
{
    CAddGroup panel(&m_mgr, nullptr);
    panel.initDeviceList();
    auto* find = panel.findChild<Glimmet::CLocationViewWidget*>("m_pLocationViewWidget");
    // "Ha" fits only Hall, yet all three devices are checked and expected below: a search must not
    // drop devices from the selection.
    find->GetLineEdit()->setText(QStringLiteral("Ha"));
    check(panel, {"Gate", "Hall", "Yard"});
    // The replies are queued in the order of the requests, and before the click, because the whole
    // run is over when click() returns. The third reply names a group without elements and a code
    // other than 0-0, so a fourth request deletes that group, {G3}.
    m_http.pushData(R"({"group":{"guid":"{G1}","name":"Gate","elementList":[{"guid":"{E1}"}]},)"
                    R"("deviceToGroupResultList":[{"deviceGuid":"{D1}","code":"0-0"}]})");
    m_http.pushData(R"({"group":{"guid":"{G2}","name":"Hall","elementList":[{"guid":"{E2}"}]},)"
                    R"("deviceToGroupResultList":[{"deviceGuid":"{D2}","code":"0-0"}]})");
    m_http.pushData(R"({"group":{"guid":"{G3}","name":"Yard","elementList":[]},)"
                    R"("deviceToGroupResultList":[{"deviceGuid":"{D3}","code":"5-8"}]})");
    m_http.pushData(R"({"groupDeleteResultList":[{"guid":"{G3}","code":"0-0"}]})");
    // Answers the one notice in advance; it is shown during the click, when the test cannot act.
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    QSignalSpy closed(&panel, &CAddGroup::signalClosed);
    panel.findChild<QPushButton*>("m_pBtnOK")->click();

    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(find->GetLineEdit()->text().isEmpty());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Gate", "{D1}"}, {"Hall", "{D2}"}, {"Yard", "{D3}"}};
    std::vector<std::pair<std::string, std::string>> selected = panel.selectedDevices();
    // Sorted because the order of the selection is not part of what is tested.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, expected);
    ASSERT_EQ(m_http.sent().size(), 4u) << "three groups, then the empty one deleted";
    ASSERT_EQ(panel.failures().size(), 1u);
    // Failures are looked up by the device's id, while the notice below names the device on its
    // last line.
    EXPECT_EQ(panel.failures().count("{D3}"), 1u);
    ASSERT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1) << "exactly one notice";
    EXPECT_TRUE(Glimmet::AnsweredDialogTextsForTesting().at(0).endsWith(QStringLiteral("\nYard")))
        << Glimmet::AnsweredDialogTextsForTesting().at(0).toStdString();
    EXPECT_TRUE(m_notices.isEmpty());

    // Reopening shows every device unchecked.
    panel.initDeviceList();
    EXPECT_TRUE(panel.deviceModel()->getCheckedDeviceIndexes().isEmpty());
    // After reopening, the table must still show the proxy, or the search would have no effect on
    // it.
    EXPECT_EQ(panel.findChild<Glimmet::CTableView*>("m_pTableView")->model(), panel.deviceProxy());
}

TEST_F(CAddGroupTest, AServiceGoneAwayGivesEachDeviceOneNoticeAndLeavesNoGroup)
{
    CAddGroup panel(&m_mgr, nullptr);
    panel.initDeviceList();
    check(panel, {"Gate", "Hall", "Yard"});
    // No replies: every request fails as with a service that was killed.
    for (int i = 0; i < 3; ++i)
        Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    // The three answers above are queued first, one for each notice the click will bring up.
    QSignalSpy closed(&panel, &CAddGroup::signalClosed);
    panel.findChild<QPushButton*>("m_pBtnOK")->click();

    EXPECT_EQ(closed.count(), 1) << "the wait ended";
    // A fourth request would be a deletion, as in the test before, but here no reply ever named a
    // group to delete.
    EXPECT_EQ(m_http.sent().size(), 3u) << "one groupAdd each and no deletion: no group was made";
    EXPECT_EQ(panel.failures().size(), 3u);
    ASSERT_EQ(Glimmet::AnsweredDialogCountForTesting(), 3) << "one notice per device";
    QStringList named;
    // The last line of each notice is the device name; the names are sorted so that the order of
    // the notices does not matter.
    for (const QString& text : Glimmet::AnsweredDialogTextsForTesting())
        named << text.section(QLatin1Char('\n'), -1);
    named.sort();
    EXPECT_EQ(named, QStringList({"Gate", "Hall", "Yard"}));
}

TEST_F(CAddGroupTest, CancelClosesWithoutARequest)
{
    CAddGroup panel(&m_mgr, nullptr);
    panel.initDeviceList();
    check(panel, {"Gate"});
    panel.findChild<Glimmet::CLocationViewWidget*>("m_pLocationViewWidget")->GetLineEdit()->setText("x");
    QSignalSpy closed(&panel, &CAddGroup::signalClosed);
    panel.findChild<QPushButton*>("m_pBtnCancel")->click();
    EXPECT_EQ(closed.count(), 1);
    // Cancel clears the search text just as OK does, so the next opening starts with the full
    // list.
    EXPECT_TRUE(panel.findChild<Glimmet::CLocationViewWidget*>("m_pLocationViewWidget")->GetLineEdit()->text().isEmpty());
    EXPECT_TRUE(m_http.sent().empty());
}

TEST(SortFilterModelTest, ModeOneHidesTheMatchingRowsAndAnEmptyPatternNone)
{
    QStandardItemModel model;
    for (const char* name : {"Gate", "Hall", "Garden"}) {
        auto* item = new QStandardItem(name);
        // The name is stored under role 712 as well, since the filter is told to read that role
        // and not the displayed text.
        item->setData(QString::fromLatin1(name), 712);
        model.appendRow(item);
    }
    Glimmet::CSortFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterRole(712);
    proxy.SetFilterMode(Glimmet::CSortFilterModel::kFilterHideMatches);
    // An empty pattern matches every row, so hiding the matches would leave nothing; the proxy has
    // to treat it as no filter.
    EXPECT_EQ(proxy.rowCount(), 3);
    // Gate and Garden match and are hidden, which leaves Hall.
    proxy.setFilterRegularExpression(QStringLiteral("^Ga"));
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("Hall"));
    // The pattern stays as it is; changing the mode alone must filter again and turn the one row
    // into the other two.
    proxy.SetFilterMode(Glimmet::CSortFilterModel::kFilterKeep);
    EXPECT_EQ(proxy.rowCount(), 2) << "mode 0 keeps the matches";
}
