// The main-view tree's double click against the service on the demo site
// with its pyrometer gateway: what it starts, and that it never renames.

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "platform/Caddon/Control.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/playwindow/LiveViewMenuMgr.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/mainview/page/PageFixture.h"

namespace mvpage {
namespace {

using orvo7731::ICamera;

// A double click with the mouse on a tree row, as the user makes it: a
// first click selects the row, the second comes as the double click.
void DoubleClickRow(QAbstractItemView& view, const QModelIndex& row)
{
    view.scrollTo(row);
    const QPoint at = view.visualRect(row).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &twice);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A double click in the tree starts the live view and never a rename, also
// when the start shows a message the user reads for a while. A pyrometer
// gateway's channel, which carries no video, shows its read-out in the tile
// with the menu of a device without video: stop, and its measuring
// parameters.
class TreeDoubleClickTest : public PageTest {
protected:
    TreeDoubleClickTest() { m_sites.push_back("D4"); }
};

TEST_F(TreeDoubleClickTest, StartsTheLiveViewAndNeverARename)
{
    ASSERT_TRUE(waitForCamera("D4", 1));
    ICamera* pyrometer = camera("D4", 1);
    ICamera* offline = camera("D2", 1);
    // D2 leaves the site one second on, and the service sees it.
    simsite::TimelineEvent gone;
    gone.atMs = simsite::Clock::nowMs() + 1000;
    gone.target = "D2";
    gone.kind = simsite::EventKind::Offline;
    simsite::Site::instance().scheduleForTesting(gone);
    caddon::control::setClockMs(gone.atMs + 1000);
    caddon::control::runSiteTick();
    ASSERT_TRUE(waitUntil([&] { return offline->GetDeviceUserID() == -1; }));
    QAbstractItemView* view = page().GetResourceView();
    struct Case {
        const char* what;
        ICamera* cam;
        int messages; // the dialogs the start shows
    };
    const Case cases[] = {
        { "a pyrometer", pyrometer, 0 },
        { "a camera of an offline device", offline, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller().StopAllLiveView();
        layout().SetCurrentPlayWindow(tile(0));
        Glimmet::ResetDialogAnswersForTesting();
        // The user reads a message longer than a double click lasts.
        Glimmet::PushDialogAnswerForTesting([](QDialog&) {
            QTest::qWait(2 * QApplication::doubleClickInterval());
            return int(QDialog::Accepted);
        });
        DoubleClickRow(*view, rowOf(c.cam));
        ASSERT_TRUE(waitUntil([&] { return Glimmet::AnsweredDialogCountForTesting() >= c.messages; }));
        // Long enough for a rename the clicks had asked for to begin.
        QTest::qWait(2 * QApplication::doubleClickInterval());
        EXPECT_EQ(view->viewport()->findChild<QLineEdit*>(), nullptr);
        EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), c.messages)
            << Glimmet::AnsweredDialogTextsForTesting().join(QStringLiteral(" | ")).toStdString();
    }

    // The pyrometer's tile: its read-out, and the menu of a device without video.
    controller().StopAllLiveView();
    layout().SetCurrentPlayWindow(tile(0));
    Glimmet::ResetDialogAnswersForTesting();
    DoubleClickRow(*view, rowOf(pyrometer));
    ASSERT_TRUE(waitUntil([&] { return tile(0)->IsWorking(); }));
    EXPECT_EQ(tile(0)->GetPreviewCamera(), pyrometer);
    EXPECT_TRUE(tile(0)->GetSingleReadOut()->isVisibleTo(tile(0)));
    EXPECT_FALSE(tile(0)->IsTempTableVisible());
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 0) << "no failure message";
    CLiveViewMenuMgr* menu = tile(0)->GetLiveViewMenuMgr();
    using A = CLiveViewMenuMgr;
    for (A::LiveViewActionType shown : { A::LIVE_ACTION_STOP_PREVIEW, A::LIVE_ACTION_TWO_COLOR_TEMP_CONFIG })
        EXPECT_TRUE(menu->GetAction(shown)->isVisible()) << shown;
    for (A::LiveViewActionType hidden : { A::LIVE_ACTION_SNAPSHOT, A::LIVE_ACTION_RECORD, A::LIVE_ACTION_PTZ,
             A::LIVE_ACTION_STREAM_TYPE, A::LIVE_ACTION_SOUND, A::LIVE_ACTION_EDIT_TEMP_RULES })
        EXPECT_FALSE(menu->GetAction(hidden)->isVisible()) << hidden;
}

} // namespace
} // namespace mvpage
