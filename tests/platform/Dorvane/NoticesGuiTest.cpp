/*
 * Tests what the user gets to see: permission notices, the notice at the bottom right, the dialog
 * for the last error, and two behaviours of the expanding tree view. Notices are followed either
 * at the information manager's signal or at the dialog that finally appears, and modal dialogs are
 * answered from a queue filled beforehand. The information manager and the dialog answers are
 * shared between the tests, so a test clears or closes what could disturb the next.
 */
#include <string>
#include <thread>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/orvo7731/IUserConfig.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

namespace {

class FixedUserConfig final : public orvo7731::IUserConfig {
public:
    explicit FixedUserConfig(bool allowed) : m_allowed(allowed) {}
    // Gives the same answer whatever permission is asked for, so a case depends on its allowed
    // value alone.
    bool hasPermission(const std::string&) override { return m_allowed; }

private:
    bool m_allowed;
};

// Display mode 1 shows the notice for a denial itself; mode 0 leaves it to
// the caller; a granted check shows nothing.
TEST(NoticesGuiTest, MissingPermissionNoticeByDisplayMode)
{
    struct Case {
        const char* name;
        bool allowed;
        Dorvane::ShowNoPrivilegeWay way;
        bool result;
        int notices;
    } cases[] = {
        {"denied, mode 1", false, Dorvane::kShowNoPrivilegeNotice, false, 1},
        {"denied, mode 0", false, Dorvane::kShowNoPrivilegeNone, false, 0},
        {"granted, mode 1", true, Dorvane::kShowNoPrivilegeNotice, true, 0},
    };
    QWidget owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the manager, which is given its address, so that it is destroyed after
        // it.
        FixedUserConfig config(c.allowed);
        Dorvane::CPermissionManager manager;
        manager.init(&config);
        // A new spy for each case starts its count at zero.
        QSignalSpy spy(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        EXPECT_EQ(manager.verityFunPermission(1, 2, &owner, c.way), c.result);
        // Fatal, because the lines below read the first recorded signal.
        ASSERT_EQ(spy.count(), c.notices);
        if (c.notices) {
            EXPECT_EQ(spy[0][0].toString(), QStringLiteral("TheUserHasNoPermission"));
            EXPECT_EQ(spy[0][1].value<QWidget*>(), &owner);
        }
    }
}

// A notice asked of the manager reaches the screen: at once from the GUI
// thread, after the queue from any other one.
TEST(NoticesGuiTest, ANoticeAskedOfTheManagerIsShownAtTheBottomRight)
{
    QWidget owner;
    owner.show();
    // No events are processed between this call and the checks, so the notice has to be up by the
    // time the call returns.
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        QStringLiteral("ThePasswordCannotBeEmpty"), &owner, false, false, false, false);
    Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::Current();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->GetText(), QStringLiteral("ThePasswordCannotBeEmpty"));
    EXPECT_EQ(notice->parentWidget(), &owner);

    std::thread worker([] {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(QStringLiteral("FromAWorker"));
    });
    // The GUI thread is blocked here. The worker's call must therefore only queue its notice and
    // return; if it waited for the GUI thread, the join would never end.
    worker.join();
    // Waiting this way keeps processing events, which is what delivers the queued notice.
    EXPECT_TRUE(QTest::qWaitFor([] {
        Glimmet::CInformationDlg* current = Glimmet::CInformationDlg::Current();
        return current && current->isVisible() && current->GetText() == QStringLiteral("FromAWorker");
    }));
    // Leaves no notice open for the tests that follow.
    Glimmet::CInformationDlg::Current()->close();
}

TEST(NoticesGuiTest, LastErrorDisplayShowsHeadingAndTexts)
{
    // The count, titles and texts below cover every answered dialog since this reset.
    Glimmet::ResetDialogAnswersForTesting();
    // The error texts read next take no arguments and depend on this pair; the lookup by 1 and 452
    // must give the same text.
    Base::Error::SetLastError(1, 452);
    const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfo();
    EXPECT_EQ(Dorvane::CErrorInfoMgr::Instance().GetErrorCode(), Base::Error::ErrorCode(1, 452));
    EXPECT_EQ(error, Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(1, 452));
    EXPECT_EQ(Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLine(), error);

    // Queued before the dialog is opened, one answer for each call, so that nobody has to press a
    // button.
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(error, QString(), QStringLiteral("LoginFailed"));
    Glimmet::PushDialogResultForTesting(QDialog::Accepted);
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(error, QStringLiteral("second"), QStringLiteral("H"));
    ASSERT_EQ(Glimmet::AnsweredDialogCountForTesting(), 2);
    EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList({"LoginFailed", "H"}));
    // An empty second text adds nothing, not even a line break; a filled one follows on its own
    // line.
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList({error, error + "\nsecond"}));
}

TEST(NoticesGuiTest, ExpandTreeViewOpensEveryBranch)
{
    QStandardItemModel model;
    auto* top = new QStandardItem("group");
    top->appendRow(new QStandardItem("camera"));
    model.appendRow(top);
    // The first branch is in the model before the view gets it, so setting the model alone has to
    // open it.
    Dorvane::CExpandTreeView view;
    view.setModel(&model);
    EXPECT_TRUE(view.isExpanded(model.index(0, 0)));

    // This branch is put together before it joins the model, so a single insertion brings three
    // levels and the view has to open the inner one as well.
    auto* later = new QStandardItem("later");
    auto* child = new QStandardItem("child");
    child->appendRow(new QStandardItem("grandchild"));
    later->appendRow(child);
    model.appendRow(later);
    EXPECT_TRUE(view.isExpanded(later->index()));
    EXPECT_TRUE(view.isExpanded(child->index()));
}

TEST(NoticesGuiTest, AClosedDefaultContextMenuTakesTheEventFromTheParent)
{
    // The parent counts the context-menu events that reach it.
    struct Parent final : QWidget {
        // Accepting the event keeps it from travelling further up.
        void contextMenuEvent(QContextMenuEvent* event) override
        {
            ++reached;
            event->accept();
        }
        int reached = 0;
    } parent;
    auto* view = new Dorvane::CExpandTreeView(&parent);
    EXPECT_FALSE(view->IsDefaultContextMenuClosed());
    // The final false shows that the switch can be turned back.
    for (bool closed : {false, true, false}) {
        view->CloseDefaultContextMenu(closed);
        EXPECT_EQ(view->IsDefaultContextMenuClosed(), closed);
        const int before = parent.reached;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2));
        // Sent to the viewport, where the mouse events of a scroll area arrive. Qt offers an event
        // nobody accepts to the parent widget next, so the counter grows by 1 with the default
        // menu open and by 0 when it is closed.
        QApplication::sendEvent(view->viewport(), &event);
        EXPECT_EQ(parent.reached - before, closed ? 0 : 1) << closed;
    }
}

} // namespace
