// The alarm pictures panel over the real-time alarm model, fed with the
// service's pushes as the notification centre hands them over: which page
// and state it shows for an alarm's pictures and codes, in the real-time tab
// (top-right pane kept free) and in the pop-up, the panes it lays out, the
// change when the last picture code arrives, enlarging a picture, and the
// storage hint's button.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPicWidget.h"
#include "platform/Glimmet/Label.h"
#include "src/Calvia/FW/alarms/PictureWnd.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"

using namespace clientframework;
using State = AlarmPicWidget::InfoState;

namespace {

// What one "alarmImage" push says about a picture. The code is a module and a number joined by a
// dash, as in "17-4514", and "0-0" stands for success.
struct Picture {
    std::string guid; // the picture's own GUID
    std::string url;
    std::string code;
};

// Adds an alarm to the model without going through JSON. show() looks the alarm up straight after
// the pushes, without turning the event loop, so it relies on the row being there when onNotify
// returns.
void pushAlarm(CAlarmModel& model, const std::string& guid, const std::vector<std::string>& images)
{
    auto body = std::make_shared<protocol::AlarmMessageNotifyData>();
    body->alarmContent.guid = guid;
    body->alarmContent.eventType = 1;
    body->alarmContent.objectGuid = "camera";
    body->alarmContent.imageGuidList = images;
    model.onNotify({"alarmMessage", body});
}

// The alarm GUID ties the picture to its row. The picture's own GUID comes without the prefix that
// the alarm's image list carries: "p1" here belongs to "2-p1" there.
void pushPicture(CAlarmModel& model, const std::string& alarmGuid, const Picture& picture)
{
    auto body = std::make_shared<protocol::AlarmImageNotifyData>();
    body->imageInfo.guid = picture.guid;
    body->imageInfo.alarmGuid = alarmGuid;
    body->imageInfo.url = picture.url;
    body->imageInfo.code = picture.code;
    model.onNotify({"alarmImage", body});
}

// Takes the expected text from the same error table instead of spelling it out, so the test does
// not depend on its wording.
QString errorText(int module, int code)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

class AlarmPicWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel has to know the model before an alarm is shown, because later picture pushes
        // change the page through it.
        panel.bindAlarmModel(&model);
        panel.resize(652, 485);
    }
    void TearDown() override
    {
        // Fetches the panes started (no service here) end before the panel.
        QThreadPool::globalInstance()->waitForDone();
        // Lets what the finished fetches posted to this thread be handled while the panel still
        // exists.
        QCoreApplication::processEvents();
    }

    // The alarm with its pictures pushed, shown in the tab or the pop-up.
    void show(const std::string& guid, const std::vector<std::string>& images, const std::vector<Picture>& pictures,
        bool tab)
    {
        pushAlarm(model, guid, images);
        for (const Picture& p : pictures)
            pushPicture(model, guid, p);
        showShown(guid, tab);
    }
    // Shows an alarm that is already in the model, so a test can switch between the tab and the
    // pop-up without pushing it twice.
    void showShown(const std::string& guid, bool tab)
    {
        const QModelIndex index = model.findAlarmIndex(QString::fromStdString(guid));
        if (tab)
            panel.setAlarmIndex(index, true);
        else
            panel.setPopupAlarmIndex(index);
    }
    // Asks isHidden() and not isVisible(): the panel itself is never shown in these tests, and a
    // child of a window that is not shown is never visible.
    std::vector<bool> panesShown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(!panel.pictureWndForTesting(i)->isHidden());
        return shown;
    }

    // Declared before the panel, so the panel that is bound to it is destroyed first.
    CAlarmModel model;
    AlarmPicWidget panel;
};

