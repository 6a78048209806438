// The local configuration page: loading, the leave flows, the notices, the
// named jumps, and what each option page sends to the service or stores.

#include "ui_CSysOptWidget.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/os/SerialPorts.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "src/Calvia/FW/logical/LocalSystemRecord.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/sysoptions/DiskInfoWidget.h"
#include "src/Calvia/FW/sysoptions/SysOptFileSettings.h"
#include "src/Calvia/FW/sysoptions/SysOptPicStoreSettings.h"
#include "src/Calvia/FW/sysoptions/SysOptSysInfo.h"
#include "tests/src/Calvia/FW/sysoptions/SysOptFixture.h"
#include "ui_DiskInfoWidget.h"

using namespace sysopttest;
using clientframework::CDiskInfoWidget;
using clientframework::CSysOptFileSettings;
using clientframework::CSysOptSysInfo;

namespace {

// Takes text rather than numbers, so a case can leave a field empty or go past the range. Nothing
// is checked here; that is left to the page's Validate().
void setInterval(Ui::CSysOptWidget& ui, const char* minutes, const char* seconds)
{
    ui.m_pLineEditTempSaveIntevalM->setText(minutes);
    ui.m_pLineEditTempSaveInteval->setText(seconds);
}

} // namespace

// Saves the General page twice and follows each value to where it ends up: the service's settings,
// the local record for the maximization type, the device connection times and the maximize
// manager. The second save shows which part of the notice depends on what was changed.
TEST_F(SysOptTest, GeneralEditsReachTheServiceAndTheNoticeSaysWhatFollows)
{
    EXPECT_EQ(widget().currentRow(), 0);
    EXPECT_TRUE(page(0).m_bLoaded);
    EXPECT_FALSE(page(1).m_bLoaded); // the others load on their first visit
    EXPECT_FALSE(page(0).IsModified());

    // Entries are picked by their stored value through findData, not by position, so the test does
    // not depend on the order of the list.
    ui().m_pCmbDataRemainTime->setCurrentIndex(ui().m_pCmbDataRemainTime->findData(4));
    ui().m_pEnableTempSaveCheckBox->setChecked(true);
    // 0 minutes and 1 second make 1, the lowest interval the page accepts, and the value expected
    // back from the service below.
    setInterval(ui(), "0", "1");
    ui().m_pCmbNetPerformance->setCurrentIndex(ui().m_pCmbNetPerformance->findData(1));
    ui().m_pCmbTempUnit->setCurrentIndex(ui().m_pCmbTempUnit->findData(1));
    ui().m_pCmbMaximization->setCurrentIndex(ui().m_pCmbMaximization->findData(1));
    EXPECT_TRUE(page(0).IsModified());
    ui().m_pGeneralSaveBtn->click();

    const protocol::SystemResponse stored = held();
    EXPECT_EQ(stored.uLogRetentionTime, 4);
    EXPECT_TRUE(stored.isEnableTempSave);
    EXPECT_EQ(stored.uTempDataSaveInterval, 1);
    EXPECT_EQ(stored.uNetworkPerfor, 1);
    EXPECT_EQ(stored.uTempUnit, 1);
    EXPECT_EQ(sys()->getApplicationMaximizationType(), 1);
    // The maximization type is checked in the local record as well as in sys(), because an
    // in-memory setter alone would satisfy the check above without anything having been stored.
    clientframework::LocalSystemRecord row;
    ASSERT_TRUE(clientframework::LocalSystemRecord::load(row));
    EXPECT_EQ(row.ApplicationMaximizationType, 1);
    // Network performance re-times the device connections at once.
    EXPECT_EQ(MIXEP_GetSettingsForTesting().connectTimeMs, 15000u);
    EXPECT_EQ(Glimmet::CWidgetMaximizeManager::Instance()->GetMaximizeMode(), 1);
    // There is no comma between the two literals, so the compiler joins them and this expects one
    // notice with both sentences, not two notices.
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSaved" "NewSystemSettingsWillTakeEffectAfterReboot"});
    EXPECT_EQ(logs.count(kSavedLog), 1u);

    // The unit in effect stays the one read at start: the page shows it
    // and counts as modified until the restart.
    page(0).Load();
    EXPECT_EQ(ui().m_pCmbTempUnit->currentData().toInt(), 0);
    EXPECT_TRUE(page(0).IsModified());

    // Load() has put the unit back to 0 on the page while 1 is stored. Picking 1 again matches the
    // stored value, so only the network performance differs in this save and the notice has no
    // restart sentence.
    ui().m_pCmbNetPerformance->setCurrentIndex(ui().m_pCmbNetPerformance->findData(2));
    ui().m_pCmbTempUnit->setCurrentIndex(ui().m_pCmbTempUnit->findData(1));
    // Without this the notice of the first save would still be in the list compared below.
    clearNotices();
    ui().m_pGeneralSaveBtn->click();
    EXPECT_EQ(MIXEP_GetSettingsForTesting().connectTimeMs, 30000u);
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSaved"});
    // The manager is a singleton and outlives the test, so mode 1 would carry over into later
    // tests.
    Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(0);
}

