// The toolkit's item views and models: the header's check box read from the
// model, clicks on it, the view's click signal, and the key mapping that
// must never outlive its rows.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "platform/Glimmet/FilterLineEdit.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Glimmet/StandardItem.h"
#include "platform/Glimmet/StandardItemModel.h"
#include "platform/Glimmet/TableView.h"

namespace {

// Drives shown table views and their headers with synthetic mouse, menu and tip events, then
// checks the signals, the painted pixels and the state file that come out. ItemViewsTest gives its
// tests a one-column view over two keyed rows. OperationIconsTest builds on it by putting icons
// into the first row, while HeaderStateTest keeps one four-column model and a temporary folder and
// replaces the view on demand. The search proxy and the filter edit are tested without a fixture.
// Geometry is read only after the window is exposed, since click positions are computed from it.
class ItemViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The column must exist before its header data: QStandardItemModel refuses header data for
        // a section beyond its column count.
        model.setColumnCount(1);
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("All"));
        model.setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
        for (const char* key : {"a", "b"}) {
            auto* row = new Glimmet::CStandardItem(QString::fromLatin1(key));
            row->setData(QString::fromLatin1(key), Glimmet::CModelKeyMapping::kKeyRole);
            // appendRow hands the item over to the model. The key is registered separately by
            // InsertKey, so rows and mapping are two records that have to be kept in step.
            model.appendRow(row);
            model.InsertKey(QString::fromLatin1(key), row);
        }
        view.setModel(&model);
        view.resize(240, 200);
        view.show();
        // A fatal failure here keeps the test body from running, so no test clicks at positions
        // taken from a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Clicks ten pixels inside the left edge of section 0, at half height, where the check box is
    // expected. The event goes to the viewport because a scroll area takes its mouse input there,
    // and sectionViewportPosition already allows for scrolling.
    void clickHeader()
    {
        Glimmet::CHeaderView* header = view.GetHeaderView();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    }

    // Declared before the view, so it is destroyed after it and the view never outlives the
    // fixture's model.
    Glimmet::CStandardItemModel model;
    Glimmet::CTableView view;
};

TEST_F(ItemViewsTest, TheHeaderBoxAnswersOnlyWhileTheModelAsksForIt)
{
    QSignalSpy clicked(view.GetHeaderView(), &Glimmet::CHeaderView::SignalHeadClicked);
    clickHeader(); // role 386 unset: no box
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(view.GetHeaderView()->SectionCheckState(0), Qt::Unchecked);

    model.setHeaderData(0, Qt::Horizontal, 1, Glimmet::CHeaderView::kHeaderCheckableRole);
    // The box starts Unchecked, so three clicks walk Checked, Unchecked, Checked.
    const std::vector<Qt::CheckState> expected = {Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        clickHeader();
        // Exactly one signal per click: after the click with i = 0 the count is 1, after i = 2 it
        // is 3. The state sent with the signal and the state read back from the header must then
        // agree.
        ASSERT_EQ(clicked.count(), static_cast<int>(i + 1));
        EXPECT_EQ(clicked.at(static_cast<int>(i)).at(0).value<Qt::CheckState>(), expected[i]);
        EXPECT_EQ(view.GetHeaderView()->SectionCheckState(0), expected[i]);
    }
    // A partial state goes to Checked.
    model.setHeaderData(0, Qt::Horizontal, Qt::PartiallyChecked, Qt::CheckStateRole);
    clickHeader();
    EXPECT_EQ(view.GetHeaderView()->SectionCheckState(0), Qt::Checked);

    model.setHeaderData(0, Qt::Horizontal, 0, Glimmet::CHeaderView::kHeaderCheckableRole);
    clickHeader();
    // Six clicks in all, four signals: three from the loop and one from the partial state. The
    // first click, with the role unset, and the last, with the role at 0, add nothing.
    EXPECT_EQ(clicked.count(), 4);
}

TEST_F(ItemViewsTest, ClicksOnRowsAreToldWithTheirIndex)
{
    QSignalSpy clicked(&view, &Glimmet::CTreeView::SignalClicked);
    const QRect second = view.visualRect(model.index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>(), model.index(1, 0));
    // A plain QStandardItem is editable by default, so this pins down that CStandardItem is not.
    EXPECT_FALSE(model.item(1)->isEditable());
}

