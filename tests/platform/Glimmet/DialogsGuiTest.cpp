/*
 * Runs the toolkit's dialogs without a user. For the modal ones a test first pushes an answer, a
 * function that gets the running dialog, clicks or presses something in it and returns a result;
 * the call that opens the dialog then comes back at once, and the titles and texts it showed can
 * be read from a record. The other tests show a dialog without blocking and click its buttons
 * directly. Answers and record are shared by the process, so the fixture clears them around each
 * test. The moc include at the end is needed because a class with Q_OBJECT is defined in this
 * source file.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "platform/Glimmet/BaseDialogWithBottom.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/SecondaryButton.h"
#include "platform/Glimmet/TipDialog.h"
#include "platform/Glimmet/WarningDlg.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

using Glimmet::CWarningDlg;

namespace {

// Clears the answers before and after each test, so that an answer left over by a failed test
// cannot reach a dialog of the next one.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { Glimmet::ResetDialogAnswersForTesting(); }
    void TearDown() override { Glimmet::ResetDialogAnswersForTesting(); }
};

// Clicks the named button of the running dialog and returns its result.
Glimmet::DialogAnswerForTesting clickButton(bool confirm)
{
    // The negative results tell a dialog of another kind (-1) from a button that is not shown
    // (-2); neither equals QDialog::Rejected (0) or Accepted (1).
    return [confirm](QDialog& dialog) {
        auto* base = qobject_cast<Glimmet::CBaseDialogWithBottom*>(&dialog);
        if (!base)
            return -1;
        QAbstractButton* button = confirm ? static_cast<QAbstractButton*>(base->GetConfirmBtn())
                                          : static_cast<QAbstractButton*>(base->GetCancelBtn());
        if (!button->isVisible())
            return -2;
        QTest::mouseClick(button, Qt::LeftButton);
        // mouseClick delivers its events before it returns, so the clicked button has already set
        // the result.
        return dialog.result();
    };
}

TEST_F(Dialogs, CheckMessageInfoGivesOneOnlyWhenConfirmed)
{
    struct Case {
        const char* name;
        Glimmet::DialogAnswerForTesting answer;
        int expected;
    };
    // Confirming is the only way to get 1. Cancel, close and escape all reject, and a result such
    // as 7, which is neither accepted nor rejected, also has to come out as 0.
    const Case cases[] = {
        {"confirm button", clickButton(true), 1},
        {"cancel button", clickButton(false), 0},
        {"close button",
            [](QDialog& d) {
                QTest::mouseClick(static_cast<Glimmet::CBaseDialog&>(d).GetCloseBtn(), Qt::LeftButton);
                return d.result();
            },
            0},
        {"escape key",
            [](QDialog& d) {
                QTest::keyClick(&d, Qt::Key_Escape);
                return d.result();
            },
            0},
        {"any other result code", [](QDialog&) { return 7; }, 0},
    };
    for (const Case& c : cases) {
        // The record would otherwise grow with each case, while the checks below expect exactly
        // one title and one text.
        Glimmet::ResetDialogAnswersForTesting();
        Glimmet::PushDialogAnswerForTesting(c.answer);
        EXPECT_EQ(CWarningDlg::CheckMessageInfo(QStringLiteral("Confirm"), QStringLiteral("AreYouSure"), nullptr,
                      CWarningDlg::getPixmap(CWarningDlg::kPixmapQuestion)),
            c.expected)
            << c.name;
        EXPECT_EQ(Glimmet::AnsweredDialogTitlesForTesting(), QStringList{QStringLiteral("Confirm")}) << c.name;
        EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{QStringLiteral("AreYouSure")}) << c.name;
    }
}

TEST_F(Dialogs, UnansweredDialogIsRejectedInsteadOfWaiting)
{
    // Nothing was pushed, so the dialog is rejected at once, yet it still counts as answered.
    EXPECT_EQ(CWarningDlg::CheckMessageInfo(QStringLiteral("t"), QStringLiteral("x")), 0);
    EXPECT_EQ(Glimmet::AnsweredDialogCountForTesting(), 1);
}

TEST_F(Dialogs, ShowMessageInfoOffersOnlyTheConfirmButton)
{
    // Both start as true, so the false expected below also proves that the answer ran.
    bool cancelVisible = true;
    bool pictureVisible = true;
    Glimmet::PushDialogAnswerForTesting([&](QDialog& d) {
        auto& dialog = static_cast<CWarningDlg&>(d);
        // Visibility has to be read inside the answer, as the dialog is on screen only while it
        // runs.
        cancelVisible = dialog.GetCancelBtn()->isVisible();
        pictureVisible = reinterpret_cast<QWidget*>(dialog.GetPixmapLabel())->isVisible();
        return QDialog::Accepted;
    });
    // An empty pixmap, as the start-up warnings pass, leaves the picture out.
    CWarningDlg::ShowMessageInfo(QStringLiteral("Varnok Atelon"), QStringLiteral("ClientIsAlreadyRunning"));
    EXPECT_FALSE(cancelVisible);
    EXPECT_FALSE(pictureVisible);
    EXPECT_EQ(Glimmet::AnsweredDialogTextsForTesting(), QStringList{QStringLiteral("ClientIsAlreadyRunning")});
}

TEST_F(Dialogs, TipDialogActionButtonGivesOne)
{
    QString buttonText;
    Glimmet::PushDialogAnswerForTesting([&](QDialog& d) {
        // The dialog exists only during the call, so its button text is copied out here; the click
        // itself is left to the shared helper.
        buttonText = static_cast<CWarningDlg&>(d).GetConfirmBtn()->text();
        return clickButton(true)(d);
    });
    EXPECT_EQ(Glimmet::TipDialog::showMessageInfoOkBtn(5, QStringLiteral("Caution"), QStringLiteral("Open failed"),
                  QStringLiteral("CopyTheAddress")),
        1);
    EXPECT_EQ(buttonText, QStringLiteral("CopyTheAddress"));

    // Ends the next dialog with a fixed result and no click, which stands for a user who declines.
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    EXPECT_EQ(Glimmet::TipDialog::showMessageInfoOkBtn(5, QStringLiteral("Caution"), QStringLiteral("x"),
                  QStringLiteral("CopyTheAddress")),
        0);
}

TEST_F(Dialogs, PicturesExistForTheKnownTypesOnly)
{
    // Types 1 to 5 each have a picture of 40 by 40 pixels. The values just outside, 0 and 6, and a
    // negative one give a null pixmap.
    for (int type : {1, 2, 3, 4, 5}) {
        const QPixmap pixmap = CWarningDlg::getPixmap(type);
        EXPECT_EQ(pixmap.size(), QSize(40, 40)) << type;
    }
    for (int type : {0, 6, -1})
        EXPECT_TRUE(CWarningDlg::getPixmap(type).isNull()) << type;
    // QPixmap has no comparison of its own, so the pictures are compared as images.
    EXPECT_NE(CWarningDlg::getPixmap(1).toImage(), CWarningDlg::getPixmap(2).toImage());
}

// A receiver whose check decides whether the dialog accepts.
class CheckingReceiver final : public QObject {
    Q_OBJECT
public:
    // The dialog is only borrowed and has to outlive the receiver's last click; the tests declare
    // it first for that reason.
    explicit CheckingReceiver(QDialog* dialog)
        : m_dialog(dialog)
    {
    }
    int calls = 0;
    // While false, a click is counted but the dialog stays open, like a check of the input that
    // fails.
    bool allow = false;

public slots:
    // SLOT() finds this slot by its name as text, so renaming it breaks the tests at run time and
    // not when they are built.
    void OnClickedConfirmBtn()
    {
        ++calls;
        if (allow)
            m_dialog->accept();
    }

private:
    QDialog* m_dialog;
};

TEST_F(Dialogs, ReConnectMovesTheConfirmClick)
{
    Glimmet::CBaseDialogWithBottom dialog;
    CheckingReceiver receiver(&dialog);
    // Takes the confirm button away from the dialog's own accept and gives it to the receiver. If
    // the old connection stayed, the first click below would close the dialog although allow is
    // false.
    ASSERT_TRUE(dialog.ReConnect(&receiver, SLOT(OnClickedConfirmBtn())));
    dialog.show();
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_TRUE(dialog.isVisible()) << "confirming no longer accepts by itself";
    receiver.allow = true;
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_EQ(receiver.calls, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(Dialogs, ReConnectRefusesAnUnknownMemberAndKeepsTheOldConnection)
{
    Glimmet::CBaseDialogWithBottom dialog;
    CheckingReceiver receiver(&dialog);
    // The name ends in "Button" instead of "Btn". SLOT() only makes a string, so this builds, and
    // the failure shows first in the returned false.
    EXPECT_FALSE(dialog.ReConnect(&receiver, SLOT(OnClickedConfirmButton())));
    EXPECT_FALSE(Glimmet::CBaseDialogWithBottom::ReConnect(nullptr, &receiver, SLOT(OnClickedConfirmBtn())));
    dialog.show();
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    // The refused calls must not have cut the button off, so the click still accepts.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(Dialogs, ReConnectWorksForTheCloseButton)
{
    Glimmet::CBaseDialogWithBottom dialog;
    CheckingReceiver receiver(&dialog);
    // The close button is hidden by default and has to be shown before it can be clicked.
    dialog.SetCloseBtnVisible(true);
    // The static form takes the button itself, so it can move the click of buttons other than the
    // confirm button.
    ASSERT_TRUE(Glimmet::CBaseDialogWithBottom::ReConnect(dialog.GetCloseBtn(), &receiver, SLOT(OnClickedConfirmBtn())));
    dialog.show();
    QTest::mouseClick(dialog.GetCloseBtn(), Qt::LeftButton);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_TRUE(dialog.isVisible()) << "the close button no longer rejects";
}

TEST_F(Dialogs, BaseDialogTitleContentAndCloseButton)
{
    Glimmet::CBaseDialog dialog;
    // Without a window frame the system draws no title, so the dialog has to supply its own title
    // bar and close button.
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    dialog.SetTitle(QStringLiteral("CopyTo"));
    EXPECT_EQ(dialog.GetTitle(), QStringLiteral("CopyTo"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("CopyTo"));
    dialog.show();
    EXPECT_FALSE(dialog.GetCloseBtn()->isVisible()) << "hidden until asked for";
    dialog.SetCloseBtnVisible(true);
    EXPECT_TRUE(dialog.GetCloseBtn()->isVisible());

    auto* content = new QLabel(QStringLiteral("content"));
    // The dialog becomes the parent of the label and deletes it later. A child added to a window
    // already on screen stays hidden in Qt until it is shown, so SetContentWnd must do that too,
    // and it hides the set-up widget the content replaces.
    dialog.SetContentWnd(content);
    EXPECT_EQ(content->parentWidget(), &dialog);
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(dialog.GetSetUpUiWidget()->isVisible());

    dialog.HideTitle();
    EXPECT_FALSE(dialog.GetTitleBar()->isVisible());
    QTest::mouseClick(dialog.GetCloseBtn(), Qt::LeftButton);
}

TEST_F(Dialogs, TitleBarDragsTheDialog)
{
    Glimmet::CBaseDialog dialog;
    dialog.resize(300, 200);
    dialog.move(100, 100);
    dialog.show();
    QWidget* bar = dialog.GetTitleBar();
    const QPoint start(50, 10);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, start);
    // The event is built by hand so that it carries the left button as held and a global position
    // 40 right of and 30 below the press.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(40, 30), bar->mapToGlobal(start + QPoint(40, 30)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the dialog has moved before the release.
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 30));
    // The drag of (40, 30) takes the corner from (100, 100) to (140, 130). The dialog has no
    // frame, so the frame's corner is its own.
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(140, 130));
}

} // namespace

#include "DialogsGuiTest.moc"