// Works on the two intervals of the General page: their limits, how the pyrometer fields act on
// each other, the disk space estimates, and the Default button before and after an invalid
// interval is corrected.
TEST_F(SysOptTest, GeneralRangesEstimatesAndDefaults)
{
    struct Case {
        const char* minutes;
        const char* seconds;
        bool valid;
    };
    // The interval is minutes * 60 + seconds and must lie in 1 to 3600: 0:0 gives 0 and fails,
    // 60:0 gives 3600 and passes, 60:1 gives 3601 and fails. Empty minutes count as 0, so the last
    // case gives 1 and passes.
    for (const Case& c : {Case{"0", "0", false}, Case{"60", "0", true}, Case{"60", "1", false}, Case{"", "1", true}}) {
        setInterval(ui(), c.minutes, c.seconds);
        EXPECT_EQ(page(0).Validate(), c.valid) << c.minutes << ":" << c.seconds;
        if (!c.valid) {
            EXPECT_EQ(Glimmet::CToolTip::GetText(), "From1To3600");
        }
    }
    // The loop ended on a valid interval of 1 second, so the failure below can only come from the
    // three pyrometer fields, which add up to 0 milliseconds.
    ui().m_pLineEditHighTempSaveIntevalMin->setText("0");
    ui().m_pLineEditHighTempSaveIntevalS->setText("0");
    ui().m_pLineEditHighTempSaveIntevalMS->setText("0");
    EXPECT_FALSE(page(0).Validate());
    EXPECT_EQ(Glimmet::CToolTip::GetText(), "From1To3600000");
    // A second in the pyrometer seconds fixes the milliseconds at 0.
    ui().m_pLineEditHighTempSaveIntevalS->setText("1");
    EXPECT_EQ(ui().m_pLineEditHighTempSaveIntevalMS->text(), "0");
    EXPECT_FALSE(ui().m_pLineEditHighTempSaveIntevalMS->isEnabled());
    // Going back to 0 seconds must not leave 0 milliseconds behind, since that total is out of
    // range. The field is enabled again and gets 5, the same value Default stores further down.
    ui().m_pLineEditHighTempSaveIntevalS->setText("0");
    EXPECT_EQ(ui().m_pLineEditHighTempSaveIntevalMS->text(), "5");
    EXPECT_TRUE(ui().m_pLineEditHighTempSaveIntevalMS->isEnabled());

    // The cast is not checked at run time; it relies on row 0 being the CSysOptSysInfo page.
    auto* info = static_cast<CSysOptSysInfo*>(&page(0));
    // The decimal separator depends on the machine's locale, so the expected texts are built with
    // QLocale instead of being written out with a point.
    const QLocale locale;
    const QString below = " <" + locale.toString(0.1, 'f', 1) + "MB DiskSpaceOshkYwBcxF";
    info->updateTempSpaceTip(60);
    EXPECT_EQ(ui().m_pTipsLabel->text(), "OneRuleOccupiesAboutRtvhkWCA " + locale.toString(0.4, 'f', 1) + "MB DiskSpaceOshkYwBcxF");
    // A longer interval needs less space: 60 seconds is shown as 0.4 MB, while 3600 seconds falls
    // under the smallest figure and is shown as "<" 0.1 MB.
    info->updateTempSpaceTip(3600);
    EXPECT_EQ(ui().m_pTipsLabel->text(), "OneRuleOccupiesAboutRtvhkWCA" + below);
    info->updatePyrometerSpaceTip(5);
    EXPECT_EQ(ui().m_pTipsLabelHigh->text(),
        "ThermometerIsUsedName " + locale.toString(3174.8, 'f', 1) + "MB DiskSpaceOshkYwBcxF");
    EXPECT_NEAR(CSysOptSysInfo::pyrometerSpaceEstimate(1000), 31.819, 0.001);
    EXPECT_NEAR(CSysOptSysInfo::tempSpaceEstimate(1), 10.7256, 0.0001);
    // An interval outside its range gives no estimate ("inf" before).
    info->updateTempSpaceTip(0);
    EXPECT_TRUE(ui().m_pTipsLabel->text().isEmpty());

    // Default is refused while an interval is out of range.
    sys()->setNetworkPerformance(2);
    // 2 and 3 both differ from the default of 0, so the checks can tell a refused Default, which
    // leaves 3, from one that went through.
    sys()->setLogRetentionTime(3);
    ASSERT_TRUE(sys()->save());
    page(0).Load();
    setInterval(ui(), "0", "0");
    // The confirmation is queued in advance, so a retention time that stays at 3 is due to the
    // invalid interval and not to a declined question.
    Glimmet::PushDialogResultForTesting(1);
    ui().m_pGeneralDefaultBtn->click();
    EXPECT_EQ(held().uLogRetentionTime, 3);
    // 2 minutes make 120 seconds, which is in range and also differs from the default of 60
    // checked below.
    setInterval(ui(), "2", "0");
    // Puts a known connect time in place, so the check after Default can show that it was not
    // touched.
    MIXEP_SetConnectTime(30000, 1);
    Glimmet::PushDialogResultForTesting(1);
    ui().m_pGeneralDefaultBtn->click();
    const protocol::SystemResponse stored = held();
    EXPECT_EQ(stored.uLogRetentionTime, 0);
    EXPECT_EQ(stored.uNetworkPerfor, 0);
    EXPECT_EQ(stored.uTempDataSaveInterval, 60);
    EXPECT_EQ(stored.uPyrometerTempSaveInterval, 5);
    // Default leaves the connect time alone and reports nothing.
    EXPECT_EQ(MIXEP_GetSettingsForTesting().connectTimeMs, 30000u);
    EXPECT_TRUE(noticeTexts().isEmpty());
    EXPECT_EQ(logs.count(kSavedLog), 0u);
}

