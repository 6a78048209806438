/*
 * Drives the copy dialog, the line edit with a suffix label and the display name source directly,
 * without a main window. The copy dialog's modal run is answered by a queued function that clicks
 * its confirm button, while a signal spy counts the notices shown. Child widgets are found by
 * object name, so those names are part of what the tests rely on. The remaining tests compare
 * sizes, margins and texts with fixed values.
 */
#include <QtGui/QFontMetrics>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "src/Calvia/FW/shell/CopytoDlg.h"
#include "src/Calvia/FW/shell/LineEditWithText.h"
#include "src/Calvia/FW/shell/OrvoString.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

using clientframework::CCopytoDlg;
using clientframework::LineEditWithText;

namespace {

// Options are numbered from 1, matching the object names. A number without a check box gives null.
Glimmet::CCheckBox* Option(CCopytoDlg& dlg, int n)
{
    return dlg.findChild<Glimmet::CCheckBox*>(QStringLiteral("m_pCheckBoxItem%1").arg(n));
}

// Confirming accepts when the options are hidden or one shown option is
// checked; otherwise it shows the notice and the dialog stays.
TEST(SmallDialogsGuiTest, CopyDialogConfirm)
{
    struct Case {
        const char* name;
        bool hideOptions;
        int checked; // 0: none
        bool accepted;
    } cases[] = {
        {"options hidden, none checked", true, 0, true},
        {"options hidden, one checked before hiding", true, 2, true},
        {"options shown, none checked", false, 0, false},
        {"options shown, first checked", false, 1, true},
        {"options shown, third checked", false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case starts its count at zero, so a notice from an earlier case
        // cannot be taken for this one's.
        QSignalSpy notices(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
        CCopytoDlg dlg("Camera 1");
        if (c.checked)
            Option(dlg, c.checked)->setChecked(true);
        // Hiding comes after checking, so the second case really has a checked option that is no
        // longer shown.
        if (c.hideOptions)
            dlg.hideOptionWidgets();
        bool accepted = false;
        QObject::connect(&dlg, &QDialog::accepted, [&accepted] { accepted = true; });
        // The answer must be queued before exec(), which would otherwise wait for a user. When the
        // click does not close the dialog, result() is still 0, the same value as Rejected, and
        // the case counts as not accepted.
        Glimmet::PushDialogAnswerForTesting([](QDialog& d) {
            auto& copy = static_cast<CCopytoDlg&>(d);
            QTest::mouseClick(copy.GetConfirmBtn(), Qt::LeftButton);
            return copy.result();
        });
        const int result = dlg.exec();
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(result == QDialog::Accepted, c.accepted);
        ASSERT_EQ(notices.count(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_EQ(notices[0][0].toString(), QStringLiteral("PleaseChooseTheItemToCopy"));
            EXPECT_EQ(notices[0][1].value<QWidget*>(), &dlg);
        }
    }
    // Drops what is left of the answers and their record, so that later tests in the process start
    // with none.
    Glimmet::ResetDialogAnswersForTesting();
}

TEST(SmallDialogsGuiTest, CopyDialogForm)
{
    CCopytoDlg dlg("Camera 1");
    EXPECT_EQ(dlg.size(), QSize(650, 500));
    EXPECT_EQ(dlg.GetTitle(), QStringLiteral("CopyTo"));
    EXPECT_EQ(dlg.findChild<QLabel*>("m_pLabelTitle")->text(), QStringLiteral("CopyCamera 1OfTheParametersToOtherObjects"));
    auto* tree = dlg.findChild<QTreeView*>("m_pCopyTree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(dlg.findChild<Glimmet::CLocationViewWidget*>("m_pLocationViewWidget")->GetView(), tree);

    QStandardItemModel model;
    model.appendRow(new QStandardItem("channel"));
    dlg.setTargetModel(&model);
    dlg.setTargetModel(nullptr);
    EXPECT_EQ(tree->model(), &model) << "a null model is ignored";

    dlg.hideOptionWidgets();
    // isHidden() is asked because the dialog itself is never shown here; isVisible() would be
    // false for its children in either case.
    EXPECT_TRUE(dlg.findChild<QLabel*>("m_pLabelCopyItemTitle")->isHidden());
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(Option(dlg, n)->isHidden());
}

TEST(SmallDialogsGuiTest, SuffixLabelWidensWhileTheTextMarginStays)
{
    LineEditWithText edit;
    QLabel* suffix = edit.suffixLabelForTesting();
    EXPECT_EQ(suffix->width(), 10);
    EXPECT_EQ(suffix->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(edit.textMargins(), QMargins(4, 0, 10, 0));

    // The width is the text's advance plus 10, so the empty label at the start measured exactly
    // 10. Going from a short text to a long one and back to "%" shows that the label shrinks as
    // well as grows.
    for (const QString& text : {QStringLiteral("min"), QStringLiteral("milliseconds"), QStringLiteral("%")}) {
        edit.setSuffixText(text);
        EXPECT_EQ(suffix->text(), text);
        EXPECT_EQ(suffix->width(), QFontMetrics(edit.font()).horizontalAdvance(text) + 10);
        EXPECT_EQ(edit.textMargins(), QMargins(4, 0, 10, 0)) << "the right margin set at construction";
    }
    edit.resize(200, 24);
    edit.show();
    // The label's place is checked only after the pending show and resize events have been
    // handled.
    QApplication::processEvents();
    EXPECT_EQ(suffix->geometry().right(), edit.rect().right()) << "the suffix sits at the right end";
}

TEST(SmallDialogsGuiTest, SoftwareDisplayNameFromTheInstallationConfiguration)
{
    // No translator or settings are set up here; both getters are expected to give the same name.
    const clientframework::COrvoString names;
    EXPECT_EQ(names.softNameString(), QStringLiteral("Varnok Atelon"));
    EXPECT_EQ(names.titleSoftNameString(), names.softNameString());
}

} // namespace
