/*
 * Arranges control-panel entries as tiles in a grid of three columns and two rows. The base layout
 * throws its tiles away and makes new ones on each pass. The operation layout makes its tiles
 * once, keyed by frame id, and on each pass compares the cells with what the current page needs,
 * changing only what differs. Page clicks and manager notifications both end in refreshLayout(),
 * which reads the entry list afresh. The manager has to outlive the operation layout, whose
 * destructor unregisters from it.
 */
#include "src/Calvia/FW/controlpanel/PanelFrameLayout.h"

#include <algorithm>
#include <iterator>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

#include "src/Calvia/FW/controlpanel/PageListButton.h"
#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"
#include "src/Calvia/FW/shell/CustomEvent.h"

namespace clientframework {

namespace {

// The page buttons made with the layout; further ones are made when the
// entries need them.
constexpr unsigned kInitialPageButtons = 5;
// The page bar's row; row 2 stays empty below the two tile rows.
constexpr int kPageBarRow = 3;

} // namespace

CPanelFrameLayout::CPanelFrameLayout(int type, IControlPanelManager* manager, QWidget* parent)
    : QGridLayout(parent), m_iType(type), m_pManager(manager)
{
    setContentsMargins(12, 30, 0, 30);
    setHorizontalSpacing(40);
    setVerticalSpacing(0);
}

// Visits the grid by position, so taking items out does not disturb the walk. Neither removal
// deletes a widget or spacer: the widgets stay with their parent widget, and a removed spacer is
// left to whoever holds a pointer to it.
QList<QWidget*> CPanelFrameLayout::clearCells()
{
    QList<QWidget*> removed;
    const int rows = rowCount();
    const int columns = columnCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QLayoutItem* item = itemAtPosition(row, column);
            if (!item)
                continue;
            if (QWidget* widget = item->widget()) {
                widget->hide();
                removeWidget(widget);
                removed << widget;
            } else {
                removeItem(item);
            }
        }
    }
    return removed;
}

// The two pair-data values are what CPanelFrame::OnItemClicked reads back to open the frame. Tile
// signals are forwarded through the layout's own signals, so the frame connects once per layout
// and not once per tile. With a null parent the tile gets its parent when it is added to the grid.
CPanelItemLabel* CPanelFrameLayout::createTile(const ControlPanelEntry& entry, QWidget* parent)
{
    auto* tile = new CPanelItemLabel(parent);
    tile->setFixedSize(kTileWidth, kTileHeight);
    tile->setItemPixmap(entry.picture);
    tile->setItemName(entry.name);
    tile->setItemDescription(entry.description);
    tile->InsertPairData(CCustomEvent::kKeyName, entry.frameId);
    tile->InsertPairData(CCustomEvent::kKeyParameter, entry.pluginId);
    connect(tile, &CPanelItemLabel::SignalItemClicked, this, &CPanelFrameLayout::SignalItemClicked);
    connect(tile, &CPanelItemLabel::SignalItemEnter, this, &CPanelFrameLayout::SignalItemEnter);
    return tile;
}

// Placeholders and the page strip fail the cast and are skipped, so a page that is not full gives
// fewer than six tiles.
QList<CPanelItemLabel*> CPanelFrameLayout::placedTiles() const
{
    QList<CPanelItemLabel*> out;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            QLayoutItem* item = itemAtPosition(row, column);
            if (auto* tile = item ? qobject_cast<CPanelItemLabel*>(item->widget()) : nullptr)
                out << tile;
        }
    }
    return out;
}

void CPanelFrameLayout::refreshLayout()
{
    // The old tiles must leave the grid now, since they exist until the event loop deletes them
    // and would otherwise share cells with the new ones.
    clearCells();
    // Deleted later: the pass may run while one of these tiles reports its
    // click.
    for (const QPointer<CPanelItemLabel>& tile : qAsConst(m_passTiles)) {
        if (tile)
            tile->deleteLater();
    }
    m_passTiles.clear();
    if (!m_pManager)
        return;
    QVector<ControlPanelEntry> entries;
    m_pManager->getEntries(m_iType, entries);
    int placed = 0;
    for (const ControlPanelEntry& entry : qAsConst(entries)) {
        // Entries after the sixth are dropped, as this grid has no pages.
        if (placed == kPageSize)
            break;
        CPanelItemLabel* tile = createTile(entry, nullptr);
        // Fills row by row: the fifth tile has placed == 4 and goes to row 1, column 1.
        addWidget(tile, placed / kColumns, placed % kColumns);
        m_passTiles << tile;
        ++placed;
    }
}