// Goes through the ways to leave a page with edits: declined, confirmed with valid values,
// confirmed with invalid ones, and dropped without a question.
TEST_F(SysOptTest, LeavingAModifiedPage)
{
    const int stored = held().uLogRetentionTime;
    // Picks 4, or 3 if 4 was the value at the start of the test, so that the choice differs from
    // the starting value whatever the service holds.
    auto edit = [&] { ui().m_pCmbDataRemainTime->setCurrentIndex(ui().m_pCmbDataRemainTime->findData(stored == 4 ? 3 : 4)); };

    // Declined: the stored values come back.
    edit();
    // The answer has to be queued before select(), because the question is asked and answered
    // inside that call.
    Glimmet::PushDialogResultForTesting(0);
    select(1);
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{"SaveTheNewLocalConfiguration"});
    EXPECT_EQ(ui().m_pCmbDataRemainTime->currentData().toInt(), stored);
    EXPECT_EQ(widget().currentRow(), 1);
    EXPECT_EQ(ui().m_pStackedWidget->currentIndex(), 1);

    // Confirmed and valid: saved, notice and log before the new page shows.
    select(0);
    edit();
    // The callback runs while the question is open, which is the only moment to see that the stack
    // still shows the old page. The returned 1 confirms the dialog.
    Glimmet::PushDialogAnswerForTesting([&](QDialog&) {
        EXPECT_EQ(ui().m_pStackedWidget->currentIndex(), 0);
        return 1;
    });
    select(2);
    EXPECT_NE(held().uLogRetentionTime, stored);
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSaved"});
    EXPECT_EQ(logs.count(kSavedLog), 1u);

    // Confirmed and invalid: "SavingFailed", and the stored values again.
    select(0);
    clearNotices();
    // 0:0 serves twice: it is the edit that raises the question, and the value that makes the
    // confirmed save fail.
    setInterval(ui(), "0", "0");
    Glimmet::PushDialogResultForTesting(1);
    select(3);
    EXPECT_EQ(eventTexts(), QStringList{"SavingFailed"});
    // Compares the total in seconds, so it does not matter how a stored value is split over the
    // two fields; 60 may be shown as 1 and 0.
    EXPECT_EQ(ui().m_pLineEditTempSaveIntevalM->text().toInt() * 60 + ui().m_pLineEditTempSaveInteval->text().toInt(),
        held().uTempDataSaveInterval);

    // Another maintenance entry drops the edits without a question.
    select(0);
    // Clears the answers recorded so far, so the count of 0 below speaks for this step alone.
    Glimmet::ResetDialogAnswersForTesting();
    edit();
    widget().confirmSaveChanges(false);
    EXPECT_FALSE(page(0).IsModified());
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
}

// Checks which row a page name leads to, then that the option pages are disabled for a user
// without the right to them and enabled again for the administrator.
TEST_F(SysOptTest, NamedJumpsAndThePermissionAfterAUserSwitch)
{
    struct Case {
        const char* name;
        int row;
    };
    // Both spellings of picStore lead to row 3 and an unknown name falls back to row 0. picStore
    // comes again at the end so that page 3 is the open one for the check after the loop.
    for (const Case& c : {Case{"picStore", 3}, Case{"PicStore", 3}, Case{"commonUse", 0}, Case{"other", 0}, Case{"picStore", 3}}) {
        widget().jumpToPage(c.name);
        settle();
        EXPECT_EQ(widget().currentRow(), c.row) << c.name;
    }
    EXPECT_TRUE(page(3).m_bLoaded);
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);

    EXPECT_TRUE(ui().pageGeneral->isEnabled());
    // The user gets the single permission of code 11, which is not enough to edit any of the six
    // pages.
    createUser("viewer", useradmin::kOperatorPassword, 2, {useradmin::code(11)});
    ASSERT_TRUE(relogin("viewer", useradmin::kOperatorPassword));
    // Each switch is a relogin followed by updateFrame() and settle(); the enabled states are read
    // only after all three.
    clientframework::CSwitchUserMgr::Instance()->updateFrame("viewer");
    settle();
    for (QWidget* p : {ui().pageGeneral, ui().pagePreview, ui().pageFile, ui().pagePicSave, ui().pageAlarm, ui().pageRS485})
        EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
    // Only the page contents are disabled. The list stays usable, so the user can still look
    // through the settings.
    EXPECT_TRUE(ui().m_pListWidget->isEnabled());
    ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
    clientframework::CSwitchUserMgr::Instance()->updateFrame(acceptance::kAdminName);
    settle();
    EXPECT_TRUE(ui().pageRS485->isEnabled());
}