TEST_F(ItemViewsTest, ClearingTheRowsForgetsTheirKeys)
{
    EXPECT_EQ(model.FindItemByKey(QStringLiteral("b")), model.item(1));
    EXPECT_EQ(model.FindItemByKey(QStringLiteral("c")), nullptr);
    // Removing the rows deletes their items, so a key left behind would lead to a dangling
    // pointer. QStandardItemModel's own clear() would drop the header too, which the last check
    // rules out for clearRows().
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.KeyCount(), 0);
    EXPECT_EQ(model.FindItemByKey(QStringLiteral("b")), nullptr);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("All")); // the header stays
}

// The blank page covers the list exactly while it has no rows, and only once
// something was given to show.
TEST_F(ItemViewsTest, TheBlankPageShowsOnlyWhileTheModelIsEmpty)
{
    model.clearRows();
    EXPECT_FALSE(view.IsBlankPageShown()); // nothing to show yet

    view.setBlankPageData(QString(), QStringLiteral("NoDevice"), QStringLiteral("SearchAgain"));
    EXPECT_TRUE(view.IsBlankPageShown());
    // Rows come and go through the model alone; the view is not told directly and has to follow
    // the model's signals.
    model.appendRow(new Glimmet::CStandardItem(QStringLiteral("c")));
    EXPECT_FALSE(view.IsBlankPageShown());
    model.removeRow(0);
    EXPECT_TRUE(view.IsBlankPageShown());

    Glimmet::CStandardItemModel full;
    full.appendRow(new Glimmet::CStandardItem(QStringLiteral("d")));
    view.setModel(&full);
    EXPECT_FALSE(view.IsBlankPageShown());
    // clear() is announced as a model reset, not as removed rows, so this covers another path than
    // removeRow() above.
    full.clear();
    EXPECT_TRUE(view.IsBlankPageShown());
    // Takes the view off the local model before that model leaves its scope. The fixture's model
    // is empty again by now, so the page goes away below because its data is empty, not because
    // there are rows.
    view.setModel(&model);

    view.setBlankPageData(QString(), QString(), QString());
    EXPECT_FALSE(view.IsBlankPageShown());
}

// Only a click on the picture itself is told, with its section; the rest of
// the section and sections without a picture stay quiet.
TEST_F(ItemViewsTest, AClickOnAHeaderPictureIsToldWithItsSection)
{
    model.setColumnCount(3);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    model.setHeaderData(2, Qt::Horizontal, picture, Glimmet::HeaderPixmapRole);
    view.resize(400, 200);
    Glimmet::CHeaderView* header = view.GetHeaderView();
    QSignalSpy clicked(&view, &Glimmet::CAbstractItemView::SignalHeaderPixmapClicked);

    EXPECT_TRUE(header->SectionPixmapRect(1).isEmpty());
    const QRect pixmapRect = header->SectionPixmapRect(2);
    ASSERT_FALSE(pixmapRect.isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, pixmapRect.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);

    // Two near misses: the left end of the section that has the picture, then a point eight pixels
    // inside the right edge of section 1, which has none. The count stays at the one click that
    // hit.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(2) + 4, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(1) + header->sectionSize(1) - 8, header->height() / 2));
    EXPECT_EQ(clicked.count(), 1);
}

// One flat colour per picture, so a single pixel at an icon's centre tells which picture was drawn
// there.
QPixmap solidPicture(Qt::GlobalColor colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return picture;
}

// Row "a" gets the first and third icons (the second position stays empty),
// the first with a tip, the third without one.
class OperationIconsTest : public ItemViewsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it makes the row that gets the icons and shows the view
        // whose visualRect the icon positions are computed from.
        ItemViewsTest::SetUp();
        QStandardItem* row = model.item(0);
        row->setData(solidPicture(Qt::red), Glimmet::OperationIcon1Role);
        row->setData(QStringLiteral("Modify"), Glimmet::OperationTip1Role);
        row->setData(solidPicture(Qt::blue), Glimmet::OperationIcon3Role);
        icons = Glimmet::CMoreRightPixmapDelegate::OperationIconRects(view.visualRect(cell()), cell());
        // Three positions but two entries, as the empty one is left out. The tests index icons[0]
        // and icons[1] directly, so any other size has to stop them here.
        ASSERT_EQ(icons.size(), 2);
    }

    QModelIndex cell() const { return model.index(0, 0); }

    // Sends the tip event straight to the viewport instead of waiting for the mouse to rest, and
    // returns the text shown, or an empty string when no tip came up.
    QString tipAt(const QPoint& pos)
    {
        // A tip fades out on its own timer; each probe starts without one.
        QToolTip::hideText();
        // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        QHelpEvent help(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QVector<Glimmet::CMoreRightPixmapDelegate::IconRect> icons;
};

