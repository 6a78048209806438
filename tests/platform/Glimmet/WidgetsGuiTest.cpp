/*
 * Drives the toolkit's waits, input fields, dialogs, tips, notices, splash screen, layout and tree
 * models through a live Qt application and checks what a caller or user would observe. The tests
 * show widgets, send key and focus events and spin the event loop, so they need a QApplication and
 * must run on its thread. Skin type, tip windows, current notice and clipboard are reached through
 * static calls, so what one step leaves there is seen by the next. The wait tests hand a task to
 * another thread and look at result, dialog and shade around the call. The model tests build small
 * item trees and read them back through a view or a proxy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/FancyPasswordLineEdit.h"
#include "platform/Glimmet/HBoxLayout.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Glimmet/SecondarySortFilterModel.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/Glimmet/SplashScreen.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/ToolTipNormal.h"
#include "platform/Glimmet/Wait.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Glimmet/WidgetItem.h"

namespace {

// A plain sleep would meet the elapsed-time check but not the other two: the timer and the
// deferred delete both need an event loop that runs during the wait.
TEST(QWait, ProcessesEventsWhileWaiting)
{
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    // QPointer turns null when its object is destroyed, so the later check proves the deletion
    // without touching freed memory.
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    QElapsedTimer clock;
    clock.start();
    // The 10 ms timer has 40 ms to spare inside this wait, enough for a loaded machine.
    Glimmet::qWait(50);
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(doomed.isNull()) << "deferred deletes run during the wait";
    clock.restart();
    // A negative time must come back promptly rather than wait without end. The clock was
    // restarted, so the 50 ms spent above do not count against the bound.
    Glimmet::qWait(-5);
    EXPECT_LT(clock.elapsed(), 50);
}

TEST(Skin, TypeDefaultsToBlackRedAndColoursDifferBySkin)
{
    // Read before this test sets a skin, so it holds only while nothing earlier in the process has
    // chosen another one.
    EXPECT_EQ(Glimmet::getSkinType(), QStringLiteral("BlackRedSkin"));
    Glimmet::initSkinType(QStringLiteral("WhiteSkin"));
    EXPECT_EQ(Glimmet::getSkinType(), QStringLiteral("WhiteSkin"));
    // An unset name falls back to the default, which also leaves the shared skin type as the test
    // found it.
    Glimmet::initSkinType(QString());
    EXPECT_EQ(Glimmet::getSkinType(), QStringLiteral("BlackRedSkin"));

    using Getter = QString (Glimmet::CColorManager::*)(const QString&) const;
    // The getters share one signature, so pointers to them let a single loop put each through the
    // same checks. Another getter of that kind only needs a line here.
    const Getter getters[] = {&Glimmet::CColorManager::getHomePanelBtnBgColor,
        &Glimmet::CColorManager::getHomeTabNorTxtColor, &Glimmet::CColorManager::getHomeTabHovTxtColor,
        &Glimmet::CColorManager::getHomeTabSelBorderColor, &Glimmet::CColorManager::getModelOnlineColor,
        &Glimmet::CColorManager::getModelOfflineColor};
    Glimmet::CColorManager* colours = Glimmet::CColorManager::Instance();
    for (Getter get : getters) {
        const QString dark = (colours->*get)(QStringLiteral("BlackRedSkin"));
        const QString light = (colours->*get)(QStringLiteral("WhiteSkin"));
        EXPECT_TRUE(QColor::isValidColor(dark)) << dark.toStdString();
        EXPECT_TRUE(QColor::isValidColor(light)) << light.toStdString();
        EXPECT_NE(dark, light);
    }
    // Online and offline rows must be told apart in both skins.
    for (const QString& skin : {QStringLiteral("BlackRedSkin"), QStringLiteral("WhiteSkin")})
        EXPECT_NE(colours->getModelOnlineColor(skin), colours->getModelOfflineColor(skin));
}

TEST(PasswordLineEdit, NeverHandsThePasswordToTheClipboard)
{
    Glimmet::CPasswordLineEdit edit;
    // QLineEdit itself refuses to copy unless the echo mode is Normal. Switching to Normal takes
    // that protection away, so the checks below depend on what the subclass does.
    edit.setEchoMode(QLineEdit::Normal); // even when a caller shows it
    edit.show();
    // A marker text: had copy or cut gone through, the clipboard would hold "Secret123" instead of
    // "before".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    edit.setText(QStringLiteral("Secret123"));
    // Copy and cut act on the selection; without one the key presses would do nothing and prove
    // nothing.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // Cut has two effects, filling the clipboard and deleting the selection. This line covers the
    // second one.
    EXPECT_EQ(edit.text(), QStringLiteral("Secret123"));
    // A fresh object is needed to see the default, since the echo mode of the one above was
    // changed.
    EXPECT_EQ(Glimmet::CPasswordLineEdit().echoMode(), QLineEdit::Password);
}

TEST(FancyPasswordLineEdit, ReportsFocusAndMakesRoomForTheLeftButton)
{
    QWidget host;
    // The host owns the field through the parent link, so it must not be deleted here.
    auto* edit = new Glimmet::CFancyPasswordLineEdit(&host);
    host.show();
    int in = 0;
    int out = 0;
    QObject::connect(edit, &Glimmet::CFancyPasswordLineEdit::SignalFocusIn, [&] { ++in; });
    QObject::connect(edit, &Glimmet::CFancyPasswordLineEdit::SignalFocusOut, [&] { ++out; });
    // The focus events are sent straight to the field. The counts then do not depend on whether
    // the window system activates the test window.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focusIn);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focusOut);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);

    // isVisible() is true only when all ancestors are shown too. With the host on screen, the
    // answer here and below reflects the button's own state.
    EXPECT_FALSE(edit->GetLeftBtn()->isVisible());
    edit->SetLeftBtnPixmap(QStringLiteral(":/none.svg"), true);
    EXPECT_TRUE(edit->GetLeftBtn()->isVisible());
    // The left margin moves the text clear of the button: 26 pixels while the button is up, back
    // to 0 once it is taken away.
    EXPECT_EQ(edit->textMargins().left(), 26);
    // A button that took the focus when clicked would pull it out of the field and set off a
    // focus-out report.
    EXPECT_EQ(edit->GetLeftBtn()->focusPolicy(), Qt::NoFocus);
    edit->SetLeftBtnPixmap(QString(), false);
    EXPECT_EQ(edit->textMargins().left(), 0);
}

TEST(WaitWatcher, RunsTheTaskOffTheGuiThreadAndGivesItsResult)
{
    QThread* gui = QThread::currentThread();
    // Atomic because the task's thread writes it and the GUI thread reads it.
    std::atomic<QThread*> ran{nullptr};
    bool guiServed = false;
    // Due after 5 ms, well inside the 60 ms task. It can fire before Run returns only if Run keeps
    // an event loop going on this thread.
    QTimer::singleShot(5, [&] { guiServed = true; });
    // The task captures locals by reference, which relies on Run returning only after the task has
    // finished.
    const int result = Glimmet::CWaitWatcher::Run(nullptr, QString(), QStringLiteral("Processing"), [&] {
        ran = QThread::currentThread();
        QThread::msleep(60);
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_NE(ran.load(), gui);
    EXPECT_TRUE(guiServed) << "the GUI thread keeps serving events while it waits";

    // A task that is over before the dialog starts does not leave it open.
    std::atomic<int> calls{0};
    // A task without a result goes through the same call. The counter tells a task run once from
    // one skipped or run twice.
    Glimmet::CWaitWatcher::Run(nullptr, QString(), QString(), [&] { ++calls; });
    EXPECT_EQ(calls.load(), 1);
}

// Counts the chase dialogs that were shown.
struct ChaseShows : QObject {
    int shown = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application object, the filter sees the events of the objects on the
        // GUI thread, so the type of the watched object has to be checked. A Show event arrives
        // when the dialog is fully built, so the cast sees its real class.
        if (event->type() == QEvent::Show && qobject_cast<Glimmet::CChaseDialog*>(watched))
            ++shown;
        // Returning true would swallow the event and change the behaviour being counted.
        return false;
    }
};

TEST(WaitWatcher, ShowsTheDialogAlsoForATaskThatIsOverAlready)
{
    ChaseShows shows;
    qApp->installEventFilter(&shows);
    QFuture<int> done = QtConcurrent::run([] { return 5; });
    // Makes sure the future is finished before the wait begins, so the case does not depend on
    // which thread is quicker.
    done.waitForFinished();
    Glimmet::CWaitWatcher::WaitFor(done, nullptr, QString(), QStringLiteral("Processing"));
    // Removed right after the wait, so that the count covers the dialogs of this call and no later
    // ones.
    qApp->removeEventFilter(&shows);
    EXPECT_EQ(shows.shown, 1) << "the wait looks the same however fast the task was";
    // topLevelWidgets() also lists hidden windows, and a closed dialog may still exist for a
    // while. The check therefore asks for visibility, not for absence.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Glimmet::CChaseDialog*>(w) && w->isVisible()) << "and the dialog closed";
    EXPECT_EQ(done.result(), 5);
}

// The answer depends on the argument: 3 gives true, 1 gives false. A wrapper that dropped the
// argument or returned a fixed value would fail one of the two calls.
struct Worker {
    bool startService(int tries) { return tries > 2; }
};

TEST(WaitWatcher, RunsAMemberFunction)
{
    Worker worker;
    // Whatever follows the text is handed on to the member function; here the trailing 3 arrives
    // as tries, and 3 > 2 makes the result true.
    EXPECT_TRUE(Glimmet::CWaitWatcher::RunInChaseDialog(&worker, &Worker::startService, nullptr,
        QStringLiteral(":/Glimmet/Dialog/Images/Dialog/Loading.gif"), QStringLiteral("Processing"), 3));
    EXPECT_FALSE(Glimmet::CWaitWatcher::RunInChaseDialog(&worker, &Worker::startService, nullptr, QString(),
        QString(), 1));
}

// Looks at the window from inside a running task, when the shade should be up, and keeps the
// finding for the test to read afterwards. The window pointer must be set before count() is run.
struct ShadedWorker {
    QWidget* window = nullptr;
    std::atomic<bool> shaded{false};
    std::string seen;
    // Runs on the pool: the shade is a child of the window, shown meanwhile.
    int count()
    {
        // Widgets may be touched only on the GUI thread, so the look-up is posted there while this
        // thread blocks. Blocking makes sure the answer is stored before count() returns, that is,
        // before the shade may be removed. It works only if count() runs on another thread and the
        // GUI thread keeps serving events meanwhile; otherwise the call would deadlock.
        QMetaObject::invokeMethod(
            window,
            [this] {
                const auto shades = window->findChildren<Glimmet::CShadeFrame*>();
                // The emptiness test comes first because first() must not be called on an empty
                // list.
                shaded = !shades.isEmpty() && shades.first()->IsShadeShown();
            },
            Qt::BlockingQueuedConnection);
        return 7;
    }
    void remember(const std::string& guid) { seen = guid; }
};

// A free function has no object to record its run in, hence the flag at namespace scope. It is set
// and not reset, so it can vouch for only one call per process.
bool s_freeRan = false;
bool freeTask()
{
    s_freeRan = true;
    return true;
}

TEST(WaitWatcher, ShadedFormsCoverTheWindowWhileTheTaskRunsAndRemoveTheShadeAfter)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    ShadedWorker worker;
    worker.window = &window;
    // The tag as first argument picks the form with the shade. The 7 shows that the member's
    // result still comes through it.
    EXPECT_EQ(Glimmet::CWaitWatcher::RunInChaseDialog(Glimmet::CWaitWatcher::kWithShade, &worker,
                  &ShadedWorker::count, &window, QString(), QStringLiteral("Processing")),
        7);
    EXPECT_TRUE(worker.shaded.load()) << "the shade is up while the task runs";
    // An empty list means the shade is no longer a child of the window at all, not just hidden. A
    // left-over shade would pile up with each call.
    EXPECT_TRUE(window.findChildren<Glimmet::CShadeFrame*>().isEmpty()) << "and gone after";

    // The same form for a function without an object, so the tag is followed directly by the
    // function.
    EXPECT_TRUE(Glimmet::CWaitWatcher::RunInChaseDialog(
        Glimmet::CWaitWatcher::kWithShade, &freeTask, &window, QString(), QStringLiteral("Processing")));
    EXPECT_TRUE(s_freeRan);
    EXPECT_TRUE(window.findChildren<Glimmet::CShadeFrame*>().isEmpty());

    // The unshaded member form passes a device GUID through.
    const std::string guid = "A1B2";
    // The member returns nothing and takes its argument by const reference. What it stored is
    // compared after the call has returned, when the task is done with it.
    Glimmet::CWaitWatcher::RunInChaseDialog(&worker, &ShadedWorker::remember, &window, QString(), QString(), guid);
    EXPECT_EQ(worker.seen, guid);
}

// A task can end before the dialog's loop has begun. The dialog must remember a stop that came
// early; if it were lost, exec() would wait with nobody left to end it and the test would hang.
TEST(ChaseDialog, StoppedBeforeItRunsReturnsAtOnce)
{
    Glimmet::CChaseDialog dialog(nullptr, QString(), QStringLiteral("Processing"), false);
    EXPECT_FALSE(dialog.GetCloseBtn()->isVisible());
    dialog.OnImmediatelyStopChase();
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetText(), QStringLiteral("Processing"));
}

TEST(SplashScreen, MessageIsDrawnOnThePicture)
{
    QPixmap picture(400, 200);
    picture.fill(Qt::black);
    Glimmet::CSplashScreen splash(picture);
    splash.show();
    // The bare picture is grabbed first as the reference. It is plain black and the message is
    // grey, so any drawn letter makes the second grab differ.
    const QImage before = splash.grab().toImage();
    splash.SetMessageInfo(QStringLiteral("InitializingPleaseWait"), Qt::AlignHCenter | Qt::AlignBottom,
        QColor(153, 153, 153, 255));
    EXPECT_EQ(splash.GetMessageInfo(), QStringLiteral("InitializingPleaseWait"));
    const QImage after = splash.grab().toImage();
    EXPECT_NE(before, after);
    // Bottom centred: the top half stays the bare picture.
    EXPECT_EQ(after.copy(0, 0, 400, 100), before.copy(0, 0, 400, 100));
}

TEST(ToolTips, ShowReplaceAndHide)
{
    QWidget field;
    field.show();
    // Tips are windows of their own and are placed in screen coordinates, hence the mapping.
    const QPoint at = field.mapToGlobal(QPoint(0, 0));
    Glimmet::CToolTip::ShowText(at, QStringLiteral("UserNameCannotBeEmpty"), &field);
    EXPECT_TRUE(Glimmet::CToolTip::IsVisible());
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("UserNameCannotBeEmpty"));
    // Shown while the first tip is still up, so this covers replacing a text and not just showing
    // one.
    Glimmet::CToolTip::ShowText(at, QStringLiteral("ThePasswordCannotBeEmpty"), &field);
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("ThePasswordCannotBeEmpty"));
    // The static interface hands out no pointer to the tip, so the window is looked up by its
    // object name among the visible top-level ones.
    const QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("GlimmetToolTip"))
            tip = w;
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->windowTitle(), QStringLiteral("ThePasswordCannotBeEmpty")) << "the window's name carries the text";
    // The two kinds are separate windows.
    Glimmet::CToolTipNormal::ShowText(at, QStringLiteral("help"));
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("ThePasswordCannotBeEmpty"));
    EXPECT_EQ(Glimmet::CToolTipNormal::GetText(), QStringLiteral("help"));
    // Showing an empty text counts as hiding, so callers can clear a tip through the same call.
    Glimmet::CToolTip::ShowText(at, QString(), &field);
    EXPECT_FALSE(Glimmet::CToolTip::IsVisible());
    Glimmet::CToolTipNormal::HideText();
    EXPECT_TRUE(Glimmet::CToolTipNormal::GetText().isEmpty());
    // A tip that outlives its parent window is replaced, not used after free.
    {
        // Leaving the block destroys this widget together with its children. The next call has to
        // notice that and must not reach for the old tip.
        QWidget gone;
        Glimmet::CToolTip::ShowText(at, QStringLiteral("x"), &gone);
    }
    Glimmet::CToolTip::ShowText(at, QStringLiteral("y"), &field);
    // The texts "x" and "y" differ, so a leftover of the earlier tip cannot pass for the new one.
    EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("y"));
}

TEST(InformationDlg, NoticeSitsAtTheBottomRightAndReplacesTheLastOne)
{
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(QStringLiteral("first"));
    // Held through a QPointer because this notice is expected to be deleted once the second
    // replaces it.
    QPointer<Glimmet::CInformationDlg> first = Glimmet::CInformationDlg::Current();
    ASSERT_TRUE(first);
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(QStringLiteral("PleaseChooseTheItemToCopy"));
    Glimmet::CInformationDlg* second = Glimmet::CInformationDlg::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetText(), QStringLiteral("PleaseChooseTheItemToCopy"));
    EXPECT_EQ(second->windowTitle(), second->GetText()) << "the window's name carries the text";
    // Deferred deletes normally wait for the event loop, which is not running here. Sending them
    // by type carries them out at once, so the check below does not depend on timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The available area leaves out task bars and docks, which the notice must not cover.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(second->frameGeometry().right(), area.right());
    EXPECT_LE(second->frameGeometry().bottom(), area.bottom());
    // Together with the two bounds above this puts the whole notice in the lower right quarter. On
    // an area of 1920 by 1080 at the origin the centre is (959, 539), so the top left corner must
    // be at 960, 540 or beyond.
    EXPECT_GT(second->x(), area.center().x());
    EXPECT_GT(second->y(), area.center().y());
    // The notice has no owner in this test, so it is closed here and does not stay on screen for
    // the next one.
    second->close();
}

// A backup notice names a long path with no blank in it: the path wraps at
// its separators and every line stays inside the notice.
TEST(InformationDlg, ALongPathWrapsInsideTheNotice)
{
    const QString path = QStringLiteral(
        "/home/operator/Documents/Varnok_Atelon/log_backups/2026-12-18/operation_and_system_logs_of_the_site.xml");
    // Both kinds of notice have to meet the same limits, so each row supplies only a way to show
    // one and the object name of the label that carries the path.
    struct Row {
        const char* name;
        std::function<QWidget*()> show;
        const char* label;
    };
    const Row rows[] = {
        {"notice",
            [&] {
                Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(QStringLiteral("Backed up to ") + path);
                return static_cast<QWidget*>(Glimmet::CInformationDlg::Current());
            },
            "GlimmetInformationText"},
        {"snapshot",
            [&] { return static_cast<QWidget*>(Glimmet::CSnapshotInfoWnd::ShowInformationAtScreenRightBottom(path)); },
            "GlimmetSnapshotPath"},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure, which the shared checks could not tell apart
        // otherwise.
        SCOPED_TRACE(row.name);
        QWidget* shown = row.show();
        ASSERT_NE(shown, nullptr);
        auto* label = shown->findChild<QLabel*>(QLatin1String(row.label));
        ASSERT_NE(label, nullptr);
        const QFontMetrics metrics(label->font());
        // Lays the text out with word wrap in the room the label really has. A piece that cannot
        // be broken makes the result wider than the label, and too many lines make it taller, so
        // the two checks below catch both ways of cutting text off.
        const QRect needed = metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width());
        EXPECT_LE(needed.height(), label->contentsRect().height());
        EXPECT_TRUE(shown->rect().contains(label->geometry()));
        shown->close();
    }
    // Taking the zero-width spaces (U+200B) out again must give back the exact path. Any other
    // character added or lost on the way would show.
    EXPECT_EQ(Glimmet::CInformationDlg::WrappableText(QStringLiteral("a/b")).remove(QChar(0x200B)),
        QStringLiteral("a/b"));
}

TEST(HBoxLayout, AddItemPlacesTheWidgetWithItsStretch)
{
    QWidget host;
    auto* layout = new Glimmet::CHBoxLayout(&host);
    // Created without a parent on purpose: putting it into the layout has to make the host its
    // parent and thereby its owner.
    auto* name = new QWidget;
    layout->AddItem(new Glimmet::CWidgetItem(name), 1);
    layout->addSpacing(5);
    // A null item is ignored. The count of 2 below is the widget plus the spacing, and a third
    // entry would mean the null had been stored.
    layout->AddItem(nullptr, 3);
    EXPECT_EQ(layout->count(), 2);
    EXPECT_EQ(name->parentWidget(), &host);
    EXPECT_EQ(layout->stretch(0), 1);
    EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

// Area / Building / Camera rows, for the locate field and the filter model.
void fillTree(QStandardItemModel& model)
{
    // Row 0 is Area, holding Building, which holds Gate camera (0) and Roof camera (1); row 1 is
    // Yard. The tests address rows by these numbers, so a change of order here breaks them. Each
    // item passes to its parent or the model when appended.
    auto* area = new QStandardItem(QStringLiteral("Area"));
    auto* building = new QStandardItem(QStringLiteral("Building"));
    building->appendRow(new QStandardItem(QStringLiteral("Gate camera")));
    building->appendRow(new QStandardItem(QStringLiteral("Roof camera")));
    area->appendRow(building);
    model.appendRow(area);
    model.appendRow(new QStandardItem(QStringLiteral("Yard")));
}

TEST(LocationViewWidget, SelectsOpensAndWrapsThroughMatches)
{
    QStandardItemModel model;
    fillTree(model);
    QTreeView view;
    view.setModel(&model);
    Glimmet::CLocationViewWidget locate;
    EXPECT_FALSE(locate.Locate(QStringLiteral("camera"))) << "no view yet";
    locate.SetView(&view);
    // Upper case on purpose: the search ignores case. The first match is Gate camera, two levels
    // down in a closed branch.
    ASSERT_TRUE(locate.Locate(QStringLiteral("CAMERA")));
    const QModelIndex building = model.index(0, 0, model.index(0, 0));
    EXPECT_EQ(view.currentIndex(), model.index(0, 0, building));
    // Both ancestors must be open, or the selected row would not be on screen.
    EXPECT_TRUE(view.isExpanded(building));
    EXPECT_TRUE(view.isExpanded(model.index(0, 0)));
    // With true the search goes on from the current row instead of starting over: Gate camera,
    // then Roof camera, then round to Gate camera again.
    ASSERT_TRUE(locate.Locate(QStringLiteral("camera"), true));
    EXPECT_EQ(view.currentIndex(), model.index(1, 0, building));
    ASSERT_TRUE(locate.Locate(QStringLiteral("camera"), true));
    EXPECT_EQ(view.currentIndex(), model.index(0, 0, building)) << "wraps to the first match";
    EXPECT_FALSE(locate.Locate(QStringLiteral("nothing")));
    EXPECT_FALSE(locate.Locate(QString()));
}

TEST(SecondarySortFilterModel, FiltersAtEveryLevelAndPassesChecksThrough)
{
    QStandardItemModel model;
    fillTree(model);
    model.item(0)->child(0)->child(1)->setCheckable(true);
    Glimmet::CSecondarySortFilterModel proxy;
    proxy.setSourceModel(&model);
    // Only Roof camera contains the text, again regardless of case. Area and Building do not match
    // but stay as the path to it, while Yard and Gate camera go.
    proxy.SetFilterText(QStringLiteral("roof"));
    ASSERT_EQ(proxy.rowCount(), 1) << "the parent of a match stays, the unmatched row goes";
    const QModelIndex building = proxy.index(0, 0, proxy.index(0, 0));
    ASSERT_EQ(proxy.rowCount(building), 1);
    const QModelIndex roof = proxy.index(0, 0, building);
    EXPECT_EQ(roof.data().toString(), QStringLiteral("Roof camera"));
    // Written through the proxy and then read from the source item, which proves that the change
    // reaches the model and is not kept in the proxy.
    EXPECT_TRUE(proxy.setData(roof, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.item(0)->child(0)->child(1)->checkState(), Qt::Checked);
    proxy.SetFilterText(QStringLiteral("a.b")); // a literal text, not a pattern
    EXPECT_EQ(proxy.rowCount(), 0);
    // Without a filter both top rows, Area and Yard, are back.
    proxy.SetFilterText(QString());
    EXPECT_EQ(proxy.rowCount(), 2);
}

TEST(SecondarySortFilterModel, TiesAreOrderedByTheSecondaryColumn)
{
    QStandardItemModel model;
    // The operator rows stand as b, then a. A sort by the first column alone that kept ties in
    // place would leave operatorb ahead of operatora, so the expected order proves the second
    // column is used.
    const char* rows[][2] = {{"operator", "b"}, {"admin", "z"}, {"operator", "a"}};
    for (const auto& r : rows)
        model.appendRow({new QStandardItem(r[0]), new QStandardItem(r[1])});
    Glimmet::CSecondarySortFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.SetSecondarySortColumn(1);
    proxy.sort(0);
    QStringList order;
    for (int row = 0; row < proxy.rowCount(); ++row)
        order << proxy.index(row, 0).data().toString() + proxy.index(row, 1).data().toString();
    EXPECT_EQ(order, (QStringList{"adminz", "operatora", "operatorb"}));
}

// Mode 1 hides the rows that match, at every level: an exact match of an id
// in braces, taken literally, hides that channel and no other.
TEST(SecondarySortFilterModel, HideModeHidesExactlyTheMatchingRows)
{
    // The id sits under a role of its own, so the filter has to read that role and not the
    // displayed text.
    constexpr int kIdRole = Qt::UserRole + 7;
    const QString id = QStringLiteral("{6F1C0B2A-0D4E-4C55-9A41-2B7E8F0C1D3A}");
    QStandardItemModel model;
    auto* group = new QStandardItem(QStringLiteral("Yard"));
    // Besides the id itself there are two near misses: one with an extra 1 at the end, one without
    // the braces. Both must stay visible.
    for (const QString& channelId : {id, id + QStringLiteral("1"), QStringLiteral("6F1C0B2A-0D4E-4C55-9A41-2B7E8F0C1D3A")}) {
        auto* channel = new QStandardItem(channelId);
        channel->setData(channelId, kIdRole);
        group->appendRow(channel);
    }
    model.appendRow(group);
    Glimmet::CSecondarySortFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.SetFilterMode(Glimmet::CSecondarySortFilterModel::kFilterHideMatches);
    proxy.setFilterRole(kIdRole);
    // An empty pattern matches any text, so taken at its word it would hide every row in this
    // mode. It has to count as no filter.
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 3) << "no pattern hides none";
    // The anchors keep the id with the extra 1 from matching, since it contains the whole id.
    // Escaping makes the braces part of the text, which the id without them lacks.
    proxy.setFilterRegularExpression(QRegularExpression("^" + QRegularExpression::escape(id) + "$"));
    ASSERT_EQ(proxy.rowCount(), 1) << "the group stays";
    // Fetched again after the filter changed, because a plain index must not be kept across a
    // change of rows.
    const QModelIndex shown = proxy.index(0, 0);
    ASSERT_EQ(proxy.rowCount(shown), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_NE(proxy.index(r, 0, shown).data(kIdRole).toString(), id);
}

} // namespace