// Covers a stored value the combo box has no entry for: it shows as no selection, does not count
// as an edit, and survives a save of another field.
TEST_F(SysOptTest, ImageStoresLocallyAndKeepsValuesTheListsLack)
{
    // 2 is a value the list lacks, hence the index of -1 once the page is open.
    sys()->setPlayPerformance(2);
    ASSERT_TRUE(sys()->save());
    select(1);
    EXPECT_EQ(ui().m_pCmbPlayPerfor->currentIndex(), -1);
    EXPECT_FALSE(page(1).IsModified());
    ui().m_pCmbPictureType->setCurrentIndex(ui().m_pCmbPictureType->findData(1));
    ui().m_pPreviewSaveBtn->click();
    EXPECT_EQ(sys()->getSnapshotPicType(), 1);
    // The combo box still has no selection when the page is saved, so the old 2 has to be kept
    // rather than replaced by an empty choice.
    EXPECT_EQ(sys()->getPlayPerformance(), 2);
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSavedTheNewSettingsTakeEffectAfterReconnection"});

    Glimmet::PushDialogResultForTesting(1);
    ui().m_pPreviewDefaultBtn->click();
    EXPECT_EQ(sys()->getSnapshotPicType(), 0);
    // Default writes 6, which the list does have, so the combo box shows an entry again.
    EXPECT_EQ(sys()->getPlayPerformance(), 6);
    EXPECT_EQ(ui().m_pCmbPlayPerfor->currentText(), "Balanced");
}

// Saves file folders with enough space, with too little (declined, then confirmed), and with a
// folder that is not local, and checks what is stored and what the page shows each time.
TEST_F(SysOptTest, FilesTestTheSpaceAndRefuseSharedFolders)
{
    QTemporaryDir root;
    const QString fresh = root.path() + "/video";
    QDir().mkpath(fresh);
    // The provider captures this variable by reference, so the later assignment changes the free
    // space it reports without installing it anew. It starts at 2 GiB free of 4 GiB.
    std::uint64_t freeBytes = 2ull << 30;
    Dorvane::CSystemStatusMonitor::SetSpaceProviderForTesting(
        [&freeBytes](const std::string&, std::uint64_t& total, std::uint64_t& free) {
            total = 4ull << 30;
            free = freeBytes;
            return 0;
        });
    select(2);
    ui().m_pCmbVideoSavePath->setEditText(fresh);
    EXPECT_TRUE(page(2).IsModified());
    ui().m_FileSaveBtn->click();
    EXPECT_EQ(sys()->getVideoSavedPath(), fresh.toStdString());
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSavedNewSystemSettingsWillTakeEffectAfterReboot"});

    // Short of space on a local folder: asked, declined, reset.
    freeBytes = 1 << 20;
    clearNotices();
    const QString picture = root.path() + "/pictures";
    ui().m_pCmbVideoSavePath->setEditText(root.path());
    ui().m_pCmbPicSavePath->setEditText(picture);
    Glimmet::PushDialogResultForTesting(0);
    ui().m_FileSaveBtn->click();
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting().value(0),
        "InsufficientHDDSpaceForFiles NoEnoughSpaceInPictureFilesDirectory DoYouStillWantToSaveInTheCurrentPaths");
    // Declining brings back the last saved folder, not the text typed before the question.
    EXPECT_EQ(ui().m_pCmbVideoSavePath->currentText(), fresh);
    EXPECT_TRUE(noticeTexts().isEmpty());
    // The count is 2 although only the first attempt stored anything: the declined one is logged
    // too.
    EXPECT_EQ(logs.count(kSavedLog), 2u);

    // Confirmed: stored anyway.
    ui().m_pCmbPicSavePath->setEditText(picture);
    // The free space is still 1 MiB, so the same question comes up and only the answer differs.
    Glimmet::PushDialogResultForTesting(1);
    ui().m_FileSaveBtn->click();
    EXPECT_EQ(sys()->getPictureSavedPath(), picture.toStdString());

    // A folder that is no local absolute path is refused, the local one kept as typed.
    Glimmet::ResetDialogAnswersForTesting();
    ui().m_pCmbVideoSavePath->setEditText("relative/share");
    ui().m_pCmbDevTempDataSavePath->setEditText(root.path() + "/temp");
    Glimmet::PushDialogResultForTesting(1);
    ui().m_FileSaveBtn->click();
    // This is the one dialog shown, although space is still short: a folder that is not local
    // stops the save before the space question is asked.
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{"SharedFoldersAreNotSupported"});
    EXPECT_EQ(ui().m_pCmbVideoSavePath->currentText(), fresh);
    EXPECT_EQ(ui().m_pCmbDevTempDataSavePath->currentText(), root.path() + "/temp");
    // The refusal covers the whole save. The temporary folder is valid and stays on the page as
    // typed, but it is not stored either.
    EXPECT_NE(sys()->getDeviceHistoryTempSavedPath(), (root.path() + "/temp").toStdString());

    EXPECT_TRUE(CSysOptFileSettings::isLocalFolder(root.path()));
    EXPECT_FALSE(CSysOptFileSettings::isLocalFolder("\\\\server\\share\\"));
    // A path with a drive letter is not absolute by this platform's rules, so it is refused like
    // the network share above it.
    EXPECT_FALSE(CSysOptFileSettings::isLocalFolder("D:\\Video\\"));
}

