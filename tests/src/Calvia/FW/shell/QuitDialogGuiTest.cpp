// The quit dialog over the system options of a local database in a
// temporary user-data root: the option is written to the System row at
// once, and every new dialog starts with it off.

#include <string>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/Label.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalSystemRecord.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/shell/QuitDialog.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

using clientframework::CQuitDialog;
using clientframework::LocalSystemRecord;

namespace {

// Clicks through the quit dialog and, after each change, compares the check box, the shared system
// configuration and the stored row, which must all agree. StoredOption loads a fresh record on
// each call, so it reports what was really written and not what a live object remembers. A dialog
// run through exec gets its answer from one pushed beforehand, so the push has to come first;
// SetUp resets the answers before each case. The remaining cases fix the layout and save pictures
// of both sizes.
class QuitDialogGuiTest : public testsupport::WithUserData<> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ready);
        Glimmet::ResetDialogAnswersForTesting();
    }

    // The option as the System row holds it; no row yet (nothing changed
    // from the defaults) reads as off.
    static bool StoredOption()
    {
        LocalSystemRecord record;
        return LocalSystemRecord::load(record) && record.QuitServerWhenQuitClient;
    }
    static clientframework::CSystemConfig* Config() { return CClientConfigMgr::Instance()->getSystemConfig(); }

};

TEST_F(QuitDialogGuiTest, CheckingAndUncheckingResizesAndStoresAtOnce)
{
    CQuitDialog dlg;
    ASSERT_NE(dlg.optionForTesting(), nullptr);
    // Qt reports a child as visible only while its window is shown, so the isVisible checks below
    // need this.
    dlg.show();
    struct Case {
        bool checked;
        QSize size;
        int textWidth;
        bool tipShown;
    } cases[] = {
        {false, {360, 222}, 196, false},
        {true, {420, 260}, 256, true},
        {false, {360, 222}, 196, false},
        {true, {420, 260}, 256, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        // The first row describes the dialog as constructed, so it is checked without a click.
        if (!first)
            QTest::mouseClick(dlg.optionForTesting(), Qt::LeftButton);
        first = false;
        EXPECT_EQ(dlg.optionForTesting()->isChecked(), c.checked);
        EXPECT_EQ(dlg.size(), c.size);
        EXPECT_EQ(dlg.optionForTesting()->width(), c.textWidth);
        EXPECT_EQ(dlg.questionForTesting()->width(), c.textWidth);
        EXPECT_EQ(dlg.tipIconForTesting()->isVisible(), c.tipShown);
        EXPECT_EQ(dlg.tipTextForTesting()->isVisible(), c.tipShown);
        EXPECT_EQ(Config()->isQuitServerWhenQuitClient(), c.checked);
        EXPECT_EQ(StoredOption(), c.checked) << "the System row is written at once";
    }
}

TEST_F(QuitDialogGuiTest, ReopeningResetsTheOptionEvenAfterCancel)
{
    {
        CQuitDialog dlg;
        Glimmet::PushDialogAnswerForTesting([](QDialog& d) {
            // The answer receives a plain QDialog; the cast holds because the dialog executed
            // below is a CQuitDialog.
            QTest::mouseClick(static_cast<CQuitDialog&>(d).optionForTesting(), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        // Stops here if the option was not stored despite the cancel; otherwise the checks for off
        // below would pass without proving a reset.
        ASSERT_TRUE(StoredOption());
    }
    CQuitDialog reopened;
    // These checks come before exec, so constructing the dialog must already have cleared the box,
    // the configuration and the row.
    EXPECT_FALSE(reopened.optionForTesting()->isChecked());
    EXPECT_FALSE(Config()->isQuitServerWhenQuitClient());
    EXPECT_FALSE(StoredOption());
    EXPECT_EQ(reopened.size(), QSize(360, 222));
    Glimmet::PushDialogResultForTesting(QDialog::Rejected);
    reopened.exec();
    EXPECT_FALSE(StoredOption()) << "a cancelled reopening leaves the option off";
}

TEST_F(QuitDialogGuiTest, LayoutOfTheContent)
{
    CQuitDialog dlg;
    EXPECT_EQ(dlg.GetTitle(), QStringLiteral("Quit"));
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.questionForTesting()->text(), QStringLiteral("ExitNow"));
    EXPECT_EQ(dlg.questionForTesting()->pos(), QPoint(112, 72));
    EXPECT_EQ(dlg.optionForTesting()->pos(), QPoint(112, 106));
    EXPECT_EQ(dlg.optionForTesting()->text(), QStringLiteral("ExitTheServerSynchronously"));
    // The tip ends at x = 140 + 256 = 396, past the 360 pixels of the small form but inside the
    // 420 of the large one. Its geometry is already set here, although the option is off.
    EXPECT_EQ(dlg.tipTextForTesting()->geometry(), QRect(140, 141, 256, 60));
    EXPECT_TRUE(dlg.tipTextForTesting()->wordWrap());
    EXPECT_FALSE(dlg.tipIconForTesting()->pixmap(Qt::ReturnByValue).isNull()) << "the tip picture is compiled in";
}

// Grabs of the dialog in both sizes (to ATELON_SCREENSHOT_DIR when set,
// else the test's temporary folder).
TEST_F(QuitDialogGuiTest, Grabs)
{
    const QByteArray target = qgetenv("ATELON_SCREENSHOT_DIR");
    QString folder = QString::fromLocal8Bit(target.isEmpty() ? qgetenv("ATELON_TEST_TMP") : target);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Creates missing parent folders too, because QImage::save does not and would fail.
    QDir().mkpath(folder);
    // With the shipped English texts, as the client shows it.
    const QVector<QTranslator*> english =
        Dorvane::loadTranslations(0, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    ASSERT_FALSE(english.isEmpty());
    CQuitDialog dlg;
    EXPECT_EQ(dlg.optionForTesting()->text(), QStringLiteral("Stop the service as well"));
    dlg.setStyleSheet("QDialog{background:#2b2d33;} QLabel,QCheckBox{color:#e6e6e6;}");
    dlg.show();
    // Handles pending events first, so that the grab shows the settled dialog.
    QApplication::processEvents();
    const QImage off = dlg.grab().toImage();
    // A grab is measured in device pixels, so this equals the dialog size only at a device pixel
    // ratio of 1.
    EXPECT_EQ(off.size(), QSize(360, 222));
    EXPECT_TRUE(off.save(folder + "/quit-dialog-option-off.png"));
    QTest::mouseClick(dlg.optionForTesting(), Qt::LeftButton);
    QApplication::processEvents();
    const QImage on = dlg.grab().toImage();
    EXPECT_EQ(on.size(), QSize(420, 260));
    EXPECT_TRUE(on.save(folder + "/quit-dialog-option-on.png"));
    // Translators act on the whole application; left installed, they would change the keys that
    // the layout case expects.
    Dorvane::unloadTranslations(english);
}

} // namespace