TEST_F(AlarmPicWidgetTest, TheInformationPageTellsWhyThereIsNoPicture)
{
    // Two codes lead to a storage hint, 15-2904 to StorageHint0 and 15-2908 to StorageHint1. The
    // codes 15-2900 and 17-4514 are plain failures.
    const Picture saveOff1{"p1", "", "15-2904"}, saveOff2{"p2", "", "15-2904"};
    const Picture folder1{"p1", "", "15-2908"}, folder2{"p2", "", "15-2908"};
    const Picture gone{"p1", "", "15-2900"}, deviceGone{"p2", "", "17-4514"};
    struct Case {
        const char* name;
        std::vector<std::string> images;
        std::vector<Picture> pictures;
        bool tab;
        bool picturesPage;
        State state;
        QString tip;
        bool link;
    };
    // The information page appears only when each image of the alarm has reported a failure. In
    // "the first storage code decides", 15-2900 is passed over and 15-2908 picks the hint; without
    // any storage code the last one, 17-4514, gives the text.
    const Case cases[] = {
        {"no picture at all", {}, {}, false, false, State::NoPicture, "NoPicture", false},
        {"no picture in the tab", {}, {}, true, false, State::NoPicture, "NoPicture", false},
        {"saving off, pop-up", {"2-p1", "2-p2"}, {saveOff1, saveOff2}, false, false, State::StorageHint0,
            "PleaseSetThePictureStorageFirst", true},
        // The free pane is no picture: the tab tells the same as the pop-up.
        {"saving off, tab", {"2-p1", "2-p2"}, {saveOff1, saveOff2}, true, false, State::StorageHint0,
            "PleaseSetThePictureStorageFirst", true},
        {"folder not writable", {"2-p1", "2-p2"}, {folder1, folder2}, true, false, State::StorageHint1,
            "SetupStoragePlanFirst", true},
        {"the first storage code decides", {"2-p1", "2-p2"}, {gone, folder2}, false, false, State::StorageHint1,
            "SetupStoragePlanFirst", true},
        {"other failures: the last code's text", {"2-p1", "2-p2"}, {gone, deviceGone}, false, false, State::Failed,
            "FailedToGetThePicture" + errorText(17, 4514), false},
        {"one picture still to come", {"2-p1", "2-p2"}, {saveOff1}, false, true, State::NoPicture, "", false},
        {"one picture stored", {"2-p1", "2-p2"}, {{"p1", "", "0-0"}, saveOff2}, false, true, State::NoPicture, "",
            false},
        {"image ids not GUIDs: no check", {"0-p1", "0-p2"}, {saveOff1, saveOff2}, false, true, State::NoPicture, "",
            false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an alarm GUID of its own, since the rows of earlier cases stay in the
        // model.
        show("alarm" + std::to_string(++n), c.images, c.pictures, c.tab);
        EXPECT_EQ(panel.isShowingPicturesForTesting(), c.picturesPage);
        // The state, tip and link belong to the information page, so for the pictures page their
        // values in the table are only fillers.
        if (c.picturesPage)
            continue;
        EXPECT_EQ(panel.infoStateForTesting(), c.state);
        EXPECT_EQ(panel.tipTextForTesting(), c.tip);
        EXPECT_EQ(panel.linkVisibleForTesting(), c.link);
    }
}

TEST_F(AlarmPicWidgetTest, TheLastFailedCodeTurnsTheWaitingPanesIntoTheHint)
{
    // Both passes use the same model and panel, so each has its own alarm GUID; otherwise the
    // second would find the codes of the first.
    for (const bool tab : {false, true}) {
        SCOPED_TRACE(tab ? "tab" : "pop-up");
        const std::string guid = tab ? "tab-alarm" : "popup-alarm";
        show(guid, {"2-p1", "2-p2"}, {}, tab);
        // No code has arrived yet, so nothing is known to have failed and the panel goes on
        // waiting.
        ASSERT_TRUE(panel.isShowingPicturesForTesting()) << "both panes wait for their pictures";
        pushPicture(model, guid, {"p1", "", "15-2904"});
        EXPECT_TRUE(panel.isShowingPicturesForTesting());
        // A picture of another alarm changes nothing.
        pushAlarm(model, "other", {"2-q"});
        pushPicture(model, "other", {"q", "", "15-2904"});
        EXPECT_TRUE(panel.isShowingPicturesForTesting());
        // This is the second code for two images. Only now have all of them failed, and the panel
        // changes by itself, without the alarm being set again.
        pushPicture(model, guid, {"p2", "", "15-2904"});
        EXPECT_FALSE(panel.isShowingPicturesForTesting());
        EXPECT_EQ(panel.infoStateForTesting(), State::StorageHint0);
    }
}

TEST_F(AlarmPicWidgetTest, TheTabKeepsTheTopRightPaneFreeAndThePopupUsesThemInOrder)
{
    const std::vector<std::string> images = {"2-p1", "2-p2", "2-p3"};
    const std::vector<Picture> stored = {{"p1", "", "0-0"}, {"p2", "", "0-0"}, {"p3", "", "0-0"}};
    show("three", images, stored, true);
    ASSERT_TRUE(panel.isShowingPicturesForTesting());
    // The free pane counts as shown in the layout: three pictures and one free place make 4,
    // although pane 1 itself is hidden.
    EXPECT_EQ(panel.shownCountForTesting(), 4);
    EXPECT_EQ(panesShown(), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(panel.pictureWndForTesting(0)->guidForTesting(), "2-p1");
    EXPECT_EQ(panel.pictureWndForTesting(1)->guidForTesting(), "");
    // The second picture skips the free pane 1 and goes to pane 2, which moves the third to pane
    // 3.
    EXPECT_EQ(panel.pictureWndForTesting(2)->guidForTesting(), "2-p2");
    EXPECT_EQ(panel.pictureWndForTesting(3)->guidForTesting(), "2-p3");

    showShown("three", false);
    EXPECT_EQ(panel.shownCountForTesting(), 3);
    EXPECT_EQ(panesShown(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(panel.pictureWndForTesting(1)->guidForTesting(), "2-p2");
    // Pane 3 held "2-p3" in the tab. It has to be emptied on the change, or it would keep a
    // picture it no longer shows.
    EXPECT_EQ(panel.pictureWndForTesting(3)->guidForTesting(), "");

    // An invalid index is a legal argument and means that no alarm is selected.
    panel.setPopupAlarmIndex(QModelIndex());
    EXPECT_FALSE(panel.isShowingPicturesForTesting());
    EXPECT_EQ(panel.tipTextForTesting(), QStringLiteral("NoPicture"));
}

TEST_F(AlarmPicWidgetTest, TheLogResultsShowAtMostFourAddresses)
{
    // Six addresses joined with "##", of which the first four get a pane. The address "0-0" is a
    // success code and starts no fetch.
    panel.showPictureUrls(QStringLiteral("0-0##0-0##0-0##0-0##0-0##0-0"));
    ASSERT_TRUE(panel.isShowingPicturesForTesting());
    EXPECT_EQ(panel.shownCountForTesting(), 4);
    EXPECT_EQ(panesShown(), (std::vector<bool>{true, true, true, true}));
    panel.showPictureUrls(QString());
    EXPECT_FALSE(panel.isShowingPicturesForTesting());
    // Going from four addresses to two has to hide the panes that are no longer used.
    panel.showPictureUrls(QStringLiteral("0-0##0-0"));
    EXPECT_EQ(panesShown(), (std::vector<bool>{true, true, false, false}));
    panel.clearPictures();
    EXPECT_EQ(panel.infoStateForTesting(), State::NoPicture);
}

TEST_F(AlarmPicWidgetTest, ADoubleClickEnlargesAPictureAndASecondRestoresTheGrid)
{
    QSignalSpy clicks(&panel, &AlarmPicWidget::signalPicWndDClicked);
    panel.showPictureUrls(QStringLiteral("0-0##0-0##0-0"));
    // Emits the pane's own signal instead of sending mouse events, so only the panel's answer to
    // it is tested.
    emit panel.pictureWndForTesting(1)->signalPicDoubleClicked();
    EXPECT_TRUE(panel.isEnlargedForTesting());
    // While enlarged, the chosen pane is the only one left; the second double click brings back
    // the three panes in use but not the unused fourth.
    EXPECT_EQ(panesShown(), (std::vector<bool>{false, true, false, false}));
    emit panel.pictureWndForTesting(1)->signalPicDoubleClicked();
    EXPECT_FALSE(panel.isEnlargedForTesting());
    EXPECT_EQ(panesShown(), (std::vector<bool>{true, true, true, false}));

    panel.showPictureUrls(QStringLiteral("0-0"));
    emit panel.pictureWndForTesting(0)->signalPicDoubleClicked();
    EXPECT_FALSE(panel.isEnlargedForTesting()) << "a single picture stays as it is";
    // The panel passes on each of the three double clicks, also the last one, which enlarged
    // nothing.
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(AlarmPicWidgetTest, APaneThatFindsNoStoredPictureMakesThePanelLookAtTheCodes)
{
    // The code is a storage failure, but the "0-" in front of the image id keeps the panel from
    // checking it, so the pane is shown all the same.
    show("check", {"0-p1"}, {{"p1", "", "15-2904"}}, false);
    ASSERT_TRUE(panel.isShowingPicturesForTesting()) << "the image id disables the check";
    emit panel.pictureWndForTesting(0)->signalPicError(15, 2900);
    EXPECT_TRUE(panel.isShowingPicturesForTesting()) << "other errors are the pane's";
    // This error makes the panel read the alarm's codes after all. It finds 15-2904 there and
    // shows the matching hint, so the hint comes from the stored code and not from the 2906 in the
    // signal.
    emit panel.pictureWndForTesting(0)->signalPicError(15, 2906);
    EXPECT_EQ(panel.infoStateForTesting(), State::StorageHint0);
}

TEST_F(AlarmPicWidgetTest, HostilePushesLeaveTheListAndThePanelSane)
{
    // A picture for an alarm the list does not hold.
    pushPicture(model, "nobody", {"p", "0001-x", "0-0"});
    // The picture is dropped and does not create a row for the alarm it names.
    EXPECT_EQ(model.rowCount(), 0);

    // A thousand picture GUIDs, each announced: four panes at most.
    std::vector<std::string> many;
    std::vector<Picture> announced;
    // Each image has a successful code, so no failure can lead to the information page and only
    // the limit on panes is tested.
    for (int i = 0; i < 1000; ++i) {
        many.push_back("2-p" + std::to_string(i));
        announced.push_back({"p" + std::to_string(i), "", "0-0"});
    }
    show("many", many, announced, false);
    ASSERT_TRUE(panel.isShowingPicturesForTesting());
    EXPECT_EQ(panel.shownCountForTesting(), 4);
    EXPECT_EQ(panesShown(), (std::vector<bool>{true, true, true, true}));

    // Odd addresses of one picture: "0-0", a 19-character code whose module
    // does not fit a number, a 500-character address.
    struct Case {
        const char* name;
        std::string url;
        bool fetched;
    };
    const Case cases[] = {
        {"success code", "0-0", false},
        {"19-character code", "99999999999-1234567", false},
        {"500-character address", std::string(500, 'a'), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string guid = "odd" + std::to_string(++n);
        // The GUID serves for the alarm and for its only picture, so each case has a row of its
        // own and fills pane 0.
        show(guid, {"2-" + guid}, {{guid, c.url, "0-0"}}, false);
        ASSERT_TRUE(panel.isShowingPicturesForTesting());
        PictureWnd* pane = panel.pictureWndForTesting(0);
        // The pane keeps the address exactly as it was pushed, neither shortened nor rewritten.
        EXPECT_EQ(pane->urlForTesting(), c.url);
        // The fetch runs on the thread pool and its result reaches the label through the event
        // loop. Without waiting for both, the text read below could still be the one from before
        // the result.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString text = pane->labelForTesting()->text();
        // No service answers here, so a fetch that was started ends in the failure text. Its
        // absence shows that the two code-like addresses were not taken as pictures to fetch.
        if (c.fetched)
            EXPECT_TRUE(text.startsWith(QStringLiteral("FailedToGetThePicture"))) << text.toStdString();
        else
            EXPECT_FALSE(text.startsWith(QStringLiteral("FailedToGetThePicture"))) << text.toStdString();
    }
}

// A drag frame that records the frames it is asked to open.
class RecordingFrame final : public QObject {
public:
    // Notes the name of each frame to be opened and reports every custom event as handled,
    // whatever its type. Other events go to QObject as usual.
    bool event(QEvent* e) override
    {
        if (auto* custom = dynamic_cast<CCustomEvent*>(e)) {
            if (custom->type() == CCustomEvent::kTypeOpenFrame)
                opened << custom->GetPairData(CCustomEvent::kKeyName).toString();
            return true;
        }
        return QObject::event(e);
    }
    // The frame names in the order in which the requests came.
    QStringList opened;
};

TEST(AlarmPicWidgetLink, TheHintsButtonOpensThePictureStorageSettings)
{
    initShellResources();
    CComponentManager::Instance()->init();
    CViewStoregeManager::Instance()->init();
    RecordingFrame frame;
    QWidget window;
    // Requests to open a frame now go to the recording object, so the test can see the name that
    // was asked for.
    CClientRestoreManager::Instance()->registerFrame(&frame, &window, 0);
    {
        // The inner block ends the life of the panel and the model before the frame is
        // unregistered and the managers are shut down below.
        CAlarmModel model;
        AlarmPicWidget panel;
        panel.bindAlarmModel(&model);
        pushAlarm(model, "a", {"2-p1"});
        pushPicture(model, "a", {"p1", "", "15-2904"});
        panel.setPopupAlarmIndex(model.findAlarmIndex(QStringLiteral("a")));
        // The one picture failed with 15-2904, so the storage hint is up and offers its button.
        ASSERT_TRUE(panel.linkVisibleForTesting());
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("btnLink"));
        ASSERT_NE(button, nullptr);
        // Its whole text shows, also where it needs more than the 120 pixels
        // of the form.
        panel.resize(652, 485);
        // The layout gives the button its real width only once the panel is shown; before that the
        // width checks below would say nothing about the text.
        panel.show();
        EXPECT_GE(button->width(), 120);
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
        button->click();
    }
    // One click asks for exactly one frame, the maintenance module.
    EXPECT_EQ(frame.opened, QStringList{QStringLiteral("MaintanceAndManagement")});
    auto* module = dynamic_cast<CmaintainAndManagement*>(
        CViewStoregeManager::Instance()->getAppWidget(QStringLiteral("MaintanceAndManagement"), false));
    ASSERT_NE(module, nullptr);
    // The click also has to choose the page inside the module: the third entry of the side menu,
    // and on it the picture storage row.
    EXPECT_EQ(module->sideMenu()->currentWidget(), module->sideMenu()->widgetAt(2));
    ASSERT_NE(module->systemOptionPage(), nullptr);
    EXPECT_EQ(module->systemOptionPage()->currentRow(), CSystemOptionWidget::kPictureStorage) << "sub-page picStore";
    // The frame and the window are locals of this test while the manager lives on, so they are
    // taken out before they are destroyed.
    CClientRestoreManager::Instance()->unregisterFrame(&frame);
    CViewStoregeManager::Instance()->unInit();
}

} // namespace