// Checks the order and selection of the disk tiles and a save of the chosen disk, then what
// remains on the page when the service can no longer be reached.
TEST_F(SysOptTest, PictureStorageTilesSaveAndReportAnUnreachableService)
{
    select(3);
    auto& store = static_cast<clientframework::CSysOptPicStoreSettings&>(page(3));
    // The two roots of the service's settings, in name order.
    ASSERT_EQ(store.diskWidgets().size(), 2u);
    // The tiles are kept by name, so Archive comes before Data, and the grid fills its first row
    // in the same order.
    EXPECT_EQ(store.diskWidgets().begin()->first, "Archive");
    auto* grid = static_cast<QGridLayout*>(ui().scrollAreaWidgetContents->layout());
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), store.diskWidgets().at("Archive"));
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), store.diskWidgets().at("Data"));
    EXPECT_EQ(ui().m_scrollAreaDisk->height(), 260);
    EXPECT_FALSE(ui().m_plineWidget->isVisible());
    EXPECT_TRUE(store.diskWidgets().at(held().diskName)->isSelected());

    ui().m_ckboxEnablePicSave->setChecked(true);
    EXPECT_TRUE(ui().m_scrollAreaDisk->isVisible());
    QTest::mouseClick(store.diskWidgets().at("Archive"), Qt::LeftButton);
    EXPECT_EQ(ui().m_lblSelectDiskName->text(), "Archive");
    // Selecting one tile has to deselect the other, since a single disk name is stored.
    EXPECT_FALSE(store.diskWidgets().at("Data")->isSelected());
    EXPECT_TRUE(page(3).IsModified());
    ui().m_btnSavePicStore->click();
    EXPECT_TRUE(held().isEnableAlarmPicSave);
    EXPECT_EQ(held().diskName, "Archive");
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSaved"});

    // The service gone: the disks of the last read show and the load fails.
    service.stop();
    clearNotices();
    // The page was loaded by the first visit, so the flag is cleared by hand to make the next
    // visit ask the service again.
    store.m_bLoaded = false;
    // Row 3 is already current; leaving it first is what makes the next select() a new visit.
    select(4);
    select(3);
    EXPECT_EQ(eventTexts(), QStringList{"FailedToLoad%1"}.replaceInStrings("%1", "StorageK7JDX7LB"));
    EXPECT_EQ(store.diskWidgets().size(), 2u);
    // A failed load leaves the flag false, so a later visit tries again.
    EXPECT_FALSE(store.m_bLoaded);
}

// A save that fails must leave the service's value alone and keep the edit on the page, so that a
// second click sends it without any new input.
TEST_F(SysOptTest, SavingWithTheServiceStoppedFailsAndTheNextSaveSendsAgain)
{
    const protocol::SystemResponse before = held();
    ui().m_pCmbDataRemainTime->setCurrentIndex(ui().m_pCmbDataRemainTime->findData(before.uLogRetentionTime == 4 ? 3 : 4));
    const int wanted = ui().m_pCmbDataRemainTime->currentData().toInt();
    // The folder is read before the stop, so the service can be started again on the same data.
    const std::string folder = service.folder();
    service.stop();
    ui().m_pGeneralSaveBtn->click();
    ASSERT_EQ(eventTexts().size(), 1);
    EXPECT_TRUE(eventTexts().at(0).startsWith("SavingFailed"));
    // The text has to be longer than the bare "SavingFailed", meaning that a reason follows it.
    EXPECT_GT(eventTexts().at(0).size(), QString("SavingFailed").size());
    // The log entry is written for the failed attempt as well, so it does not prove that a save
    // succeeded.
    EXPECT_EQ(logs.count(kSavedLog), 1u);
    EXPECT_FALSE(noticeTexts().contains("TheSettingsAreSaved"));

    ASSERT_TRUE(service.start(folder));
    // The restarted service may listen on another port, so the client is pointed at it and logged
    // in again before it can read or save.
    acceptance::pointClientAt(service.httpPort());
    ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
    EXPECT_EQ(held().uLogRetentionTime, before.uLogRetentionTime);
    ui().m_pGeneralSaveBtn->click();
    EXPECT_EQ(held().uLogRetentionTime, wanted);
}

