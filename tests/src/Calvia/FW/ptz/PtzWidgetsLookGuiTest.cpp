// The PTZ panel's disc, lists, patrol editor and preset name dialog as the
// operator sees them, in English and in Chinese, in the dark skin: their
// texts are words (not keys) and fit their places, and (with
// ATELON_PTZ_SHOTS=FOLDER) their pictures are kept for a look.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QResource>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "platform/Dorvane/Translations.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/RightToLeftPixmapDelegate.h"
#include "platform/Glimmet/TableDelegate.h"
#include "platform/Glimmet/TableWidget.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/InputPresetInfoDlg.h"
#include "src/Calvia/FW/ptz/PTZCloud.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"
#include "src/Calvia/FW/ptz/PTZGraphicsView.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"
#include "src/Calvia/FW/ptz/PatrolTableEditModel.h"
#include "src/Calvia/FW/ptz/PatrolTableEditView.h"
#include "src/Calvia/FW/ptz/PatrolTableModel.h"
#include "src/Calvia/FW/ptz/PatrolTableView.h"
#include "src/Calvia/FW/ptz/PatternTableModel.h"
#include "src/Calvia/FW/ptz/PatternTableView.h"
#include <QtGui/QStandardItem>

namespace {

using namespace OrvoPlayWindow;

// The widths the panel gives its lists.
constexpr int kListWidth = 260;

// Saves a picture of the widget only on request, so a normal run writes no files. Once a folder is
// given, a picture that cannot be saved fails the test.
void keep(QWidget& widget, const QString& name)
{
    const QByteArray shots = qgetenv("ATELON_PTZ_SHOTS");
    if (shots.isEmpty())
        return;
    const QString folder = QString::fromLocal8Bit(shots);
    QDir().mkpath(folder);
    // grab renders the widget with its children, and the suffix of the name decides the image
    // format.
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name));
}

