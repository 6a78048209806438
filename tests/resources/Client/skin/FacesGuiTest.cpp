// The client's windows as a user sees them, in English and in Chinese, with
// the shipped skin and translations loaded as the client loads them: no
// label, button, tab or list row shows a text wider or taller than its room,
// and every text stands out at least 3:1 from its background. The buttons
// the forms make 32 px high are 32 px high on screen.
//
// ATELON_FACES_SHOTS=FOLDER keeps a picture of every window checked.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QSet>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "platform/Dorvane/GroupSource.h"
#include "platform/Glimmet/AddCustomLayoutWidget.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/LabelWithLeftPoint.h"
#include "platform/Glimmet/SelectCutNum.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/devices/ActiveDeviceDialog.h"
#include "src/Calvia/FW/devices/AddDeviceDialog.h"
#include "src/Calvia/FW/devices/AddDeviceDialogTavo.h"
#include "src/Calvia/FW/devices/BroadcastDlg.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"
#include "src/Calvia/FW/devices/DeviceMgrFrame.h"
#include "src/Calvia/FW/devices/DeviceMgrModel.h"
#include "src/Calvia/FW/devices/TavoDeviceInfo.h"
#include "src/Calvia/FW/devices/TavoNetinfoDlg.h"
#include "src/Calvia/FW/devices/TavoOnlineDevice.h"
#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/logs/LogBackup.h"
#include "src/Calvia/FW/mainview/MVResourceModel.h"
#include "src/Calvia/FW/mainview/MVResourceView.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerModel.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerView.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/DispFrame.h"
#include "src/Calvia/FW/shell/LockWidget.h"
#include "src/Calvia/FW/shell/LockWnd.h"
#include "src/Calvia/FW/shell/MainDragFrame.h"
#include "src/Calvia/FW/shell/MainWindow.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/ShellResources.h"
#include "src/Calvia/FW/shell/SkinLoader.h"
#include "src/Calvia/FW/shell/UnlockWidget.h"
#include "src/Calvia/FW/shell/UserInfoFrame.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/temperature/data/DevRulerTreeModel.h"
#include "tests/resources/Client/skin/FaceCheck.h"
#include "tests/src/Calvia/FW/login/users/PageSupport.h"
#include "tests/src/Calvia/FW/login/users/UserAdminFixture.h"

using namespace clientframework;
using facecheck::FaceChecker;

namespace {

// Builds windows of the client in chosen states and turns everything unreadable in them into lines
// of text that the tests expect to be absent. Each scene goes through check(), which runs a
// FaceChecker over one shown window and hands back its faults. The planted cases come first and
// prove that the checker finds a known fault and stays silent on a good face. FacesTest then loads
// the skin once for the suite, and walk() collects the faults of one language's scenes into one
// list. The scenes share the application's font, style sheet, singletons and added devices, so
// their order matters.
const char* const kSkinFiles[]
    = { "Glimmet.rcc", "ClientCommon.rcc", "ClientFramework.rcc", "Device.rcc", "MainViewTree.rcc" };
// The skin's left padding of a menu entry's text.
constexpr int kMenuTextIndent = 24;
// A password of the middle strength, so that the meter shows its longest word.
const char kMediumPassword[] = "abcDef1g";

// Gives back the checker's faults for one window that is already shown; the list is copied out,
// since the checker ends with this call. The scene name is both the prefix of the faults and the
// picture's file name, so two scenes of the same name overwrite each other's picture, as the
// planted cases do.
QStringList check(QWidget* window, const QString& scene)
{
    // Handles the pending show, layout and polish events first, so that sizes and colours are
    // final when the window is grabbed.
    QCoreApplication::processEvents();
    // An unset variable and an empty one both read as empty, and then no picture is written. The
    // picture is taken before the check, so it is there for a window with faults too.
    if (const QByteArray shots = qgetenv("ATELON_FACES_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        window->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + scene + QStringLiteral(".png"));
    }
    FaceChecker checker(scene);
    checker.checkWindow(window);
    return checker.faults();
}

// The checker itself, on planted faces of a dark window.
struct PlantedCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    // Makes the one widget under test as a child of the page, which then owns it. The widget has
    // to carry the object name "planted", because the test looks for that name in the fault.
    std::function<QWidget*(QWidget* page)> plant;
    const char* fault; // part of the expected fault; null when none
};

// The fixture holds no state of its own; everything a case needs is in its PlantedCase parameter.
class PlantedFaces : public ::testing::TestWithParam<PlantedCase> { };

// Makes a label with a fixed place and size, so that the caller decides by width and height alone
// whether the text fits. It starts at 10, 10 and should stay within the 400 by 200 page. The
// colour comes from the label's own style sheet, while the 12 px font comes from the page's.
QLabel* darkLabel(QWidget* page, const QString& text, const char* colour, int width, int height)
{
    auto* label = new QLabel(text, page);
    label->setObjectName(QStringLiteral("planted"));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    label->setGeometry(10, 10, width, height);
    return label;
}

// Shows one planted widget on a dark page and compares the faults with the case. A case with a
// fault must give exactly one: a second one would mean that the checker also objects to something
// that was planted as good.
TEST_P(PlantedFaces, AreFoundOrPass)
{
    QWidget page;
    // The background is tied to the page's name, so the planted children do not get a background
    // of their own from this rule, while the font size reaches all of them.
    page.setStyleSheet(QStringLiteral("QWidget#page { background-color: #1D1F22; } QWidget { font-size: 12px; }"));
    page.setObjectName(QStringLiteral("page"));
    // Asks Qt to paint the style sheet's background for this plain widget; the contrast is
    // measured against what is really painted.
    page.setAttribute(Qt::WA_StyledBackground);
    page.resize(400, 200);
    GetParam().plant(&page);
    page.show();
    const QStringList faults = check(&page, QStringLiteral("planted"));
    // A null fault marks a good face, for which the list has to be empty. The faults are printed
    // one per line when it is not.
    if (!GetParam().fault) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        return;
    }
    // Any other count ends the test here, so faults[0] is read only when it exists.
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].contains(QLatin1String("\"planted\""))) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].contains(QLatin1String(GetParam().fault))) << faults[0].toStdString();
}