TEST_F(OperationIconsTest, AClickOnAnIconIsToldWithItsRoleAndMakesTheRowCurrent)
{
    EXPECT_EQ(icons[0].first, Glimmet::OperationIcon1Role);
    EXPECT_EQ(icons[1].first, Glimmet::OperationIcon3Role);
    EXPECT_LT(icons[0].second.right(), icons[1].second.left());
    // The delegate draws each picture where the view looks for its clicks.
    const QImage drawn = view.viewport()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(icons[0].second.center()), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(icons[1].second.center()), QColor(Qt::blue));
    QSignalSpy clicked(&view, &Glimmet::CTableView::SignalClicked);

    for (const auto& icon : icons) {
        // The other row is made current before each click, so the check on currentIndex() proves
        // that the icon click moved it.
        view.setCurrentIndex(model.index(1, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, icon.second.center());
        ASSERT_FALSE(clicked.isEmpty());
        // Taking the signal out empties the spy again. Should a click on an icon send more than
        // one, the remainder would fail the isEmpty() check at the end.
        const QList<QVariant> last = clicked.takeLast();
        EXPECT_EQ(last.at(0).value<QModelIndex>(), cell());
        EXPECT_EQ(last.at(1).value<Glimmet::CItemDataRole>(), icon.first);
        EXPECT_EQ(view.currentIndex(), cell());
    }

    // The text, the gap between the icons, a row without icons, a press on
    // one icon released on another: no icon click.
    const QPoint text = view.visualRect(cell()).topLeft() + QPoint(4, 4);
    const QPoint gap((icons[0].second.right() + icons[1].second.left()) / 2, icons[0].second.center().y());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, text);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, gap);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(1, 0)).center());
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, icons[0].second.center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, icons[1].second.center());
    // The right button on an icon counts as no icon click either.
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, icons[0].second.center());
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(view.OperationIconAt(gap), 0);
}

TEST_F(OperationIconsTest, AnIconShowsItsOwnTipAndTheCellKeepsItsTip)
{
    // With a tip on the cell itself, the empty answer over the second drawn icon means that the
    // cell's tip was held back, not that there was none to show.
    model.item(0)->setToolTip(QStringLiteral("Row"));
    EXPECT_EQ(tipAt(icons[0].second.center()), QStringLiteral("Modify"));
    EXPECT_EQ(tipAt(icons[1].second.center()), QString()); // no tip of its own, and not the cell's
    EXPECT_EQ(tipAt(view.visualRect(cell()).topLeft() + QPoint(4, 4)), QStringLiteral("Row"));
}

TEST_F(OperationIconsTest, OnlyCellsWithIconsTakeTheHoverLookByDefault)
{
    // Asked before the mouse has moved: isHoverIndex() tells whether a cell may take the hover
    // look. HoverIndex() below tells where the mouse is, and it follows to the row without icons
    // as well.
    EXPECT_TRUE(view.isHoverIndex(cell()));
    EXPECT_FALSE(view.isHoverIndex(model.index(1, 0)));
    QTest::mouseMove(view.viewport(), icons[1].second.center());
    EXPECT_EQ(view.HoverIndex(), cell());
    QTest::mouseMove(view.viewport(), view.visualRect(model.index(1, 0)).center());
    EXPECT_EQ(view.HoverIndex(), model.index(1, 0));
}