// Handling one round of events can post further ones, such as layout and repaint after a show, so
// a single pass may not be enough. The count is fixed so that a widget which keeps posting events
// cannot hold the test forever.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Every widget of the panel's lower half, built in the current language.
struct Widgets {
    // The translators have to be installed before this runs, as the texts are compared just as
    // they stand after building. The constructor fills the models, attaches them to the views,
    // shows the host and finally puts the pointer over the disc.
    Widgets()
    {
        // The name is what the #PtzLookHost selector matches: the dark background goes to the host
        // alone, while the text colour applies to every widget in it.
        host.setObjectName(QStringLiteral("PtzLookHost"));
        // The application's sheet is appended after these two rules, so where selectors are
        // equally specific its rules win.
        host.setStyleSheet(QStringLiteral("#PtzLookHost { background-color: #1B1D21; } QWidget { color: #D0D0D0; }")
            + Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/OrvoPlayWindow/OrvoPlayWindow.qss")));
        auto* columns = new QHBoxLayout(&host);
        auto* left = new QVBoxLayout;
        disc = new CPTZCloud(&host);
        left->addWidget(disc, 0, Qt::AlignHCenter);
        patrols = new CPatrolTableView(&host);
        patterns = new CPatternTableView(&host);
        editor = new CPatrolTableEditView(&host);
        // The casts give the braced list one element type; three different view pointers could not
        // be deduced to a common one.
        for (Glimmet::CTableView* view : { static_cast<Glimmet::CTableView*>(patrols),
                 static_cast<Glimmet::CTableView*>(patterns), static_cast<Glimmet::CTableView*>(editor) }) {
            view->setFixedSize(kListWidth, 150);
            left->addWidget(view);
        }
        columns->addLayout(left);

        // Four patrols are set up but only numbers 1 and 2 receive points, so the list shows
        // patrols with and without a path.
        patrolModel.resetPatrols(4);
        CruisePathStruct first;
        first.iCruiseNo = 1;
        first.vecPoints.resize(2);
        first.vecPoints[0].iPresetNo = 1;
        first.vecPoints[1].iPresetNo = 2;
        CruisePathStruct second = first;
        second.iCruiseNo = 2;
        patrolModel.applyPatrolPaths({ first, second }, 4);
        // Rows count from zero, so this is patrol 2. The disc test expects the stop text in this
        // cell.
        patrolModel.setPlayingRow(patrolModel.index(1, 2), true);
        patrols->setModel(&patrolModel);
        patrols->setItemDelegate(new Glimmet::CRightToLeftPixmapDelegate(patrols));

        Pellox::Pattern ability;
        ability.bSupport = true;
        ability.patternNo = { 1, 4 };
        patternModel.resetPatterns(ability);
        // Recording and playing are put on different rows, 0 and 2, so that one picture shows both
        // states beside idle patterns.
        patternModel.setRecordingRow(patternModel.index(0, 2), true);
        patternModel.setPlayingRow(patternModel.index(2, 2), true);
        patterns->setModel(&patternModel);
        patterns->setItemDelegate(new Glimmet::CRightToLeftPixmapDelegate(patterns));

        // Only preset 1 is given a name; preset 2 is listed with its number alone.
        PresetStruct gate;
        gate.iPresetNo = 1;
        gate.strName = "Gate";
        PresetStruct yard;
        yard.iPresetNo = 2;
        editModel.setPresets({ gate, yard });
        editModel.setStayTimeRange(Pellox::Patrol());
        editModel.setSpeedRange(Pellox::Patrol());
        CruisePathStruct edited;
        edited.iCruiseNo = 1;
        // The middle point refers to preset 34, which is not in the list given to setPresets. Row
        // 1 must still appear and read "Preset 34", between the points for presets 1 and 2.
        edited.vecPoints.resize(3);
        edited.vecPoints[0].iPresetNo = 1;
        edited.vecPoints[1].iPresetNo = 34; // a special preset keeps its place
        edited.vecPoints[2].iPresetNo = 2;
        for (PatrolPoint& point : edited.vecPoints) {
            point.iSpeed = 30;
            point.iStayTime = 15;
        }
        editModel.loadCruisePath(edited);
        editor->setModel(&editModel);
        editor->setItemDelegate(new Glimmet::CTableDelegate(editor));
        editor->setHeaderHidden(false);
        // The model supplies the column widths through header role 388, so the fit check later
        // measures against the widths the model asks for.
        for (int column = 0; column < 3; ++column)
            editor->setColumnWidth(column, editModel.headerData(column, Qt::Horizontal, 388).toInt());

        // Shown and settled before the pointer event, so that the disc already has its final
        // geometry when the position is looked up.
        host.show();
        settle();
        // The mouse over the top section, so that its hover look and tip show.
        QEnterEvent enter(QPointF(68, 28), QPointF(68, 28), QPointF(68, 28));
        // Sent straight to the viewport, where a graphics view receives its mouse events, so the
        // result does not depend on the real cursor. sendEvent returns only after delivery, which
        // is why an event on the stack will do.
        QApplication::sendEvent(disc->viewForTesting()->viewport(), &enter);
        settle();
    }

    // Owns the disc and the three views through Qt's parent chain, so the raw pointers below must
    // not be deleted. The models are members declared after it and are therefore destroyed before
    // it.
    QWidget host;
    CPTZCloud* disc = nullptr;
    CPatrolTableView* patrols = nullptr;
    CPatternTableView* patterns = nullptr;
    CPatrolTableEditView* editor = nullptr;
    CPatrolTableModel patrolModel;
    CPatternTableModel patternModel;
    CPatrolTableEditModel editModel;
};

// Fails for a text that is wider than `room` in the widget's font.
void expectFits(const QWidget* widget, const QString& text, int room, const char* what)
{
    // Measures the text on a single line without wrapping; a text exactly as wide as the room
    // still passes.
    EXPECT_LE(widget->fontMetrics().horizontalAdvance(text), room) << what << ": " << text.toStdString();
}

// The parameter is the language number: 0 for English, 1 for Chinese.
class PtzWidgetsLookTest : public ::testing::TestWithParam<int> {
protected:
    // Runs once for both languages, and the resources stay registered afterwards. They have to be
    // in place before a widget is built, since style sheets and pictures are looked up by path at
    // that time.
    static void SetUpTestSuite()
    {
        QResource::registerResource(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/ClientCommon.rcc")));
        QResource::registerResource(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/Glimmet.rcc")));
    }
    void SetUp() override
    {
        m_translators = Dorvane::loadTranslations(GetParam(), QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        // An empty list would leave the texts untranslated; the fatal check in SetUp makes the
        // test body be skipped instead.
        ASSERT_FALSE(m_translators.isEmpty());
    }
    // Removes this run's translators, so that the next language does not find texts of the
    // previous one.
    void TearDown() override { Dorvane::unloadTranslations(m_translators); }
    // Goes into the picture names, so the two runs do not overwrite each other's files.
    QString language() const { return GetParam() == 0 ? QStringLiteral("en") : QStringLiteral("zh"); }

    QVector<QTranslator*> m_translators;
};

TEST_P(PtzWidgetsLookTest, TheDiscListsAndEditorShowWordsThatFit)
{
    Widgets widgets;
    const bool english = GetParam() == 0;
    // The constructor left the pointer over the top section, so the disc's tip must be the one for
    // Up.
    EXPECT_EQ(widgets.disc->toolTip(), english ? QStringLiteral("Up") : QString::fromUtf8("上"));
    EXPECT_EQ(widgets.patrolModel.index(0, 1).data().toString(),
        english ? QStringLiteral("Patrol1") : QString::fromUtf8("巡航1"));
    // Row 1 was marked as playing, so its tip must offer to stop. The next check does the same
    // with the recording row of the patterns.
    EXPECT_EQ(widgets.patrolModel.index(1, 2).data(468).toString(),
        english ? QStringLiteral("Stop patrol") : QString::fromUtf8("停止巡航"));
    EXPECT_EQ(widgets.patternModel.index(0, 2).data(467).toString(),
        english ? QStringLiteral("Stop recording") : QString::fromUtf8("停止记录轨迹"));
    EXPECT_EQ(widgets.editModel.index(1, 0).data().toString(),
        english ? QStringLiteral("Preset 34") : QString::fromUtf8("预置点 34"));

    // Names and headers fit their columns (the name column keeps room for
    // the operation icons beside it).
    for (int row = 0; row < widgets.patrolModel.rowCount(); ++row)
        expectFits(widgets.patrols, widgets.patrolModel.index(row, 1).data().toString(),
            widgets.patrols->columnWidth(1), "patrol name");
    for (int row = 0; row < widgets.patternModel.rowCount(); ++row)
        expectFits(widgets.patterns, widgets.patternModel.index(row, 1).data().toString(),
            widgets.patterns->columnWidth(1), "pattern name");
    // Six pixels of each column are held back from the text: a column of 100 pixels allows a
    // header of at most 94.
    for (int column = 0; column < 3; ++column)
        expectFits(widgets.editor, widgets.editModel.headerData(column, Qt::Horizontal).toString(),
            widgets.editor->columnWidth(column) - 6, "editor header");
    keep(widgets.host, QStringLiteral("ptz-widgets-%1.png").arg(language()));
}

TEST_P(PtzWidgetsLookTest, ThePresetNameDialogShowsWordsThatFit)
{
    CInputPresetInfoDlg dialog;
    dialog.show();
    settle();
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelName"));
    // findChild gives null when no child has that name and type; the fatal check ends the test
    // before the label is used.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), GetParam() == 0 ? QStringLiteral("Name") : QString::fromUtf8("名称"));
    expectFits(label, label->text(), label->width(), "name label");
    // Nothing has been typed, so the picture kept next shows the dialog as it stands after OK with
    // an untouched field.
    dialog.ClickedOKBtn();
    keep(dialog, QStringLiteral("ptz-preset-name-%1.png").arg(language()));
}

// The whole panel: the speed labels and every tool tip are words (not keys)
// and the labels fit beside the slider.
TEST_P(PtzWidgetsLookTest, ThePanelShowsWordsThatFit)
{
    QWidget host;
    host.setObjectName(QStringLiteral("PtzLookHost"));
    host.setStyleSheet(QStringLiteral("#PtzLookHost { background-color: #1B1D21; } QWidget { color: #D0D0D0; }")
        + Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/OrvoPlayWindow/OrvoPlayWindow.qss")));
    auto* layout = new QVBoxLayout(&host);
    auto* panel = new CPTZControlWnd(&host, false);
    layout->addWidget(panel);
    // The panel has no camera yet, so it is enabled by hand to get the labels and buttons in their
    // active look.
    panel->setPTZEnabled(true);
    host.resize(300, 620);
    host.show();
    settle();
    const bool english = GetParam() == 0;
    auto* slow = panel->findChild<QLabel*>(QStringLiteral("label"));
    auto* fast = panel->findChild<QLabel*>(QStringLiteral("label_2"));
    // Both pointers are needed by the checks that follow, so a missing label ends the test here.
    ASSERT_TRUE(slow && fast);
    EXPECT_EQ(slow->text(), english ? QStringLiteral("Slow") : QString::fromUtf8("慢"));
    EXPECT_EQ(fast->text(), english ? QStringLiteral("Fast") : QString::fromUtf8("快"));
    expectFits(slow, slow->text(), slow->width(), "slow label");
    expectFits(fast, fast->text(), fast->width(), "fast label");
    // Spots a translation key by a small letter followed by a capital, or a letter followed
    // directly by a digit. "stopPatrol" and "Preset7" match, "Stop patrol" and "Preset 7" do not.
    // A patrol name such as "Patrol1" would match as well, so the pattern is applied only to tips
    // and to the hint.
    static const QRegularExpression key(QStringLiteral("[a-z][A-Z]|[A-Za-z][0-9]"));
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        // A button without a tip has no text to judge.
        if (button->toolTip().isEmpty())
            continue;
        EXPECT_FALSE(key.match(button->toolTip()).hasMatch())
            << button->objectName().toStdString() << ": " << button->toolTip().toStdString();
    }
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("m_pTabWidget"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabToolTip(0), english ? QStringLiteral("Preset") : QString::fromUtf8("预置点"));
    // Rows start at zero, so row 6 belongs to preset 7; the name is filled in although no camera
    // is set.
    EXPECT_EQ(
        panel->presetTable()->item(6, 1)->text(), english ? QStringLiteral("Preset 7") : QString::fromUtf8("预置点 7"));
    keep(host, QStringLiteral("ptz-panel-%1.png").arg(language()));

    // Without a camera the empty preset list tells why, in words.
    panel->setCamera(nullptr);
    settle();
    auto* hint = panel->findChild<QLabel*>(QStringLiteral("m_pLabelPresetHint"));
    ASSERT_NE(hint, nullptr);
    // isVisible also requires every parent to be shown, so this relies on the host having been
    // shown above.
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(key.match(hint->text()).hasMatch()) << hint->text().toStdString();
    // For a wrapped text this compares the height needed at the label's present width with the
    // height it has; a larger need would mean that lines are cut off.
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << hint->text().toStdString();
    keep(host, QStringLiteral("ptz-panel-empty-%1.png").arg(language()));
}

// Each of the three tests runs twice. The expected texts treat any value other than 0 as Chinese,
// so a further language needs its own expectations and its own name in language().
INSTANTIATE_TEST_SUITE_P(Languages, PtzWidgetsLookTest, ::testing::Values(0, 1));

} // namespace
