// The snapshot browser with a result and the recorded-video dialog, in
// English and Chinese: words in place of keys, the skin's icons found. With
// ATELON_FACES_SHOTS set to a folder, their pictures are kept there.

#include <QtCore/QDir>
#include <QtCore/QResource>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/DateTimeEdit.h"
#include "platform/Glimmet/PicLabelList.h"
#include "src/Calvia/FW/mainview/SnapShotExplorer.h"
#include "src/Calvia/FW/mainview/VedioChartWidget.h"
#include "src/Calvia/FW/resources/CTreeViewWidget.h"
#include "tests/src/Calvia/FW/mainview/browsers/BrowserFixture.h"

using namespace browsertest;
namespace sg = scriptedgroups;

namespace {

void keep(QWidget& w, const char* name)
{
    // Unset and empty are treated alike: no picture is taken and the test goes on.
    const QByteArray shots = qgetenv("ATELON_FACES_SHOTS");
    if (shots.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(shots));
    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(shots) + "/" + name));
}

} // namespace

TEST(BrowserPicturesGuiTest, BrowserAndDialogInBothLanguages)
{
    // Each name fills %1, so "Device" becomes .../BlackRedSkin/Device.rcc. The skins must be
    // registered before a widget is built, or the icon check further down has nothing to find.
    for (const char* list : { "ClientCommon", "Glimmet", "Device" })
        ASSERT_TRUE(QResource::registerResource(
            QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/%1.rcc")).arg(QLatin1String(list))));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The ASSERT checks come before this point; the later ones are EXPECT, which don't leave the
    // test, so a failed check still reaches the cleanup at the end.
    sg::install();
    sg::setGroups({ sg::group("{G1}", "Gate", 0, "ab") });
    MemoryIndex index;
    const QDateTime day(QDate(2026, 3, 10), QTime(9, 0));
    // Five shots one minute apart, from 09:00 to 09:04, all with the same camera and group, so a
    // query by "a" or by "{G1}" finds all of them.
    for (int i = 0; i < 5; ++i) {
        LocalPictureRecord r;
        r.ID = std::to_string(i);
        r.CameraID = "a";
        r.GroupID = "{G1}";
        r.FileName = "shot" + std::to_string(i) + ".jpg";
        r.FilePath = writeFile(dir, QString::fromStdString(r.FileName)).toStdString();
        r.OccurTime = day.addSecs(60 * i).toSecsSinceEpoch();
        r.FileSize = 3;
        index.pictures.push_back(r);
    }
    // The index is a local object passed by address, so it has to outlive its use by the browser.
    CBaseDisplayCtrl::SetLocalFileForTesting(&index);

    struct Language {
        int type;
        const char* search;
        const char* browser;
        const char* dialog;
    };
    for (const Language& l : { Language { 0, "Search", "browser-snapshots-en.png", "recorded-video-en.png" },
             Language { 1, "查询", "browser-snapshots-zh.png", "recorded-video-zh.png" } }) {
        // Loaded before the widgets are built, so that texts set during construction are already
        // translated. The returned list is kept for unloading before the next language.
        const QVector<QTranslator*> loaded
            = Dorvane::loadTranslations(l.type, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        {
            CSnapShotExplorer explorer;
            // The range runs from 00:00:00 to 23:59:59 of the same day and so takes in all five
            // shots.
            explorer.form().m_pEditStartDateTime->setDateTime(QDateTime(day.date(), QTime(0, 0)));
            explorer.form().m_pEditStopDateTime->setDateTime(QDateTime(day.date(), QTime(23, 59, 59)));
            explorer.show();
            QAbstractItemModel* model = explorer.form().m_pGroupTreeViewWidget->treeView()->model();
            // Picks the first child of the first top-level row; the selection has to be in place
            // before the search runs.
            explorer.form().m_pGroupTreeViewWidget->treeView()->setCurrentIndex(model->index(0, 0, model->index(0, 0)));
            explorer.OnSearch();
            // Delivers pending events, so the checks and the grabbed picture see the settled
            // window.
            QApplication::processEvents();
            EXPECT_EQ(explorer.findChild<QPushButton*>("m_pSearchBtn")->text(), QString::fromUtf8(l.search));
            EXPECT_FALSE(explorer.findChild<QPushButton*>("m_pSearchBtn")->icon().isNull());
            // Compared with the untranslated keys instead of expected words, so the same check
            // serves both languages.
            EXPECT_NE(explorer.windowTitle(), "CSnapshotExplorer");
            EXPECT_NE(explorer.findChild<QLabel*>("m_pLabelStartTime")->text(), "StartTime");
            EXPECT_EQ(explorer.page()->ids().size(), 5);
            // Selects the second shot, so the kept picture shows a selected entry too.
            explorer.page()->labelList()->SetPicSelected(explorer.page()->ids().at(1), true);
            QApplication::processEvents();
            keep(explorer, l.browser);
        }
        {
            // A separate block, so the browser is already destroyed, and the dialog in turn is
            // gone before the translations are unloaded.
            clientframework::VedioChartWidget dialog;
            dialog.show();
            QApplication::processEvents();
            keep(dialog, l.dialog);
        }
        Dorvane::unloadTranslations(loaded);
    }
    // Withdraws the pointer while the index still exists; otherwise it would dangle once the test
    // returns.
    CBaseDisplayCtrl::SetLocalFileForTesting(nullptr);
    sg::uninstall();
}