// A four-column list as the device table has it: a check column, a name that
// always stays, and two columns the user may hide. Each view is made anew,
// as a restart of the program would.
class HeaderStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        model.setColumnCount(4);
        // Section 0 has the check box mark and no title; the menu is expected to leave it out.
        model.setHeaderData(0, Qt::Horizontal, 1, Glimmet::HeaderCheckableRole);
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Name"));
        model.setHeaderData(1, Qt::Horizontal, true, Glimmet::HeaderAlwaysShownRole);
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Type"));
        model.setHeaderData(3, Qt::Horizontal, QStringLiteral("Serial"));
        model.appendRow(new Glimmet::CStandardItem(QStringLiteral("a")));
    }

    // Replaces the view; the former one and its header are destroyed by the assignment, so a
    // header pointer from an earlier call must not be used afterwards. The flag swaps the order of
    // model and state path, because the stored state has to be applied whichever of them comes
    // last.
    Glimmet::CHeaderView* makeView(bool withModelFirst = true)
    {
        view = std::make_unique<Glimmet::CTableView>();
        Glimmet::CHeaderView* header = view->GetHeaderView();
        if (withModelFirst)
            view->setModel(&model);
        header->SetPopMenuEnabled(true);
        header->SetSaveStatePath(folder.path(), kHeaderName);
        if (!withModelFirst)
            view->setModel(&model);
        view->resize(480, 200);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return header;
    }

    // The menu a right click opens, its entries by title.
    QMenu* openMenu(Glimmet::CHeaderView* header)
    {
        const QPoint pos(header->sectionViewportPosition(2) + 4, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, header->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(header->viewport(), &event);
        // The menu is looked up as a child of the header; null means that there is none.
        // sendEvent() has delivered the event by the time it returns, so no waiting is needed.
        return header->findChild<QMenu*>();
    }

    // Compares the whole title and returns null when no entry bears it.
    static QAction* entry(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    // The slashes in the name become folders: <folder>/Page/List/Header.state. The temporary
    // folder starts empty, so saving has to create Page/List first.
    QString stateFile() const { return QDir(folder.path()).filePath(kHeaderName + QStringLiteral(".state")); }

    static inline const QString kHeaderName = QStringLiteral("Page/List/Header");
    QTemporaryDir folder;
    Glimmet::CStandardItemModel model;
    // Declared last and so destroyed first, while the model and the folder are still there.
    std::unique_ptr<Glimmet::CTableView> view;
};

TEST_F(HeaderStateTest, TheMenuHidesAndShowsColumnsButKeepsTheCheckNameAndLastColumn)
{
    Glimmet::CHeaderView* header = makeView();
    QMenu* menu = openMenu(header);
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Serial")}));
    EXPECT_FALSE(entry(menu, QStringLiteral("Name"))->isEnabled());

    entry(menu, QStringLiteral("Type"))->trigger();
    EXPECT_TRUE(header->isSectionHidden(2));
    menu = openMenu(header);
    EXPECT_FALSE(entry(menu, QStringLiteral("Type"))->isChecked());
    entry(menu, QStringLiteral("Type"))->trigger();
    EXPECT_FALSE(header->isSectionHidden(2));

    // Without the always-shown mark the name may go, but never the last
    // column beside the check box.
    model.setHeaderData(1, Qt::Horizontal, false, Glimmet::HeaderAlwaysShownRole);
    // Hidden directly, past the menu, so that only the check column and the name remain visible.
    header->setSectionHidden(2, true);
    header->setSectionHidden(3, true);
    menu = openMenu(header);
    EXPECT_FALSE(entry(menu, QStringLiteral("Name"))->isEnabled());
    EXPECT_FALSE(header->CanHideSection(0));
    EXPECT_FALSE(header->CanHideSection(1));
    // Triggered although its entry is disabled: the column has to stay all the same. Once Serial
    // is back the name is no longer the last one, and CanHideSection(1) turns true.
    entry(menu, QStringLiteral("Name"))->trigger();
    EXPECT_FALSE(header->isSectionHidden(1));
    entry(menu, QStringLiteral("Serial"))->trigger();
    EXPECT_FALSE(header->isSectionHidden(3));
    EXPECT_TRUE(header->CanHideSection(1));

    header->SetPopMenuEnabled(false);
    menu->close();
    // openMenu() searches the header's children and would find this menu again. With it gone, a
    // null answer means that the right click opened nothing.
    delete menu;
    EXPECT_EQ(openMenu(header), nullptr);
}

TEST_F(HeaderStateTest, HiddenColumnsAndWidthsSurviveANewHeader)
{
    for (const bool modelFirst : {true, false}) {
        SCOPED_TRACE(modelFirst ? "model before the path" : "path before the model");
        // Without this the second pass would begin with the columns that the first one stored.
        QFile::remove(stateFile());
        Glimmet::CHeaderView* header = makeView(modelFirst);
        // The width is set before the menu entry is triggered. The trigger is expected to write
        // the file without a call to SaveStateToFile(), and that file then holds both the width
        // and the hidden column.
        header->resizeSection(1, 150);
        entry(openMenu(header), QStringLiteral("Serial"))->trigger();
        ASSERT_TRUE(QFile::exists(stateFile()));

        header = makeView(modelFirst);
        EXPECT_TRUE(header->isSectionHidden(3));
        EXPECT_FALSE(header->isSectionHidden(2));
        EXPECT_EQ(header->sectionSize(1), 150);
    }
}

// Whatever the file holds, the header starts as built when the file is not
// the state of these sections, and never loses the columns that must stay.
TEST_F(HeaderStateTest, AStateFileThatIsNotOursIsLeftUnused)
{
    Glimmet::CHeaderView* header = makeView();
    header->setSectionHidden(1, true); // stored though the name must stay
    header->setSectionHidden(2, true);
    // The columns were hidden directly rather than through the menu, so the state is saved
    // explicitly.
    ASSERT_TRUE(header->SaveStateToFile());
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();

    QByteArray flipped = good;
    // XOR with a non-zero value changes the byte whatever it held, and the length stays right, so
    // only a check of the content can notice it.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    const struct {
        const char* name;
        QByteArray content;
    } broken[] = {
        {"empty", QByteArray()},
        {"text", QByteArrayLiteral("width=100;hidden=2")},
        {"cut short", good.left(good.size() - 3)},
        {"a changed byte", flipped},
        {"trailing bytes", good + QByteArrayLiteral("xx")},
    };
    for (const auto& row : broken) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.content);
        // Closed before the new view is made, so that the bytes are on disk when its header reads
        // them.
        file.close();
        header = makeView();
        for (int section = 0; section < 4; ++section)
            EXPECT_FALSE(header->isSectionHidden(section)) << section;
    }

    // A good state of another set of columns.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // These bytes were saved for four sections and are intact. The fifth column alone makes them
    // unfit, so the type column must stay visible.
    file.write(good);
    file.close();
    model.setColumnCount(5);
    header = makeView();
    EXPECT_FALSE(header->isSectionHidden(2));

    // The good state itself: the hidden type stays hidden, the name comes back.
    model.setColumnCount(4);
    // The file still holds the state with sections 1 and 2 hidden. Section 2 is restored as
    // hidden, while section 1 is shown because the model marks it as always shown.
    header = makeView();
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(1));
}