COperationPanelFrameLayout::COperationPanelFrameLayout(int type, IControlPanelManager* manager, QWidget* parent)
    : CPanelFrameLayout(type, manager, parent)
{
    if (m_pManager) {
        m_pManager->registerObserver(this);
        QVector<ControlPanelEntry> entries;
        // Tiles are made only here, from the entries present at construction. They are children of
        // the parent widget from the start, because those of other pages are in no layout.
        m_pManager->getOperationEntries(entries);
        for (const ControlPanelEntry& entry : qAsConst(entries)) {
            CPanelItemLabel* tile = createTile(entry, parent);
            tile->hide();
            m_tiles.insert(entry.frameId, tile);
        }
    }
    for (unsigned page = 0; page < kInitialPageButtons; ++page)
        pageButton(page);
    // These belong to this object even while the grid holds them, as they move in and out with the
    // page bar.
    m_pLeftSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_pRightSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_pPageStrip = new CPageListButton(parent);
    m_pPageStrip->hide();
    // A full set of six is needed because a page without entries consists of placeholders alone.
    // Sized like a tile, they keep the cells from collapsing.
    for (int i = 0; i < kPageSize; ++i) {
        auto* placeholder = new QToolButton(parent);
        placeholder->setFixedSize(kTileWidth, kTileHeight);
        placeholder->hide();
        placeholder->setEnabled(false);
        placeholder->setCheckable(false);
        placeholder->setStyleSheet(QString());
        m_placeholders << placeholder;
    }
}

COperationPanelFrameLayout::~COperationPanelFrameLayout()
{
    if (m_pManager)
        m_pManager->unregisterObserver(this);
    m_pManager = nullptr;
    // The grid would delete the spacers it holds.
    removeItem(m_pLeftSpacer);
    removeItem(m_pRightSpacer);
    // With a single page the spacers are in no layout and removing them did nothing; deleting them
    // here covers both cases.
    delete m_pLeftSpacer;
    delete m_pRightSpacer;
}

CPageButton* COperationPanelFrameLayout::pageButton(unsigned page)
{
    // operator[] inserts a null pointer for a new page, and the reference lets the code below fill
    // that map slot in place. Each page number thus gets one button, reused on later passes.
    CPageButton*& button = m_pageButtons[page];
    if (!button) {
        button = new CPageButton(page, parentWidget());
        button->hide();
        connect(button, &CPageButton::SignalPageButtonClicked, this,
                &COperationPanelFrameLayout::OnPageButtonClicked);
    }
    return button;
}

void COperationPanelFrameLayout::refreshLayout()
{
    if (!m_pManager)
        return;
    // Laid out once for the whole pass: enabled, the grid would be laid out
    // again for every tile shown.
    setEnabled(false);
    placePage();
    // activate() does nothing on a disabled layout, so enabling has to come first. A hidden parent
    // needs no layout now; it gets one when it is shown.
    setEnabled(true);
    if (parentWidget() && parentWidget()->isVisible())
        activate();
}