// Checks the alarm sound page, then how the RS485 page treats stored values that its lists lack,
// and which values its Default button resets.
TEST_F(SysOptTest, AlarmSoundAndRs485)
{
    select(4);
    EXPECT_EQ(ui().m_pCmbAlarmSound->currentText().toStdString(), sys()->getAlarmSoundSavedPath());
    EXPECT_EQ(ui().m_pCmbAlarmSound->GetFilter(), "AudioFiles(*.wav)");
    ui().m_pCmbAlarmSound->setEditText("/sounds/bell.wav");
    ui().m_AlarmFileSaveBtn->click();
    EXPECT_EQ(sys()->getAlarmSoundSavedPath(), "/sounds/bell.wav");
    EXPECT_EQ(noticeTexts(), QStringList{"TheSettingsAreSaved"});
    Glimmet::PushDialogResultForTesting(1);
    ui().m_AlarmFileDefaultBtn->click();
    // Only the end of the path is compared, because the folder in front of it depends on where the
    // program is installed.
    EXPECT_TRUE(QString::fromStdString(sys()->getAlarmSoundSavedPath()).endsWith("/Alarm.wav"));
    EXPECT_EQ(ui().m_pCmbAlarmSound->currentText().toStdString(), sys()->getAlarmSoundSavedPath());

    // Values the lists lack count as unchanged and go back as they are.
    sys()->setStopBits(1);
    ASSERT_TRUE(sys()->save());
    // Set after save(), so COM33 is in the client's copy only; the stop bits above have been
    // saved.
    sys()->setComPort("COM33");
    select(5);
    // The flag stays false even after a visit, which is what makes this page load again each time
    // it is selected.
    EXPECT_FALSE(page(5).m_bLoaded);
    EXPECT_EQ(ui().m_pCmbSerialPort->currentIndex(), -1);
    EXPECT_EQ(ui().m_pCmbStopBits->currentIndex(), -1);
    EXPECT_FALSE(page(5).IsModified());
    EXPECT_FALSE(ui().m_pCmbCrcResType->isVisible());
    sys()->setComPort("/dev/ttyUSB0");
    select(4);
    select(5); // loaded again on every visit
    EXPECT_EQ(ui().m_pCmbSerialPort->currentText(), "/dev/ttyUSB0");
    ui().m_pCmbBaudRate->setCurrentText("19200");
    ui().m_RS485SaveBtn->click();
    // Only the baud rate was edited. The stop bits have no selection on the page, yet the stored 1
    // goes back unchanged.
    EXPECT_EQ(held().stopBits, 1);
    EXPECT_EQ(held().baudRate, 19200);

    Glimmet::PushDialogResultForTesting(1);
    ui().m_RS485DefaultBtn->click();
    const protocol::SystemResponse stored = held();
    // Default resets the line parameters but keeps the port: 19200 goes back to 9600 and the stop
    // bits from 1 to 0, while /dev/ttyUSB0 stays.
    EXPECT_EQ(stored.comPort, "/dev/ttyUSB0");
    EXPECT_EQ(stored.baudRate, 9600);
    EXPECT_EQ(stored.stopBits, 0);
    EXPECT_EQ(stored.crcRepalyMode, 1);
    EXPECT_EQ(ui().m_pCmbSerialPort->currentText(), "/dev/ttyUSB0");
}

// Ties the picture storage page to the guide manager: a save with alarm pictures on closes guide 1
// and leaves guide 0 open.
TEST_F(SysOptTest, ASaveWithAlarmPicturesOnClosesTheirGuide)
{
    QWidget main;
    main.show();
    clientframework::CGuideManager::Instance()->init(&main);
    clientframework::CGuideManager::Instance()->showGuides();
    ASSERT_EQ(clientframework::CGuideManager::Instance()->activeGuides(), (QList<int>{0, 1}));
    select(3);
    ui().m_ckboxEnablePicSave->setChecked(true);
    ui().m_btnSavePicStore->click();
    EXPECT_EQ(clientframework::CGuideManager::Instance()->activeGuides(), (QList<int>{0}));
    // The manager is a singleton, so the remaining guide is closed here rather than left open for
    // later tests.
    clientframework::CGuideManager::Instance()->closeGuide(0);
    // The anchors follow the page each time it shows.
    widget().hide();
    widget().show();
    // The anchor is a global position, 115 pixels to the right of widget_8's left edge, so it has
    // to be worked out anew when the page shows.
    EXPECT_EQ(clientframework::CGuideManager::Instance()->getGuidePosition(1),
        ui().widget_8->mapToGlobal(QPoint(115, 0)));
}