// By the WCAG formula #E6E6E6 on the page's #1D1F22 comes to about 13:1 and passes, while #3C3F44
// comes to about 1.6:1 and falls below the limit of 3. The cut texts use the light colour, so that
// their size is the only thing wrong with them.
INSTANTIATE_TEST_SUITE_P(Checker, PlantedFaces,
    ::testing::Values(
        PlantedCase { "LightTextFits",
            [](QWidget* p) { return darkLabel(p, QStringLiteral("Medium"), "#E6E6E6", 80, 20); }, nullptr },
        PlantedCase { "LongTextCut",
            [](QWidget* p) { return darkLabel(p, QStringLiteral("Medium"), "#E6E6E6", 30, 20); }, "px wide" },
        PlantedCase { "GreyOnDarkGrey",
            [](QWidget* p) { return darkLabel(p, QStringLiteral("Medium"), "#3C3F44", 80, 20); }, "contrast" },
        PlantedCase { "SecondLineCut",
            [](QWidget* p) {
                // With wrapping on, the 90 px width sends the text to further lines, and 20 px of
                // height has no room for a second line of a 12 px font. The fault is therefore one
                // of height, worded differently from a line that is too wide.
                QLabel* label = darkLabel(p, QStringLiteral("Two kinds of characters at least"), "#E6E6E6", 90, 20);
                label->setWordWrap(true);
                return label;
            },
            "wrapped text" },
        PlantedCase { "PointCoversText",
            [](QWidget* p) {
                // The label is 12 px wider than its text, so a plain label would hold it. The case
                // still expects a width fault, which means that the room has to be counted without
                // the part taken by the point.
                auto* label = new Glimmet::CLabelWithLeftPoint(QStringLiteral("User type"), p);
                label->setObjectName(QStringLiteral("planted"));
                label->setStyleSheet(QStringLiteral("color: #E6E6E6;"));
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                label->setGeometry(10, 10, label->fontMetrics().horizontalAdvance(label->text()) + 12, 22);
                return label;
            },
            "px wide" },
        PlantedCase { "ButtonTextCut",
            [](QWidget* p) {
                auto* button = new Glimmet::CCommandButton(QStringLiteral("Change Password"), p);
                button->setObjectName(QStringLiteral("planted"));
                // The padding takes 12 px on each side, so a button 80 px wide leaves 80 - 24 = 56
                // px for "Change Password".
                button->setStyleSheet(QStringLiteral("color: white; background: #C8102E; padding: 0 12px;"));
                button->setGeometry(10, 10, 80, 32);
                return button;
            },
            "room is" }),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

// Menus are windows of their own: their entries are read as the menu shows.
TEST(PlantedMenuFaces, AreFoundOrPass)
{
    const struct {
        const char* colour;
        const char* fault; // part of the expected fault; null when none
    } cases[] = {
        { "#E6E6E6", nullptr },
        { "#3C3F44", "contrast" },
    };
    // On the menu's #25282C the light colour stands at about 12:1 and the grey at about 1.4:1, so
    // only the second one has to be reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        QMenu menu;
        menu.setObjectName(QStringLiteral("planted"));
        menu.setStyleSheet(QStringLiteral("QMenu { color: %1; background-color: #25282C; font-size: 12px; }"
                                          "QMenu::item { padding: 6px 24px; }")
                               .arg(QLatin1String(c.colour)));
        menu.addAction(QStringLiteral("Remote configuration"));
        // popup() returns at once, where exec() would block until the menu closes, so the menu can
        // be checked from here while it is open.
        menu.popup(QPoint(10, 10));
        const QStringList faults = check(&menu, QStringLiteral("planted-menu"));
        menu.close();
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // The fault names the entry by its index; the menu has a single action, hence "entry 0"
        // below. A wrong count leaves the whole test, not just this colour.
        ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults[0].contains(QLatin1String("entry 0"))) << faults[0].toStdString();
        EXPECT_TRUE(faults[0].contains(QLatin1String(c.fault))) << faults[0].toStdString();
    }
}