// The search of a list: a fixed, case-insensitive text found in any column
// keeps the row.
TEST(CMutilColumnFilterProxyModel, ARowPassesWhenAnyColumnHoldsTheText)
{
    Glimmet::CStandardItemModel model;
    const QStringList rows[] = {
        {QStringLiteral("Door"), QStringLiteral("10.0.0.21"), QStringLiteral("SN-D2")},
        {QStringLiteral("Gate"), QStringLiteral("10.0.0.3"), QStringLiteral("ABC")},
        {QStringLiteral("d2 camera"), QStringLiteral("192.168.1.9"), QString()},
    };
    for (const QStringList& texts : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : texts)
            items << new Glimmet::CStandardItem(text);
        model.appendRow(items);
    }
    Glimmet::CMutilColumnFilterProxyModel proxy;
    proxy.setSourceModel(&model);

    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"", {QStringLiteral("Door"), QStringLiteral("Gate"), QStringLiteral("d2 camera")}},
        {"d2", {QStringLiteral("Door"), QStringLiteral("d2 camera")}},
        {"D2 CAM", {QStringLiteral("d2 camera")}},
        {"10.0.0.2", {QStringLiteral("Door")}},
        {"0.0.3", {QStringLiteral("Gate")}},
        {"a.c", {}}, // a fixed text: the dot is no wildcard
        {"zzz", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        proxy.SetCoustomFilter(QRegExp(QString::fromLatin1(row.text), Qt::CaseInsensitive, QRegExp::FixedString));
        QStringList names;
        for (int r = 0; r < proxy.rowCount(); ++r)
            names << proxy.index(r, 0).data().toString();
        // The proxy is not sorted, so the names come in the order of the source rows and the lists
        // can be compared as they are.
        EXPECT_EQ(names, row.names);
    }

    // The proxy's own filter still holds beside the search.
    proxy.SetCoustomFilter(QRegExp(QStringLiteral("10.0"), Qt::CaseInsensitive, QRegExp::FixedString));
    // The search for "10.0" alone leaves Door and Gate. The filter on the name column then leaves
    // Gate, so a count of 1 shows that the search does not replace the proxy's own filter.
    proxy.setFilterKeyColumn(0);
    proxy.setFilterFixedString(QStringLiteral("Gate"));
    EXPECT_EQ(proxy.rowCount(), 1);
}

TEST(CFilterLineEdit, EveryChangeOfTheTextIsToldAndTheClearButtonEmptiesIt)
{
    Glimmet::CFilterLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy changed(&edit, &Glimmet::CFilterLineEdit::SignalFilterChanged);
    QTest::keyClicks(&edit, QStringLiteral("d2"));
    // One signal per key: "d" first, then "d2", which is why the full text is looked for at
    // position 1.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("d2"));

    ASSERT_TRUE(edit.isClearButtonEnabled());
    // QLineEdit gives no access to its clear button, so it is found as the edit's child button.
    auto* clear = edit.findChild<QAbstractButton*>();
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_TRUE(edit.text().isEmpty());
    ASSERT_EQ(changed.count(), 3);
    // Clearing sends a single third signal with an empty text; QString compares null and empty
    // strings as equal.
    EXPECT_EQ(changed.at(2).at(0).toString(), QString());
}

} // namespace