// Checks how a disk tile turns its capacities into a bar value, then its caption, clicks and
// selection.
TEST(DiskInfoWidget, TheBarShowsTheUsedShare)
{
    struct Case {
        int total;
        int usable;
        int bar; // -1: 6000 / width
    };
    // The bar is the used share in thousandths: 500 total with 380 usable leaves 120 used, and 120
    // * 1000 / 500 is 240. For 1000 and 999 the result would be 1, so a minimum applies instead. A
    // total of 0, a negative usable size or one above the total gives 0.
    for (const Case& c : {Case{100, 40, 600}, Case{500, 380, 240}, Case{1000, 999, -1}, Case{100, 0, 1000},
             Case{100, 100, 0}, Case{0, 0, 0}, Case{100, -5, 0}, Case{100, 150, 0}}) {
        CDiskInfoWidget tile;
        // The tile needs a size and has to be shown before the slider's width means anything, and
        // the minimum bar depends on that width.
        tile.resize(258, 120);
        tile.show();
        tile.setTotalCapacity(c.total);
        tile.setUsableSize(c.usable);
        const int width = tile.uiForTesting()->m_slider->width();
        // 6000 / width thousandths come to about 6 pixels at any width: a slider 200 wide gives
        // 30, and 30 / 1000 * 200 is 6.
        EXPECT_EQ(tile.uiForTesting()->m_slider->value(), c.bar < 0 ? 6000 / width : c.bar) << c.total << "/" << c.usable;
    }
    CDiskInfoWidget tile;
    tile.setTotalCapacity(500);
    EXPECT_EQ(tile.uiForTesting()->m_lblTotalInfo->text(), "TotalCapacity:500GB");
    QSignalSpy clicks(&tile, &CDiskInfoWidget::signalClicked);
    tile.setDiskName("Archive");
    QTest::mouseClick(&tile, Qt::LeftButton);
    QTest::mouseClick(&tile, Qt::LeftButton);
    // The second click lands on a tile that is already selected and still sends the signal.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(tile.isSelected());
    tile.setSelected(false);
    EXPECT_TRUE(tile.styleSheet().contains("#2E3136"));
}

// Opens and saves all six pages without an edit while the store holds values the lists or ranges
// do not allow, and expects each of these to come through unchanged.
TEST_F(SysOptTest, StoredValuesOutsideTheListsLoadAndSavesWithoutEditsKeepThem)
{
    // Written into the service's store behind its back, as an older or
    // hand-edited store may hold them.
    ASSERT_TRUE(caddon::detail::CurrentService()->store()->Write("test options", [](Ostrel::CSQLite3Conn& db) {
        return db.Execute("UPDATE system_config SET temp_save_interval = 0, temp_unit = 5, com_port = 'COM33', "
                          "stop_bits = 1, disk_name = 'Gone' WHERE id = 1");
    }));
    // The write went past the client, so its copy of the settings is stale until it is reloaded.
    sys()->reload();
    const protocol::SystemResponse before = held();
    // Stops here if the update did not arrive; otherwise the comparisons at the end would prove
    // nothing.
    ASSERT_EQ(before.comPort, "COM33");
    ASSERT_EQ(before.diskName, "Gone");

    // The buttons stand in the order of the rows, because the loop uses the row as the index.
    QAbstractButton* saves[] = {ui().m_pGeneralSaveBtn, ui().m_pPreviewSaveBtn, ui().m_FileSaveBtn,
        ui().m_btnSavePicStore, ui().m_AlarmFileSaveBtn, ui().m_RS485SaveBtn};
    for (int row = 0; row < 6; ++row) {
        select(row);
        EXPECT_EQ(widget().currentRow(), row);
        EXPECT_FALSE(page(row).IsModified()) << row;
        saves[row]->click();
    }
    for (const QString& text : noticeTexts() + eventTexts())
        EXPECT_FALSE(text.startsWith("SavingFailed")) << text.toStdString();
    const protocol::SystemResponse after = held();
    // Typed into the page, 0 fails validation. It passes here because nothing was edited.
    EXPECT_EQ(after.uTempDataSaveInterval, 0);
    EXPECT_EQ(after.uTempUnit, 5);
    EXPECT_EQ(after.comPort, "COM33");
    EXPECT_EQ(after.stopBits, 1);
    EXPECT_EQ(after.diskName, "Gone");
    EXPECT_EQ(after.uLogRetentionTime, before.uLogRetentionTime);
}

