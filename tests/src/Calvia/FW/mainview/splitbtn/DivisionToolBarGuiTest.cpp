// The live view's division tool bar: the resident set in the client
// database, the bar's buttons, drops from the division pop-up, removals and
// the custom layouts of the layout manager; offscreen with the staged skin.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/DragableToolButton.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/SelectCutNum.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "src/Calvia/FW/logical/SplitBtnStatusTable.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerModel.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerView.h"
#include "tests/platform/Glimmet/SquareLayout.h"
#include "tests/src/Calvia/FW/logical/localdb/LocalDbFixture.h"

using namespace clientframework;
using namespace SplitTypeData;
using Glimmet::SplitLayout;
using Glimmet::WriteSplitLayouts;

namespace {

// Drives the division bar through real Qt events and compares three views of one set: the bar's
// buttons, the model's list and the text in the database. A test stores a text, lets the model
// read it, binds one or more bars and then drops, drags or removes divisions; the model passes the
// change to the bound bars and to the database. Text and model list the oldest division first, the
// bar shows the newest leftmost. The environment made here is registered before main runs and is
// deleted by the test framework; it serves the whole program, so the fixture clears the table for
// each test.
testsupport::LocalDbEnv* g_env
    = static_cast<testsupport::LocalDbEnv*>(::testing::AddGlobalTestEnvironment(new testsupport::LocalDbEnv));

// The side is the number of rows and of columns, so side 2 makes the layout whose button later
// shows the tip "4".
SplitLayout grid(SplitType type, int side, const QString& name = QString())
{
    return testsupport::squareLayout(type, side, name);
}

// What the database holds; "-" when it has no row.
std::string stored()
{
    // The dash keeps a missing row apart from a row with an empty text, which comes back as "".
    std::string status;
    return readSplitBtnStatus(status) ? status : "-";
}

// The bar's divisions from left to right.
std::vector<int> shown(const CSplitBtnContainerView& bar)
{
    // The bar hands out pairs of button and type. Taking only the types makes the order
    // comparable: a stored "2_4_" reads as 4, 2 here.
    std::vector<int> types;
    for (const auto& button : bar.buttons())
        types.push_back(button.second);
    return types;
}

// Gives null for a type that is not on the bar, and the tests use the result directly, so ask only
// for residents. Look the button up again after a change, because a rebuild replaces the buttons.
QToolButton* buttonOf(const CSplitBtnContainerView& bar, int type)
{
    for (const auto& button : bar.buttons()) {
        if (button.second == type)
            return button.first;
    }
    return nullptr;
}

// True when the picture has a pixel that is not fully transparent.
bool drawn(const QIcon& icon)
{
    // An icon without a picture gives an image of height 0; the loops then don't run and the
    // answer is false.
    const QImage image = icon.pixmap(24, 24).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// Drags with a division's payload: enter, then drop; whether each was accepted.
struct DropResult {
    bool entered;
    bool dropped;
};
// Both events are sent directly, so the bar, the model and the database have taken the change when
// this returns. The mime data stays with the caller.
DropResult dropOn(QWidget* bar, QMimeData* mime)
{
    const QPoint at(bar->width() / 2, bar->height() / 2);
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event can only mean that a widget accepted it.
    enter.setAccepted(false);
    QApplication::sendEvent(bar, &enter);
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(bar, &drop);
    return { enter.isAccepted(), drop.isAccepted() };
}

// Each test gets fresh layout files, a layout manager that has read them, an emptied table and a
// new model. The order inside a test is start() and then bar(), because the model forgets its
// bound bars when it reads the set again.
class DivisionToolBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* file : { "Glimmet.rcc", "ClientFramework.rcc" })
            ASSERT_TRUE(QResource::registerResource(
                QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/rcc/BlackRedSkin/")) + QLatin1String(file)))
                << file;
        // The style sheet is read from inside the resources registered just above, so it can't be
        // loaded earlier. It applies to the whole application, which is why the suite clears it at
        // its end.
        qApp->setStyleSheet(Glimmet::CFile::ReadAll(
            QStringList { QStringLiteral("Glimmet.qss") }, QStringLiteral(":/Glimmet/Qss/Qss/Glimmet/")));
    }
    static void TearDownTestSuite() { qApp->setStyleSheet(QString()); }

    void SetUp() override
    {
        // The database outlives a single test, and a row left by the last one would give this one
        // residents it did not ask for.
        CLocalDatabase::getInstance().execute("DELETE FROM SplitBtnStatusInToolBar;");
        ASSERT_TRUE(dir.isValid());
        // In the stored texts these built-in types appear as 1, 2, 4 and 8, and the two custom
        // ones below as 201 and 202.
        write(builtInPath(), { grid(Split_1_1, 1), grid(Split_2_4, 2), grid(Split_3_9, 3), grid(Split_4_16, 4) });
        writeCustom(
            { grid(Split_Custom_1, 2, QStringLiteral("Lobby")), grid(Split_Custom_2, 3, QStringLiteral("Gate")) });
        // The manager reads the files here, so a later change to a file counts only after
        // ReLoadCustomLayout.
        ASSERT_TRUE(manager.LoadLayoutFiles({ builtInPath(), customPath() }));
        model = CSplitBtnContainerModel::CreateInstance(nullptr);
    }
    void TearDown() override
    {
        bars.clear();
        // The model is a single instance for the whole process. It is removed after the bars bound
        // to it, and the next SetUp creates another.
        CSplitBtnContainerModel::DeleteInstance();
    }

    QString builtInPath() const { return dir.filePath(QStringLiteral("WidgetLayout.xml")); }
    QString customPath() const { return dir.filePath(QStringLiteral("CustomWidgetLayout.xml")); }
    static void write(const QString& path, const QVector<SplitLayout>& layouts)
    {
        QFile file(path);
        // A failed assertion leaves only this function and the caller goes on. Truncating matters:
        // writing a shorter list is how a test deletes a custom layout.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(WriteSplitLayouts(layouts, Glimmet::kWidgetLayoutVersion));
    }
    void writeCustom(const QVector<SplitLayout>& layouts) { write(customPath(), layouts); }

    // The model as the container makes it, from what is stored.
    void start(const char* status)
    {
        // Null and "" differ: null removes the row, "" stores a row with an empty text. Both lead
        // to an empty bar.
        if (status)
            saveSplitBtnStatus(status);
        else
            CLocalDatabase::getInstance().execute("DELETE FROM SplitBtnStatusInToolBar;");
        model->initButtons();
    }
    // A bar as the page makes it: bound, then given the layout manager.
    CSplitBtnContainerView& bar()
    {
        // The bars are held by pointer so that a reference to the first stays valid when a second
        // call makes the vector grow.
        bars.push_back(std::make_unique<CSplitBtnContainerView>());
        CSplitBtnContainerView& view = *bars.back();
        // Wide enough for a full bar: four buttons of 24 pixels take 96 of the 160.
        view.resize(160, 40);
        // The instance is asked for anew instead of using the member, so the model must exist
        // before a bar is made.
        CSplitBtnContainerModel::Instance()->bindView(&view);
        view.setLayoutManager(&manager);
        return view;
    }
    // The mime data of the pop-up's button for `type` (owned by the caller).
    QMimeData* fromPopup(Glimmet::CSelectCutNum& popup, int type)
    {
        auto* button = qobject_cast<Glimmet::CDragableToolButton*>(popup.GetButton(type));
        // A missing button is reported, and the empty mime data then carries no division, so the
        // test goes on to a refused drop instead of using null.
        EXPECT_TRUE(button) << type;
        return button ? button->CreateMimeData() : new QMimeData;
    }

    // Members are destroyed from the last to the first, so any bar still held goes before the
    // manager it was given, and the folder with the files goes last.
    QTemporaryDir dir;
    Glimmet::CWidgetLayoutMgr manager;
    CSplitBtnContainerModel* model = nullptr;
    std::vector<std::unique_ptr<CSplitBtnContainerView>> bars;
};

// The text is split at "_" and turned round: "1_3_201_" puts 201 leftmost and 1 rightmost. When it
// holds more than four types, the ones at its front stay, not the ones added last.
TEST_F(DivisionToolBarTest, TheStoredTextGivesTheButtonsNewestLeftmost)
{
    struct Case {
        const char* status; // null: no row
        std::vector<int> leftToRight;
    };
    const Case cases[] = {
        { "1_3_201_", { 201, 3, 1 } },
        { "1_2_4_8_15_7_", { 8, 4, 2, 1 } }, // six types keep the first four
        { "x_", { 0 } }, // no number: type 0, no picture
        { "_8__2", { 2, 8 } }, // empty parts are skipped
        { "", {} },
        { nullptr, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "no row");
        // The same model reads each case. Bars of earlier cases live on until TearDown but are no
        // longer bound, so they take no part.
        start(c.status);
        CSplitBtnContainerView& view = bar();
        EXPECT_EQ(shown(view), c.leftToRight);
        for (const auto& button : view.buttons()) {
            // Type 0 still gets a button of full size, only without a picture.
            if (button.second == 0)
                EXPECT_TRUE(button.first->icon().isNull());
            else
                EXPECT_TRUE(drawn(button.first->icon())) << "the picture of " << button.second;
            EXPECT_EQ(button.first->size(), QSize(24, 24));
        }
        EXPECT_EQ(view.isFull(), c.leftToRight.size() == 4);
    }
}

TEST_F(DivisionToolBarTest, ButtonsShowTheirWindowCountOrTheCustomLayoutsNameAndApplyTheirDivision)
{
    start("201_2_");
    CSplitBtnContainerView& view = bar();
    view.show();
    // A built-in division shows how many windows it has, here 2 x 2 = 4; a custom one shows the
    // name from its file.
    EXPECT_EQ(buttonOf(view, Split_2_4)->toolTip(), QStringLiteral("4"));
    EXPECT_EQ(buttonOf(view, Split_Custom_1)->toolTip(), QStringLiteral("Lobby"));

    QSignalSpy clicked(&view, &CSplitBtnContainerView::signalBtnClicked);
    QTest::mouseClick(buttonOf(view, Split_Custom_1), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    // The signal's first argument is the division's type, not the position of the button.
    EXPECT_EQ(clicked[0][0].toInt(), Split_Custom_1);

    // The page deletes its layout manager before its bar: a rebuild then has no tips.
    auto* goingFirst = new Glimmet::CWidgetLayoutMgr;
    ASSERT_TRUE(goingFirst->LoadLayoutFiles({ builtInPath() }));
    // The bar gets a manager of its own for this step, because the fixture's is a member and can't
    // be deleted halfway.
    view.setLayoutManager(goingFirst);
    delete goingFirst;
    // The update puts 8 in front of 2 and 201 and rebuilds the buttons. The bar has to notice by
    // itself that its manager is gone.
    model->onUpdateItem(0, Split_4_16);
    EXPECT_EQ(shown(view), (std::vector<int> { 8, 2, 201 }));
    EXPECT_TRUE(buttonOf(view, Split_4_16)->toolTip().isEmpty());
}

TEST_F(DivisionToolBarTest, DivisionsDroppedFromThePopupBecomeResidentUpToFourWithoutDuplicates)
{
    start(nullptr);
    CSplitBtnContainerView& view = bar();
    CSplitBtnContainerView& second = bar();
    Glimmet::CSelectCutNum popup(&manager, nullptr);
    // The pop-up does not know the bar; this connection alone carries the start and the end of a
    // drag to the mark.
    QObject::connect(&popup, &Glimmet::CSelectCutNum::siganlBtnMove, &view, &CSplitBtnContainerView::onShowAcceptPos);
    view.show();

    // While a division is dragged out of the pop-up the bar marks where it goes.
    bool markedDuringDrag = false;
    auto* source = qobject_cast<Glimmet::CDragableToolButton*>(popup.GetButton(Split_2_4));
    ASSERT_TRUE(source);
    // The whole drag runs inside the move event sent below, so the mark can be seen only from a
    // signal raised during it. Afterwards it is hidden again.
    QObject::connect(source, &Glimmet::CDragableToolButton::signalDragBegin, &view,
        [&] { markedDuringDrag = view.posWidget()->isVisible(); });
    popup.show();
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // From (4, 4) to (24, 24) is 40 pixels counted along both axes, well past the distance at
    // which Qt takes a press and a move for a drag.
    QMouseEvent move(QEvent::MouseMove, QPoint(24, 24), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(source, &move);
    EXPECT_TRUE(markedDuringDrag);
    EXPECT_FALSE(view.posWidget()->isVisible()) << "the drag is over";

    struct Drop {
        int type;
        bool taken;
        std::vector<int> leftToRight;
        const char* stored;
    };
    // The drops build on one another, so the order of the rows matters. A division that is already
    // resident counts as taken although nothing changes, while a fifth one is refused and leaves
    // both the bar and the text as they were.
    const Drop drops[] = {
        { Split_2_4, true, { 2 }, "2_" }, // the first
        { Split_2_4, true, { 2 }, "2_" }, // already resident: unchanged
        { Split_3_9, true, { 4, 2 }, "2_4_" }, // newest leftmost
        { Split_Custom_1, true, { 201, 4, 2 }, "2_4_201_" }, // a custom layout
        { Split_1_1, true, { 1, 201, 4, 2 }, "2_4_201_1_" }, // the fourth fills the bar
        { Split_4_16, false, { 1, 201, 4, 2 }, "2_4_201_1_" }, // a fifth is refused
    };
    // The pop-up needs its buttons for the custom layouts before the loop, which asks it for type
    // 201.
    popup.UpdatetCustomLayoutBtns(customPath());
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.type);
        const std::unique_ptr<QMimeData> mime(fromPopup(popup, d.type));
        const DropResult result = dropOn(&view, mime.get());
        // Entering depends on the payload alone and succeeds on a full bar too; whether there is
        // room is decided at the drop.
        EXPECT_TRUE(result.entered);
        EXPECT_EQ(result.dropped, d.taken);
        EXPECT_EQ(shown(view), d.leftToRight);
        // The second bar receives no event. It changes only because both are bound to the same
        // model.
        EXPECT_EQ(shown(second), d.leftToRight) << "every bound bar follows";
        EXPECT_EQ(stored(), d.stored);
    }
    view.onShowAcceptPos(true);
    EXPECT_FALSE(view.posWidget()->isVisible()) << "no place is left";
}

TEST_F(DivisionToolBarTest, OnlyADivisionPayloadIsAcceptedOnTheBar)
{
    start(nullptr);
    CSplitBtnContainerView& view = bar();
    struct Payload {
        const char* name;
        QVariant value; // invalid: not set
        bool accepted;
    };
    // A payload needs a number above zero. The text "two" does not convert to one, and the last
    // row leaves the property out altogether.
    const Payload payloads[] = {
        { "division", 8, true },
        { "none", 0, false },
        { "negative", -3, false },
        { "text", QStringLiteral("two"), false },
        { "missing", QVariant(), false },
    };
    for (const Payload& p : payloads) {
        SCOPED_TRACE(p.name);
        QMimeData mime;
        // The division travels as a property of the mime data object and not as one of its
        // formats.
        if (p.value.isValid())
            mime.setProperty("iSplitType", p.value);
        EXPECT_EQ(dropOn(&view, &mime).entered, p.accepted);
    }
    // The later rows were dropped as well as entered, so this also shows that refused payloads
    // changed nothing.
    EXPECT_EQ(shown(view), std::vector<int> { 8 });
}

TEST_F(DivisionToolBarTest, ADivisionDraggedOffTheBarOrCancelledThroughItsMenuLeaves)
{
    start("1_2_4_");
    CSplitBtnContainerView& view = bar();
    CSplitBtnContainerView& second = bar();
    view.show();

    // Dragged off the bar: nothing takes the drop.
    QToolButton* two = buttonOf(view, Split_2_4);
    // The press only arms the drag. The move starts it, and as no target takes it the bar gives up
    // the division: 4, 2, 1 becomes 4, 1. The pointer must not be used after that, because the
    // buttons are rebuilt.
    QTest::mousePress(two, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QMouseEvent move(QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(two, &move);
    EXPECT_EQ(shown(view), (std::vector<int> { 4, 1 }));
    EXPECT_EQ(shown(second), (std::vector<int> { 4, 1 }));
    EXPECT_EQ(stored(), "1_4_");

    // A right click opens the menu; its one entry removes that button.
    QTest::mousePress(buttonOf(view, Split_3_9), Qt::RightButton);
    // The menu opens without blocking, so the test can look at it and trigger its entry directly.
    EXPECT_TRUE(view.contextMenu()->isVisible());
    EXPECT_EQ(view.contextMenu()->actions().size(), 1);
    EXPECT_EQ(view.removeAction()->text(), QStringLiteral("CancelTheResident"));
    view.removeAction()->trigger();
    view.contextMenu()->hide();
    EXPECT_EQ(shown(view), std::vector<int> { 1 });
    EXPECT_EQ(stored(), "1_");

    // A remembered button that a rebuild replaced removes nothing.
    QTest::mousePress(buttonOf(view, Split_1_1), Qt::RightButton);
    view.contextMenu()->hide();
    QMimeData mime;
    mime.setProperty("iSplitType", static_cast<int>(Split_4_16));
    // This drop rebuilds the bar between the right click and the menu's entry, so the remembered
    // button no longer exists. Both 8 and 1 stay.
    dropOn(&view, &mime);
    view.removeAction()->trigger();
    EXPECT_EQ(shown(view), (std::vector<int> { 8, 1 }));
    EXPECT_EQ(stored(), "1_8_");
}

TEST_F(DivisionToolBarTest, ADeletedCustomLayoutLeavesWhenTheBarShowsAndARenamedOneShowsItsNewName)
{
    start("201_202_2_");
    CSplitBtnContainerView& view = bar();
    view.show();
    EXPECT_EQ(shown(view), (std::vector<int> { 2, 202, 201 }));
    EXPECT_EQ(buttonOf(view, Split_Custom_2)->toolTip(), QStringLiteral("Gate"));

    // The new file has no entry for 201 and another name for 202, so one reload covers a deletion
    // and a renaming.
    writeCustom({ grid(Split_Custom_2, 3, QStringLiteral("North Gate")) });
    ASSERT_TRUE(manager.ReLoadCustomLayout(customPath()));
    // Deleted layouts are looked for when the bar is shown, and showing a visible widget again
    // does nothing, so it is hidden first.
    view.hide();
    view.show();
    EXPECT_EQ(shown(view), (std::vector<int> { 2, 202 }));
    EXPECT_EQ(stored(), "202_2_") << "the removal is kept";
    view.onDeleteCustomLayout(); // as the page calls it after the editor's change
    EXPECT_EQ(buttonOf(view, Split_Custom_2)->toolTip(), QStringLiteral("North Gate"));
    EXPECT_EQ(buttonOf(view, Split_2_4)->toolTip(), QStringLiteral("4")) << "a built-in division keeps its count";

    // All custom layouts gone: one removal per call, each kept.
    writeCustom({});
    ASSERT_TRUE(manager.ReLoadCustomLayout(customPath()));
    view.onDeleteCustomLayout();
    // Only 202 was left to remove, so a single call is enough here.
    EXPECT_EQ(shown(view), std::vector<int> { 2 });
    EXPECT_EQ(stored(), "2_");
}

TEST_F(DivisionToolBarTest, ANewModelReloadsTheSetTheLastOneChanged)
{
    start(nullptr);
    {
        // The reference lives in its own block, since the bar behind it is destroyed before the
        // restart below.
        CSplitBtnContainerView& view = bar();
        for (const int type : { Split_4_16, Split_Custom_2, Split_1_1 }) {
            QMimeData mime;
            mime.setProperty("iSplitType", type);
            dropOn(&view, &mime);
        }
        view.removeAction(); // nothing pressed: the menu's entry removes nothing
        view.removeAction()->trigger();
        // Dropped in the order 8, 202, 1, so the bar shows the reverse.
        EXPECT_EQ(shown(view), (std::vector<int> { 1, 202, 8 }));
    }
    // The program ends and starts again.
    bars.clear();
    CSplitBtnContainerModel::DeleteInstance();
    model = CSplitBtnContainerModel::CreateInstance(nullptr);
    // Creating the model does not fill it; the set comes from the database with this call, oldest
    // first.
    model->initButtons();
    EXPECT_EQ(model->splitTypes(), (QList<int> { 8, 202, 1 }));
    CSplitBtnContainerView& view = bar();
    EXPECT_EQ(shown(view), (std::vector<int> { 1, 202, 8 }));

    // Starting over forgets the bound bars: their requests no longer count.
    model->initButtons();
    QMimeData mime;
    mime.setProperty("iSplitType", static_cast<int>(Split_2_4));
    // The bar is still there and receives the drop, but the model no longer listens to it, so
    // neither list nor text changes.
    dropOn(&view, &mime);
    EXPECT_EQ(model->splitTypes(), (QList<int> { 8, 202, 1 }));
    EXPECT_EQ(stored(), "8_202_1_");
}

// The pop-up over the shipped pictures beside a bar with three residents
// while a division is dragged (the faces walk keeps their pictures).
TEST_F(DivisionToolBarTest, ThePopupAndTheBarShowTheirPicturesAndTexts)
{
    start("2_4_201_");
    QWidget frame;
    frame.setStyleSheet(Glimmet::CFile::ReadAll(QStringList { QStringLiteral("ClientFramework.qss") },
                            QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/"))
        + QStringLiteral("QWidget#toolbar { background-color: #1D1F22; }"));
    // The name matches the selector above, which keeps the background colour to the frame and off
    // its children.
    frame.setObjectName(QStringLiteral("toolbar"));
    frame.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(&frame);
    // The frame deletes this bar, so it is not put into the fixture's list, which would delete it
    // a second time.
    auto* view = new CSplitBtnContainerView(&frame); // the frame's
    view->setFixedSize(160, 40);
    layout->addWidget(view);
    model->bindView(view);
    view->setLayoutManager(&manager);
    frame.show();
    // Three residents leave one place free, so the mark can appear; on a full bar it would stay
    // hidden.
    view->onShowAcceptPos(true);

    Glimmet::CSelectCutNum popup(&manager, nullptr);
    popup.setObjectName(QStringLiteral("m_pSelectCutNum"));
    popup.UpdatetCustomLayoutBtns(customPath());
    popup.SetMaxWndNum(64, false);
    popup.onSetCheckedBtn(Split_2_4);
    popup.show();
    // Widths are settled only when the pending layout and show events have run, and the label
    // checks below measure them.
    QCoreApplication::processEvents();

    for (const SplitType type : Glimmet::BuiltInSplitTypes()) {
        ASSERT_TRUE(popup.GetButton(type)) << type;
        EXPECT_TRUE(drawn(popup.GetButton(type)->icon())) << "the picture of " << type;
    }
    for (QToolButton* button : { popup.GetAddCustomButton(), popup.GetEditCustomButton() })
        EXPECT_TRUE(drawn(button->icon())) << button->objectName().toStdString();
    for (QLabel* label : popup.findChildren<QLabel*>()) {
        // A label narrower than its size hint would cut off its text.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(label->isVisible());
    }
    EXPECT_TRUE(view->posWidget()->isVisible());
}

} // namespace