// Adds the skin, the languages and the scenes to the user administration fixture, whose
// createUser() and relogin() supply the accounts. The scene methods only return faults, so one
// test run reports the faults of all its windows together.
class FacesTest : public useradmin::UserAdminTest {
protected:
    // Runs once for all tests of the suite, after the base class has set itself up. The resources
    // are registered before the style sheet is built and applied, and the fonts and styles are in
    // place before the first window exists. An ASSERT leaves this method at the first resource
    // file that cannot be registered.
    static void SetUpTestSuite()
    {
        UserAdminTest::SetUpTestSuite();
        for (const char* file : kSkinFiles)
            ASSERT_TRUE(QResource::registerResource(
                QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/")) + QLatin1String(file)))
                << file;
        // The client's font and style sheet (its start-up steps).
        QFont font(QStringLiteral("Microsoft YaHei"));
        // A size in pixels, not in points, keeps the text widths independent of the screen's
        // resolution. Kerning and the antialiasing hint also shape the measured text, so they have
        // to match what the client sets.
        font.setPixelSize(12);
        font.setKerning(false);
        font.setStyleHint(QFont::AnyStyle, QFont::PreferAntialias);
        QApplication::setFont(font);
        qApp->setStyleSheet(BuildStyleSheet());
        initShellResources();
        CComponentManager::Instance()->init();
        DevRulerTreeModel::Instance()->loadRulerTree(protocol::HistoricalData());
    }
    static void TearDownTestSuite()
    {
        // The style sheet belongs to the application, not to the suite, so it is cleared here to
        // keep the skin off windows made later in the same process.
        qApp->setStyleSheet(QString());
        UserAdminTest::TearDownTestSuite();
    }

    // The windows in `language` (0 English, 1 Chinese), each in its states.
    QStringList walk(int language)
    {
        // This object lives until the end of walk() and so outlasts every window made below. The
        // language is set before the first of them is built.
        CClientPropertyMgr languages(QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
        languages.setLanguageType(static_cast<unsigned>(language));
        // The module names are translated when the table is made, as the
        // client makes it after its translations are in.
        CComponentManager::Instance()->init();
        const QString tag = language == 0 ? QStringLiteral("en") : QStringLiteral("zh");
        QStringList faults;
        // The order of the scenes matters. deviceList() adds D1, D2 and D4 and expects exactly
        // three rows; broadcastDialog() then needs at least one added device. resourceTree() adds
        // D3 and therefore comes after deviceList(), whose count would otherwise be four in a
        // fresh run.
        faults << loginWindow(tag);
        faults << mainWindow(tag);
        faults << addDeviceDialog(tag);
        faults << discoveryDialogs(tag);
        faults << deviceList(tag);
        faults << onlineDevices(tag);
        faults << broadcastDialog(tag);
        faults << divisionWindows(tag);
        faults << resourceTree(tag);
        faults << fileWindows(tag);
        return faults;
    }

    // The log backup with a path typed in, and Qt's own file dialog as the
    // client's choosers open it.
    static QStringList fileWindows(const QString& tag)
    {
        QStringList faults;
        CLogBackup backup;
        // findChild() without a name takes the first combo box it meets. The text goes in as typed
        // text, so it need not be among the box's entries.
        backup.findChild<QComboBox*>()->setEditText(QStringLiteral("/home/operator/Documents/logs.xml"));
        backup.show();
        faults << check(&backup, tag + QStringLiteral("-log-backup"));
        QTemporaryDir dir;
        EXPECT_TRUE(dir.isValid());
        // Leaves an empty file behind, so that the dialog's list has a row to check. Its name has
        // to match the dialog's *.csv filter to be listed. The folder goes when `dir` ends, after
        // the dialog, which is declared later.
        QFile(dir.filePath(QStringLiteral("alarms.csv"))).open(QIODevice::WriteOnly);
        QFileDialog dialog(nullptr, QStringLiteral("Save"), dir.path(), QStringLiteral("CSV (*.csv)"));
        // A native dialog is not made of Qt widgets, so the checker could not read its texts and
        // the skin would not apply to it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(QStringLiteral("export.csv"));
        dialog.resize(640, 380);
        dialog.show();
        faults << check(&dialog, tag + QStringLiteral("-file-dialog"));
        // The header's room right of its last column is the header's own.
        for (QHeaderView* header : dialog.findChildren<QHeaderView*>()) {
            // The file dialog holds more than one view, and a header that is not on screen has
            // nothing to judge.
            if (!header->isVisible())
                continue;
            const QImage picture = header->grab().toImage();
            // Takes one pixel close to the right end at half the height, where no column is
            // expected. Lightness runs from 0 to 255: a dark #1D1F22 gives 31 and passes, while a
            // light #E6E6E6 gives 230 and is reported.
            const QColor end = picture.pixelColor(picture.width() - 2, picture.height() / 2);
            if (end.lightness() > 128)
                faults << tag + QStringLiteral("-file-dialog: the list header ends in a light strip");
        }
        return faults;
    }

    // The live view's division windows over the shipped built-in divisions
    // and one user-defined division: the pop-up with a division marked, the
    // tool bar with three resident divisions, the user-defined division
    // editor adding a merged grid, its tip for a missing name, and the
    // editor changing the file's division.
    static QStringList divisionWindows(const QString& tag)
    {
        QStringList faults;
        QTemporaryDir dir;
        EXPECT_TRUE(dir.isValid());
        const QString builtIn = dir.filePath(QStringLiteral("WidgetLayout.xml"));
        const QString custom = dir.filePath(QStringLiteral("CustomWidgetLayout.xml"));
        // Works on a copy in the temporary folder, next to the user-defined file, so the shipped
        // file is only read.
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(ATELON_WIDGET_LAYOUT), builtIn));
        Glimmet::SplitLayout lobby;
        lobby.type = SplitTypeData::Split_Custom_1;
        lobby.name = QStringLiteral("Lobby");
        lobby.rows = lobby.columns = 3;
        // The rectangles count grid cells as x, y, width and height. The 2 by 2 window takes four
        // cells and the five single ones take the rest, so the 3 by 3 grid is covered exactly
        // once: 4 + 5 = 9.
        lobby.windows = { QRect(0, 0, 2, 2), QRect(2, 0, 1, 1), QRect(2, 1, 1, 1), QRect(0, 2, 1, 1), QRect(1, 2, 1, 1),
            QRect(2, 2, 1, 1) };
        QFile file(custom);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Glimmet::WriteSplitLayouts({ lobby }, Glimmet::kWidgetLayoutVersion));
        // Closing writes out what is still buffered; the manager, the popup and the editor open
        // the file by its path afterwards.
        file.close();
        Glimmet::CWidgetLayoutMgr manager;
        EXPECT_TRUE(manager.LoadLayoutFiles({ builtIn, custom }));
        {
            Glimmet::CSelectCutNum popup(&manager, nullptr);
            // Rules of the application's style sheet that select by object name match the popup
            // through this name.
            popup.setObjectName(QStringLiteral("m_pSelectCutNum"));
            popup.UpdatetCustomLayoutBtns(custom);
            popup.SetMaxWndNum(64, false);
            popup.onSetCheckedBtn(SplitTypeData::Split_2_4);
            popup.show();
            // Proves that the division from the custom file really got a button; without it the
            // scene could pass while the button is missing.
            EXPECT_TRUE(popup.GetButton(SplitTypeData::Split_Custom_1));
            faults << check(&popup, tag + QStringLiteral("-division-popup"));
        }
        {
            // The bar on the live view's bottom bar colour.
            QWidget frame;
            frame.setObjectName(QStringLiteral("toolbar"));
            frame.setStyleSheet(QStringLiteral("QWidget#toolbar { background-color: #1D1F22; }"));
            // A plain QWidget stands in for the bottom bar, and its painted colour is what the
            // bar's contrast is measured against.
            frame.setAttribute(Qt::WA_StyledBackground);
            auto* row = new QHBoxLayout(&frame);
            auto* bar = new CSplitBtnContainerView(&frame);
            bar->setFixedSize(160, 40);
            row->addWidget(bar);
            bar->setLayoutManager(&manager);
            SplitBtnItems items;
            // Each type number becomes one item and each item one button, so the three types have
            // to give the three buttons expected below.
            for (const int type : { 201, 4, 2 }) {
                auto item = std::make_shared<CSplitBtnItem>();
                item->setData(CSplitBtnItem::SplitTypeRole, type);
                items.push_back(item);
            }
            bar->rebuildButtons(items);
            frame.show();
            EXPECT_EQ(bar->buttons().size(), 3u);
            faults << check(&frame, tag + QStringLiteral("-division-toolbar"));
        }
        Glimmet::CAddCustomLayoutWidget editor(custom);
        editor.SetMode(Glimmet::CAddCustomLayoutWidget::ModeAdd);
        editor.show();
        // The merge works on the current selection, so the cells are selected first;
        // MergeSelection() reports whether there was something to merge.
        editor.SelectCells(0, 0, 1, 1);
        EXPECT_TRUE(editor.MergeSelection());
        auto* name = editor.findChild<QLineEdit*>(QStringLiteral("m_pEditName"));
        EXPECT_TRUE(name);
        if (name)
            name->setText(QStringLiteral("Gate"));
        faults << check(&editor, tag + QStringLiteral("-custom-division"));
        // With the name gone, Save() has to refuse and show the tip. The refusal also leaves the
        // custom file as it was, which the editing step below relies on.
        if (name)
            name->clear();
        EXPECT_FALSE(editor.Save());
        EXPECT_TRUE(Glimmet::CToolTip::IsVisible());
        // The tip is a top-level window of its own and not a child of the editor, so checking the
        // editor does not cover it. It is found among the application's windows by its object
        // name.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == QLatin1String("GlimmetToolTip"))
                faults << check(top, tag + QStringLiteral("-custom-division-tip"));
        }
        // Takes the tip away before the next scene, so that it is not left on screen beside the
        // editor.
        Glimmet::CToolTip::HideText();
        // Changing the user-defined division of the file.
        editor.SetMode(Glimmet::CAddCustomLayoutWidget::ModeEdit);
        // The file holds a single division, Lobby, so this type shows that the editor has loaded
        // it and is not still on the grid from the adding mode.
        EXPECT_EQ(editor.GetEditedLayout().type, SplitTypeData::Split_Custom_1);
        faults << check(&editor, tag + QStringLiteral("-custom-division-edit"));
        return faults;
    }

    // A checked entry of the camera menu shows its mark at the right only:
    // the entry's left padding stays one plain colour.
    static QStringList oneMarkPerCheckedEntry(QMenu* menu, const QString& scene)
    {
        QStringList faults;
        // In this format the alpha byte is the same for every pixel, so two values differ only
        // when their visible colours do.
        const QImage face = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QAction* action : menu->actions()) {
            if (!action->isVisible() || !action->isChecked())
                continue;
            const QRect entry = menu->actionGeometry(action);
            // Leaves out 2 px on each side of the padding, so that borders and the text's first
            // pixels do not count. With an indent of 24 the strip is 24 - 4 = 20 px wide and
            // covers the columns from left + 2 to left + 21.
            const QRect left(entry.left() + 2, entry.top() + 2, kMenuTextIndent - 4, entry.height() - 4);
            QSet<QRgb> colours;
            for (int y = left.top(); y <= left.bottom(); ++y) {
                for (int x = left.left(); x <= left.right(); ++x)
                    colours.insert(face.pixel(x, y));
            }
            // An untouched strip holds one colour. A mark adds at least a second one, and its
            // smoothed edges usually add more.
            if (colours.size() > 1)
                faults << QStringLiteral("%1: entry \"%2\" has a mark at its left").arg(scene, action->text());
        }
        return faults;
    }

    // The main view's resource tree over the groups of the devices added so
    // far and D3 with its group, a camera's menu open, then its stream menu.
    static QStringList resourceTree(const QString& tag)
    {
        // The device is added before the group source is installed, and the source is removed only
        // after the block below has destroyed the models and the view that read from it.
        acceptance::addSiteDevice("D3", true);
        Dorvane::InstallGroupSource();
        QStringList faults;
        {
            quarrin::CGroupManagerDeletage groups;
            // The data passes from the group model through the filter to the resource model and on
            // to the view. Each object is declared after the one it reads from, so they are
            // destroyed in the reverse order and none outlives its source.
            CMainViewGroupModel model(groups.GetSharedManager(), nullptr, true);
            QSortFilterProxyModel filter;
            filter.setSourceModel(&model);
            CMVResourceModel resources;
            resources.SetFilterModel(&filter);
            CMVResourceView view;
            view.setModel(&resources);
            view.resize(320, 480);
            view.show();
            // Searches the groups and their direct rows for the first camera whose
            // GetHighTempType() is 0. Rows without a camera give null and are passed over; an
            // invalid index means that there is no such row yet.
            const auto cameraRow = [&]() -> QModelIndex {
                for (int g = 0; g < resources.rowCount(); ++g) {
                    const QModelIndex group = resources.index(g, 0);
                    for (int r = 0; r < resources.rowCount(group); ++r) {
                        const QModelIndex row = resources.index(r, 0, group);
                        if (auto* camera = view.CameraOf(row); camera && camera->GetHighTempType() == 0)
                            return row;
                    }
                }
                return QModelIndex();
            };
            // The devices come in through notifications, so both loops are pumped until a camera
            // turns up. The 10 second limit makes a missing camera a failed expectation and not a
            // test that hangs.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!cameraRow().isValid() && std::chrono::steady_clock::now() < end) {
                testpeer::flushNotifyLoop();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            const QModelIndex row = cameraRow();
            EXPECT_TRUE(row.isValid());
            view.expandAll();
            // The row is selected and made current before the picture, so the colours of a
            // selected row are checked as well.
            view.selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
            view.setCurrentIndex(row);
            faults << check(&view, tag + QStringLiteral("-resource-tree"));
            // The menu runs its own loop: it is read and closed from there.
            bool opened = false;
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                // Until the menu is open there is no active popup, and the timer simply tries
                // again 5 ms later.
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                // Stops the timer before the first check(), which processes events itself: a timer
                // still running could fire there and enter this function a second time.
                poll.stop();
                opened = true;
                faults << check(menu, tag + QStringLiteral("-resource-tree-menu"));
                for (QAction* entry : menu->actions()) {
                    if (QMenu* sub = entry->menu(); sub && entry->isVisible()) {
                        // Opens the submenu at the top right corner of its entry without blocking.
                        // It is closed again before the next entry is taken, so only one submenu
                        // is open at a time.
                        sub->popup(menu->mapToGlobal(menu->actionGeometry(entry).topRight()));
                        // The entry's position in the menu goes into the scene name and keeps the
                        // submenus' faults and pictures apart.
                        const QString scene = tag + QStringLiteral("-resource-tree-menu-")
                            + QString::number(menu->actions().indexOf(entry));
                        faults << check(sub, scene);
                        faults << oneMarkPerCheckedEntry(sub, scene);
                        sub->close();
                    }
                }
                // Closing the menu ends its own event loop, which lets onShowMenu() below return.
                menu->close();
            });
            poll.start();
            // Without a camera no menu is asked for; `opened` then stays false and the expectation
            // after it fails.
            if (row.isValid())
                view.onShowMenu(QPoint());
            EXPECT_TRUE(opened);
        }
        Dorvane::UninstallGroupSource();
        return faults;
    }

    static QStringList loginWindow(const QString& tag)
    {
        // Shows the login window in three states, each with a frame of its own. The blocks destroy
        // one frame before the next is made, so no state carries over.
        QStringList faults;
        {
            CLoginFrame connect;
            connect.setServerConnected(false);
            connect.show();
            faults << check(&connect, tag + QStringLiteral("-login-connect"));
        }
        {
            CLoginFrame registration;
            registration.setLoginMode(0);
            registration.show();
            useradmin::field(registration, "pPassword")->setText(QLatin1String(kMediumPassword));
            // Calls the slot by name. In the same thread it runs at once, so the tip is already up
            // when the window is checked.
            QMetaObject::invokeMethod(&registration, "OnShowLoginTip");
            faults << check(&registration, tag + QStringLiteral("-login-register"));
        }
        CLoginFrame login;
        login.setLoginMode(1);
        login.show();
        faults << check(&login, tag + QStringLiteral("-login"));
        return faults;
    }

    // The device list with three devices (a camera, a dual camera and a
    // pyrometer gateway, whose rows show different operation icons).
    static QStringList deviceList(const QString& tag)
    {
        QStringList faults;
        for (const char* device : { "D1", "D2", "D4" })
            acceptance::addSiteDevice(device);
        CDeviceMgrFrame frame(std::make_shared<quarrin::CDeviceManagerDelegate>(), nullptr);
        frame.resize(1200, 520);
        frame.show();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The rows appear as notifications are delivered, so the wait ends with the third row or
        // after 10 seconds. The exact count below then also catches a device too many.
        while (frame.deviceModel()->rowCount() < 3 && std::chrono::steady_clock::now() < end) {
            testpeer::flushNotifyLoop();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(frame.deviceModel()->rowCount(), 3);
        faults << check(&frame, tag + QStringLiteral("-device-list"));
        return faults;
    }

    // The online-device pane with the site's discoverable devices, one of
    // them inactive, one row checked.
    static QStringList onlineDevices(const QString& tag)
    {
        TavoOnlineDevice pane;
        pane.resize(1014, 478);
        pane.show();
        QStandardItemModel* rows = pane.onlineModelForTesting();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Discovery answers arrive over time and are taken in by the event loop. More than seven
        // rows are accepted, so the wait only needs a lower bound.
        while (rows->rowCount() < 7 && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_GE(rows->rowCount(), 7);
        // The row is checked only after it has arrived; on an empty model there would be no valid
        // index to set.
        if (rows->rowCount() > 0)
            rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        return check(&pane, tag + QStringLiteral("-online-devices"));
    }

    // The voice broadcast window over the devices the device list added, the
    // first one checked.
    static QStringList broadcastDialog(const QString& tag)
    {
        CBroadcastDlg dialog;
        dialog.show();
        QStandardItemModel* model = dialog.modelForTesting();
        // Nothing is waited for here: the rows have to be there as soon as the window is shown,
        // from devices that an earlier scene added.
        EXPECT_GE(model->rowCount(), 1);
        // item(0) is null on an empty model. The expectation above has already reported that case,
        // and the window is still checked.
        if (model->rowCount() > 0)
            model->item(0)->setData(Qt::Checked, Qt::CheckStateRole);
        return check(&dialog, tag + QStringLiteral("-broadcast"));
    }

    // The add-device form in its adding modes, on its serial page, and
    // modifying a device of the cloud pass-through.
    static QStringList addDeviceDialog(const QString& tag)
    {
        QStringList faults;
        const struct {
            const char* scene;
            int mode;
            bool serial;
        } adds[] = {
            { "-add-device", 1, false },
            { "-add-device-range", 2, false },
            { "-add-device-serial", 1, true },
        };
        for (const auto& add : adds) {
            // The dialog receives a pointer to the record, so the record is declared first and
            // outlives it. Each pass starts from a fresh record, and nothing entered in one form
            // shows up in the next.
            LDEVICE_LOGIN_INFO record;
            CAddDeviceDialog dialog(nullptr, false, add.mode, &record);
            // The serial page is chosen by a click on its radio button, as a user would do it, and
            // before the window is shown.
            if (add.serial)
                useradmin::part<QRadioButton>(dialog, "m_pRadioBtnRS485")->click();
            dialog.show();
            faults << check(&dialog, tag + QLatin1String(add.scene));
        }
        LDEVICE_LOGIN_INFO record;
        // The record and the dialog get the same mode, so the form opens for the kind of device
        // that the record describes.
        record.addMode = CAddDeviceDialog::kModeCloud;
        record.name = QStringLiteral("Gate");
        record.address = QStringLiteral("127.0.10.11");
        record.httpPort = 8080;
        record.userName = QStringLiteral("admin");
        CAddDeviceDialog modify(nullptr, true, record.addMode, &record);
        modify.show();
        faults << check(&modify, tag + QStringLiteral("-modify-device"));
        return faults;
    }

    // The dialogs of devices found on the local network: activation with a
    // password of the middle strength, the single and the batch add, and
    // the network parameters of a device that switches DHCP and IPv6.
    static QStringList discoveryDialogs(const QString& tag)
    {
        QStringList faults;
        {
            TavoCommDialog::ActiveDeviceResult result;
            TavoCommDialog::CActiveDeviceDialog activation(nullptr, &result);
            useradmin::field(activation, "m_pPasswordLEdit")->setText(QLatin1String(kMediumPassword));
            activation.show();
            faults << check(&activation, tag + QStringLiteral("-activate-device"));
        }
        // Both adding dialogs below start from this one record; they live in separate blocks, one
        // after the other.
        LDEVICE_LOGIN_INFO record;
        record.name = QStringLiteral("127.0.10.11");
        record.address = QStringLiteral("127.0.10.11");
        {
            AddDeviceDialogTavo single(nullptr, 0, &record);
            single.show();
            faults << check(&single, tag + QStringLiteral("-add-discovered-device"));
        }
        {
            AddDeviceDialogTavoBatch batch(nullptr, 0, &record);
            batch.show();
            faults << check(&batch, tag + QStringLiteral("-add-discovered-devices"));
        }
        // The braces set every field to zero, so the text fields that are not filled below are
        // empty strings and the numbers are 0.
        TavoDeviceInfo info {};
        // The size has to come from the caller, because inside the lambda the array is only a
        // pointer. qstrncpy() always ends the text with a zero and cuts what is too long: a field
        // of 16 bytes takes at most 15 characters.
        const auto put = [](char* field, std::size_t size, const char* text) { qstrncpy(field, text, size); };
        put(info.serialNumber, sizeof info.serialNumber, "VA-D1-20240001");
        put(info.macAddress, sizeof info.macAddress, "02:00:7f:0a:00:0b");
        put(info.firmwareVersion, sizeof info.firmwareVersion, "V5.5.3 build 240101");
        put(info.ipv4Address, sizeof info.ipv4Address, "127.0.10.11");
        put(info.ipv4SubnetMask, sizeof info.ipv4SubnetMask, "255.255.255.0");
        put(info.ipv4Gateway, sizeof info.ipv4Gateway, "127.0.10.1");
        put(info.ipv6Address, sizeof info.ipv6Address, "fd00::11");
        info.ipv6PrefixLength = 64;
        info.port = 8000;
        info.httpPort = 80;
        info.gatewayFlag = 1;
        info.supportFlags = 7;
        info.validMark = 1;
        TavoCommDialog::CTavoNetinfoDlg network(nullptr, &info);
        useradmin::part<QCheckBox>(network, "m_pCheckBox_IPv6")->setChecked(true);
        network.resize(660, 794);
        network.show();
        faults << check(&network, tag + QStringLiteral("-network-parameters"));
        return faults;
    }

    // The view store's modules live in the window, so each window gets a
    // store of its own; the store deletes the modules it made (the
    // maintenance module is its own page) before the window goes.
    QStringList mainWindow(const QString& tag)
    {
        // The store is set up before the window is built and taken down while the window still
        // stands. The faults are plain strings, so they stay valid after both are gone.
        CViewStoregeManager::Instance()->init();
        auto window = std::make_unique<CMainWindow>();
        QStringList faults = mainWindowPages(window.get(), tag);
        CViewStoregeManager::Instance()->unInit();
        window.reset();
        return faults;
    }

    // Leads one window through its pages in turn: each step starts from the state the last one
    // left. A part that is not found fails its expectation and is skipped, and the remaining
    // scenes are still checked.
    QStringList mainWindowPages(CMainWindow* window, const QString& tag)
    {
        QStringList faults;
        window->resize(1280, 800);
        window->show();
        faults << check(window, tag + QStringLiteral("-home"));

        CMainWindowManager* windows = CMainWindowManager::Instance();
        for (const char* module : { "MainView", "Alarm", "History" }) {
            windows->openFrame(QLatin1String(module), QString());
            faults << check(window, tag + QStringLiteral("-") + QLatin1String(module));
        }
        // The page has to be opened first; findChild() below searches the whole window and is
        // expected to find it only then.
        windows->openFrame(QLatin1String(CmaintainAndManagement::kName), QString());
        auto* maintenance = window->findChild<CmaintainAndManagement*>();
        EXPECT_NE(maintenance, nullptr);
        if (maintenance) {
            faults << check(window, tag + QStringLiteral("-maintenance"));
            // Jumps to the account entry before asking for its page, so that the window shows the
            // user list when it is grabbed.
            maintenance->jumpToPage(CmaintainAndManagement::kAccountEntry, std::string());
            CUserManagement* users = maintenance->userManagementPage();
            EXPECT_NE(users, nullptr);
            if (users) {
                // "worker" is the account from makeUsers(). Selecting it puts a real user's data
                // on the page for the check.
                useradmin::selectUser(*users, "worker");
                faults << check(window, tag + QStringLiteral("-users"));
                useradmin::button(*users, "pAddBtn")->click();
                useradmin::field(*users, "m_pPassword")->setText(QLatin1String(kMediumPassword));
                faults << check(window, tag + QStringLiteral("-users-new"));
                // Cancelling drops the half-filled new user, so the walk leaves the accounts
                // unchanged.
                useradmin::button(*users, "m_pPushButtonCancel")->click();
            }
        }

        // The title bar's hover cards: the user name's and the status icon's.
        for (QFrame* card : { static_cast<QFrame*>(window->findChild<CUserInfoFrame*>()),
                 static_cast<QFrame*>(window->findChild<CDispFrame*>()) }) {
            EXPECT_NE(card, nullptr);
            if (!card)
                continue;
            // Puts the card 20 px from the window's right edge and 40 px below its top, in screen
            // coordinates. In a window 1280 px wide, a card of 200 px starts at x = 1280 - 200 -
            // 20 = 1060.
            card->move(window->mapToGlobal(QPoint(window->width() - card->width() - 20, 40)));
            card->show();
            faults << check(card, tag + QStringLiteral("-card-") + QLatin1String(card->metaObject()->className()));
            card->hide();
        }

        // The lock bar over the window's top, then its password bar.
        CLockWidget lock(window);
        // The bar takes the window's width here, so its texts get the room they have over a window
        // of 1280 px.
        lock.setFixedWidth(window->width());
        lock.move(window->mapToGlobal(QPoint(0, 0)));
        lock.show();
        faults << check(&lock, tag + QStringLiteral("-lock"));
        // Declared after its parent on purpose: it is destroyed first and takes itself off the
        // parent's list. In the other order the parent would delete an object that lives on the
        // stack.
        CUnlockWidget unlock(&lock);
        unlock.setFixedWidth(lock.width());
        unlock.move(lock.mapToGlobal(QPoint(0, 0)));
        unlock.show();
        faults << check(&unlock, tag + QStringLiteral("-unlock"));
        unlock.hide();
        lock.hide();
        // The unlock dialog of the full-screen view.
        CLockWnd unlockDialog(window);
        // show() does not block, so the dialog can be checked and hidden from here without a loop
        // of its own.
        unlockDialog.show();
        faults << check(&unlockDialog, tag + QStringLiteral("-unlock-dialog"));
        unlockDialog.hide();
        return faults;
    }

    // Creates the operator account that the user pages select, then logs in as the administrator
    // for the rest of the test. It returns nothing because ASSERT needs a void function; a failure
    // ends this helper and marks the test as failed.
    void makeUsers()
    {
        ASSERT_TRUE(createUser("worker", useradmin::kOperatorPassword, kLocalOperator, {}));
        ASSERT_TRUE(relogin(acceptance::kAdminName, acceptance::kAdminPassword));
    }
};

// Needs the users before the walk, since the maintenance scene selects one of them. A failure
// prints all collected faults, one per line, each with its scene.
TEST_F(FacesTest, EveryTextFitsAndStandsOutInEnglish)
{
    makeUsers();
    const QStringList faults = walk(0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Repeats the same scenes with the translations loaded, as texts of another length and font can
// overflow where the English ones fit.
TEST_F(FacesTest, EveryTextFitsAndStandsOutInChinese)
{
    makeUsers();
    const QStringList faults = walk(1);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Buttons whose forms fix them at 32 px high keep that height under the skin.
TEST_F(FacesTest, FormButtonsKeepTheirHeight)
{
    // The account has to exist before selectUser() picks it on the user page below.
    makeUsers();
    CLoginFrame login;
    login.setLoginMode(1);
    login.show();
    CLoginFrame connect;
    connect.setServerConnected(false);
    connect.show();
    CUserManagement users;
    users.resize(1200, 700);
    users.show();
    useradmin::selectUser(users, "worker");
    LDEVICE_LOGIN_INFO record;
    CAddDeviceDialog addDevice(nullptr, false, CAddDeviceDialog::kModeAddress, &record);
    addDevice.show();
    // Lets the layouts settle; before that a button may still have its default size and not the
    // one the form and skin give it.
    QCoreApplication::processEvents();
    // Pairs each window with the object name of a button in it. The windows are all shown already
    // and live on this stack frame, so the pointers hold until the test ends.
    const struct {
        QWidget* window;
        const char* button;
    } rows[] = {
        { &login, "m_LoginBtn" },
        { &connect, "m_pBtnConnnectServer" },
        { &users, "pAddBtn" },
        { &users, "pRemoveBtn" },
        { &users, "m_pPushButtonSave" },
        { &users, "m_pPushButtonDefault" },
        { &users, "m_pBtnModifyPassword" },
        { &addDevice, "m_pBtnContinueIP" },
        { &addDevice, "m_pBtnAddIP" },
        { &addDevice, "m_pBtnCancelIP" },
    };
    for (const auto& row : rows) {
        QPushButton* button = useradmin::button(*row.window, row.button);
        // A missing button ends the test, because the next line reads through the pointer. A wrong
        // height is only an expectation, so one run reports every button that is off.
        ASSERT_NE(button, nullptr) << row.button;
        EXPECT_EQ(button->height(), 32) << row.button;
    }
}

} // namespace