// Checks how the machine's own serial ports are added to the fixed list, and that a stored port
// found only among them is selected on the first load.
TEST_F(SysOptTest, TheMachinesOtherPortsFollowTheAdaptersAndAStoredOneLoads)
{
    // Read off the GUI thread while the page is made; on the list before
    // the first load selects the stored port.
    os::SetMachineTtysForTesting(std::vector<os::SerialTty>{{"/dev/ttyS3", ""}, {"/dev/ttyUSB2", "ftdi_sio"},
        {"/dev/ttyACM0", "cdc_acm"}});
    sys()->setComPort("/dev/ttyACM0");
    ASSERT_TRUE(sys()->save());
    select(5);
    // Reset only after the page has been opened, since the page has to read the test ports first.
    os::SetMachineTtysForTesting(std::nullopt);
    QStringList items;
    for (int i = 0; i < ui().m_pCmbSerialPort->count(); ++i)
        items << ui().m_pCmbSerialPort->itemText(i);
    // 32 fixed entries plus two found ones. /dev/ttyUSB2 adds no entry at the end, so only ttyS3
    // and ttyACM0 follow, in the order they were reported.
    ASSERT_EQ(items.size(), 34);
    EXPECT_EQ(items.first(), "/dev/ttyUSB0");
    EXPECT_EQ(items.mid(32), (QStringList{"/dev/ttyS3", "/dev/ttyACM0"}));
    EXPECT_EQ(ui().m_pCmbSerialPort->currentText(), "/dev/ttyACM0");
    EXPECT_FALSE(page(5).IsModified());
    select(4);
    select(5); // the list is filled once
    EXPECT_EQ(ui().m_pCmbSerialPort->count(), 34);
}

// Shows that saved line settings take effect on the bus without a restart: the device answers at
// 9600, is lost at 19200, and answers again once 9600 is saved.
TEST_F(SysOptTest, TheRs485LineDecidesWhetherTheBusAnswers)
{
    const std::string d5 = addSerialDevice(1);
    ASSERT_FALSE(d5.empty());
    // The search the add dialog sends: the port and line of the options.
    auto search = [] {
        // The request is built from sys() on each call, so a search after a save uses the new line
        // settings.
        protocol::SearchComDeviceReq req;
        req.comPort = sys()->getComPort();
        req.baudRate = sys()->getBaudRate();
        req.byteSize = sys()->getByteSize();
        req.stopBits = sys()->getStopBits();
        req.parity = sys()->getParity();
        req.decoderType = sys()->getDecoderType();
        req.decoderAddr = 1;
        protocol::DeviceResultListData found;
        // The request itself has to succeed even when nothing answers; an empty list is a valid
        // result, not an error.
        EXPECT_TRUE(tirel::CSearchComDevice::request(found, req));
        return found.deviceResultList.size();
    };
    protocol::ComDeviceTempParam params;
    EXPECT_EQ(search(), 1u);
    EXPECT_TRUE(tirel::CComDeviceTempParam::request(params, d5));

    select(5);
    ui().m_pCmbBaudRate->setCurrentText("19200");
    ui().m_RS485SaveBtn->click();
    EXPECT_EQ(search(), 0u);
    EXPECT_FALSE(tirel::CComDeviceTempParam::request(params, d5));
    // Reads the error of the request just above, so no other request may come in between.
    EXPECT_EQ(acceptance::lastPair(), std::make_pair(17, 4501));

    ui().m_pCmbBaudRate->setCurrentText("9600");
    ui().m_RS485SaveBtn->click();
    EXPECT_EQ(search(), 1u);
    EXPECT_TRUE(tirel::CComDeviceTempParam::request(params, d5));
}

// Drives the option page through the maintenance module: it is made on the first jump, takes the
// page name along, and loses its edits when another entry is opened.
TEST_F(SysOptTest, TheMaintenanceModuleMakesThePageAndPassesNamedJumps)
{
    clientframework::CmaintainAndManagement module(nullptr);
    module.resize(1400, 900);
    module.show();
    settle();
    // The page does not exist until its entry is first opened, so callers have to expect a null
    // pointer before that.
    EXPECT_EQ(module.systemOptionPage(), nullptr);
    module.jumpToPage(2, "picStore");
    settle();
    CSystemOptionWidget* options = module.systemOptionPage();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->currentRow(), 3);
    EXPECT_EQ(module.sideMenu()->currentWidget(), options);

    // A named jump to the log entry selects nothing; another entry drops
    // the option page's edits without a question.
    module.jumpToPage(3, "anything");
    EXPECT_EQ(module.sideMenu()->currentWidget(), options);
    options->jumpToPage("commonUse");
    // toggle() changes the box whatever its stored state is, so the page is sure to be modified.
    options->ui()->m_pEnableTempSaveCheckBox->toggle();
    ASSERT_TRUE(options->page(0)->IsModified());
    module.jumpToPage(1, std::string());
    settle();
    EXPECT_FALSE(options->page(0)->IsModified());
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0);
    module.jumpToPage(2, "commonUse");
    EXPECT_EQ(module.sideMenu()->currentWidget(), options);
    // The option page is reused, not made again: the pointer taken earlier is still the current
    // widget.
    EXPECT_EQ(options->currentRow(), 0);
}