// Works in three steps: decide which widget belongs in each of the six cells, take out whatever is
// in the wrong place, then fill the gaps and the page bar. The caller has already checked the
// manager for null.
void COperationPanelFrameLayout::placePage()
{
    QVector<ControlPanelEntry> entries;
    m_pManager->getAllOperationEntries(entries);
    // Page p holds the entries i with i / 6 == p, in list order; no entries
    // still make one (empty) page. A page that does not exist falls back to
    // page 0.
    const int count = entries.size();
    // Rounds up: 13 entries give (13 + 5) / 6 = 3 pages, 12 give 2. If the list shrinks from 13 to
    // 12 while page 2 is shown, 2 >= 2 sends the grid back to page 0.
    m_iPageCount = count == 0 ? 1 : (count + kPageSize - 1) / kPageSize;
    if (count == 0 || m_uCurrentPage >= unsigned(m_iPageCount))
        m_uCurrentPage = 0;

    // The six cells: the page's tiles in order (an entry without a tile
    // takes none), then placeholders.
    QWidget* cells[kPageSize] = {};
    // With 8 entries, page 1 starts at index 6 and places two tiles; placeholders 0 to 3 then fill
    // cells 2 to 5. Pages are counted in entries, so an entry without a tile leaves one more
    // placeholder on its page.
    int placed = 0;
    const int first = int(m_uCurrentPage) * kPageSize;
    for (int i = first; i < qMin(first + kPageSize, count); ++i) {
        if (CPanelItemLabel* tile = m_tiles.value(entries.at(i).frameId))
            cells[placed++] = tile;
    }
    for (int i = 0; placed + i < kPageSize; ++i)
        cells[placed + i] = m_placeholders.at(i);
    const bool bar = unsigned(m_iPageCount) > 1;
    const auto inCells = [&cells](const QWidget* widget) {
        return std::find(std::begin(cells), std::end(cells), widget) != std::end(cells);
    };

    // What leaves its cell is taken out, and hidden when it leaves the
    // grid; what keeps its cell is left as it is, so a pass that changes
    // little costs little.
    const int rows = rowCount();
    const int columns = columnCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QLayoutItem* item = itemAtPosition(row, column);
            if (!item)
                continue;
            QWidget* widget = item->widget();
            // Row 1, column 2 is compared with cells[5]. A spacer has no widget and never counts
            // as a match.
            if (row < 2 && column < kColumns && widget && cells[row * kColumns + column] == widget)
                continue;
            // Spacers are compared as layout items and the strip as a widget, since the grid wraps
            // the strip in an item of its own.
            if (bar && row == kPageBarRow &&
                ((column == 0 && item == m_pLeftSpacer) || (column == 1 && widget == m_pPageStrip) ||
                 (column == 2 && item == m_pRightSpacer)))
                continue;
            if (!widget) {
                // The spacer is not deleted; the member pointer stays valid for putting it back
                // below.
                removeItem(item);
                continue;
            }
            removeWidget(widget);
            // A widget that only moves to another cell stays visible and is added again below.
            if (inCells(widget))
                continue;
            widget->hide();
            // Emptying the strip hides its page buttons and makes the content check below fail
            // when the bar returns, so the strip is then rebuilt.
            if (widget == m_pPageStrip)
                m_pPageStrip->clearButtons();
        }
    }
    // Added before they are shown: a widget shown first would be shown
    // again by the layout through a queued call.
    for (int cell = 0; cell < kPageSize; ++cell) {
        const int row = cell / kColumns;
        const int column = cell % kColumns;
        // A cell still occupied here already holds the right widget, because the loop above
        // removed everything else.
        if (itemAtPosition(row, column))
            continue;
        addWidget(cells[cell], row, column);
        cells[cell]->show();
    }

    if (!bar)
        return;
    QHBoxLayout* box = m_pPageStrip->box();
    // Three pages need five items: a spacer, the buttons at indexes 1 to 3, and a spacer. The
    // count is compared first so that itemAt() is not asked for an index that does not exist.
    bool stripHoldsPages = box->count() == m_iPageCount + 2;
    for (int number = 0; stripHoldsPages && number < m_iPageCount; ++number)
        stripHoldsPages = box->itemAt(number + 1)->widget() == m_pageButtons.value(unsigned(number));
    if (!stripHoldsPages) {
        m_pPageStrip->clearButtons();
        m_pPageStrip->addLeftSpacer();
        for (unsigned number = 0; number < unsigned(m_iPageCount); ++number)
            m_pPageStrip->addButton(pageButton(number));
        m_pPageStrip->addRightSpacer();
    }
    // Each of these buttons exists by now, either found in the strip or made by pageButton()
    // above.
    for (unsigned number = 0; number < unsigned(m_iPageCount); ++number)
        m_pageButtons.value(number)->setChecked(number == m_uCurrentPage);
    if (!itemAtPosition(kPageBarRow, 0))
        addItem(m_pLeftSpacer, kPageBarRow, 0);
    if (!itemAtPosition(kPageBarRow, 1))
        addWidget(m_pPageStrip, kPageBarRow, 1);
    m_pPageStrip->show();
    if (!itemAtPosition(kPageBarRow, 2))
        addItem(m_pRightSpacer, kPageBarRow, 2);
}

// The parameter is ignored and the page is worked out again from the manager's list. The current
// page is kept as long as it still exists.
void COperationPanelFrameLayout::updateControlPanel(const Param&)
{
    refreshLayout();
}

void COperationPanelFrameLayout::OnPageButtonClicked(uint uPageNo)
{
    m_uCurrentPage = uPageNo;
    // A click toggles a checkable button, so clicking the current page would uncheck it; setting
    // every button again restores the mark.
    for (auto it = m_pageButtons.cbegin(); it != m_pageButtons.cend(); ++it)
        it.value()->setChecked(it.key() == m_uCurrentPage);
    refreshLayout();
}

} // namespace clientframework
