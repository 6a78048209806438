/*
 * Joins a table to a page bar and turns page numbers into rows. CPageBar holds the row total, the
 * page and the page size, and both tables read them from there. In CMultiPageTableView the bar's
 * SignalPageChanged sets the row window of CPageProxyModel, which is the model the table shows;
 * setState emits nothing, so code that calls it must call showPage afterwards.
 * CMultiPageServerTableView filters no rows: it passes the bar's signal on, and SetFilterCondition
 * brings the new total and page back into the bar.
 */
#include "platform/Glimmet/MultiPageTableView.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/TableView.h"

namespace Glimmet {

namespace {

constexpr int kPageSizes[] = {20, 50, 100};

QToolButton* pageButton(Qt::ArrowType arrow, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    b->setFixedSize(24, 24);
    return b;
}

// A click on a section's picture is its own: the header's click of the same
// release neither sorts nor reaches `onClick`, and the sort indicator it
// flipped goes back.
void connectSectionClicks(CTableView* table, QObject* owner, std::function<void(int)> onClick)
{
    auto* header = qobject_cast<CHeaderView*>(table->header());
    // Shared by both handlers, because the flag and the saved indicator must outlive this function
    // and pass from the picture click to the section click.
    auto pixmapClick = std::make_shared<bool>(false);
    auto indicator = std::make_shared<std::pair<int, Qt::SortOrder>>(-1, Qt::DescendingOrder);
    if (header) {
        QObject::connect(header, &CHeaderView::SignalPixmapClicked, owner, [pixmapClick, indicator, header](int) {
            *pixmapClick = true;
            // Emitted before the header flips its indicator for the click.
            *indicator = {header->sortIndicatorSection(), header->sortIndicatorOrder()};
        });
    }
    QObject::connect(table->header(), &QHeaderView::sectionClicked, owner,
        [pixmapClick, indicator, header, onClick](int column) {
            // The flag is taken down when it is used, so it swallows one section click and the
            // next plain click gets through.
            if (*pixmapClick) {
                *pixmapClick = false;
                if (header && header->isSortIndicatorShown())
                    header->setSortIndicator(indicator->first, indicator->second);
                return;
            }
            onClick(column);
        });
}

void buildLayout(QWidget* owner, CTableView* table, CPageBar* bar)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(table, 1);
    layout->addWidget(bar);
}

} // namespace

CPageBar::CPageBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GlimmetPageBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    m_pFirst = pageButton(Qt::LeftArrow, "m_pFirstPage", this);
    m_pFirst->setText(QStringLiteral("|<"));
    m_pFirst->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pPrev = pageButton(Qt::LeftArrow, "m_pPrevPage", this);
    m_pPage = new QLabel(this);
    m_pPage->setObjectName(QStringLiteral("m_pPageNumber"));
    m_pPage->setMinimumWidth(64);
    m_pPage->setAlignment(Qt::AlignCenter);
    m_pNext = pageButton(Qt::RightArrow, "m_pNextPage", this);
    m_pLast = pageButton(Qt::RightArrow, "m_pLastPage", this);
    m_pLast->setText(QStringLiteral(">|"));
    m_pLast->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pSize = new QComboBox(this);
    m_pSize->setObjectName(QStringLiteral("m_pPageSize"));
    for (int size : kPageSizes)
        m_pSize->addItem(QString::number(size), size);
    // The starting m_pageSize has to be one of kPageSizes; otherwise findData gives -1 and the box
    // starts with nothing selected.
    m_pSize->setCurrentIndex(m_pSize->findData(m_pageSize));
    for (QWidget* w : {static_cast<QWidget*>(m_pFirst), static_cast<QWidget*>(m_pPrev),
             static_cast<QWidget*>(m_pPage), static_cast<QWidget*>(m_pNext), static_cast<QWidget*>(m_pLast),
             static_cast<QWidget*>(m_pSize)})
        layout->addWidget(w);
    connect(m_pFirst, &QToolButton::clicked, this, [this] { goToPage(1); });
    connect(m_pPrev, &QToolButton::clicked, this, [this] { goToPage(m_pageNo - 1); });
    connect(m_pNext, &QToolButton::clicked, this, [this] { goToPage(m_pageNo + 1); });
    connect(m_pLast, &QToolButton::clicked, this, [this] { goToPage(pageCount()); });
    // activated comes from the user's choice and not from setCurrentIndex, so setState does not
    // end up here. It also comes when the current entry is chosen again, hence the test for an
    // equal size.
    connect(m_pSize, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        const int size = m_pSize->itemData(i).toInt();
        if (size == m_pageSize)
            return;
        m_pageSize = size;
        // Another size renumbers the pages, so the bar returns to page 1. The signal goes out even
        // if page 1 was current already, which goToPage would not do.
        m_pageNo = 1;
        refresh();
        emit SignalPageChanged(m_pageSize, m_pageNo);
    });
    refresh();
}

int CPageBar::pageCount() const
{
    // Rounds up: 101 rows of 50 give (101 + 49) / 50 = 3 pages. No rows still count as one page,
    // so the clamps from 1 to pageCount() have a valid range.
    return m_pageSize <= 0 ? 1 : std::max(1, (m_total + m_pageSize - 1) / m_pageSize);
}

void CPageBar::setState(int total, int pageNo, int pageSize)
{
    m_total = std::max(0, total);
    if (pageSize > 0)
        m_pageSize = pageSize;
    // The total and the size have to be stored first, since pageCount() reads them. With 45 rows
    // in pages of 20, page 9 becomes page 3.
    m_pageNo = std::clamp(pageNo, 1, pageCount());
    // A size that is not in the box still counts for paging; the box then keeps its earlier
    // choice.
    const int i = m_pSize->findData(m_pageSize);
    if (i >= 0)
        m_pSize->setCurrentIndex(i);
    refresh();
}

void CPageBar::goToPage(int pageNo)
{
    // Going back from page 1 asks for page 0, which clamps to 1 and returns below without a
    // signal.
    pageNo = std::clamp(pageNo, 1, pageCount());
    if (pageNo == m_pageNo)
        return;
    // The page is stored before the signal, so a receiver that reads pageNo() gets the new one.
    m_pageNo = pageNo;
    refresh();
    emit SignalPageChanged(m_pageSize, m_pageNo);
}

void CPageBar::refresh()
{
    m_pPage->setText(QStringLiteral("%1 / %2").arg(m_pageNo).arg(pageCount()));
    m_pFirst->setEnabled(m_pageNo > 1);
    m_pPrev->setEnabled(m_pageNo > 1);
    m_pNext->setEnabled(m_pageNo < pageCount());
    m_pLast->setEnabled(m_pageNo < pageCount());
}

CPageProxyModel::CPageProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(false);
}

void CPageProxyModel::setPage(int first, int count)
{
    m_first = first;
    m_count = count;
    // The base class keeps its filter results, so the new window takes effect only through this
    // call.
    invalidateFilter();
}

void CPageProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // Ends the handlers of the earlier source, which would otherwise go on refiltering this proxy,
    // or run twice when the same model is set again.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    // Rows that move in the source move across page borders.
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, sig, this, [this] { invalidateFilter(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { invalidateFilter(); });
}

bool CPageProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Pages count top-level rows only; child rows are let through and follow their parent.
    if (sourceParent.isValid())
        return true;
    // The window is half open: page 2 of 50 has m_first 50 and takes source rows 50 to 99.
    return sourceRow >= m_first && sourceRow < m_first + m_count;
}

CMultiPageTableView::CMultiPageTableView(QWidget* parent) : QWidget(parent)
{
    m_pTable = new CTableView(this);
    m_pTable->setObjectName(QStringLiteral("m_pTableView"));
    m_pTable->setRootIsDecorated(false);
    m_pBar = new CPageBar(this);
    m_pPager = new CPageProxyModel(this);
    buildLayout(this, m_pTable, m_pBar);
    m_pTable->header()->setSectionsClickable(true);
    m_pTable->header()->setSortIndicatorShown(true);
    connectSectionClicks(m_pTable, this, [this](int column) {
        if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(m_pModel)) {
            // Sorts the owner's model and not the pager, so the order runs across all pages before
            // the window is cut. The header has flipped its indicator by now, so the order read
            // here is the new one. With a model that is no sort proxy, a click moves the indicator
            // only.
            proxy->sort(column, m_pTable->header()->sortIndicatorOrder());
            RefreshCurrentPage();
        }
    });
    // The size in the signal can be ignored, because the bar stores it before emitting and
    // showPage reads it from there.
    connect(m_pBar, &CPageBar::SignalPageChanged, this, [this](int, int pageNo) { showPage(pageNo); });
}

void CMultiPageTableView::SetModel(QAbstractItemModel* model)
{
    m_pModel = model;
    m_pPager->setSourceModel(model);
    // The table is given the pager once; later models only replace the pager's source.
    if (m_pTable->model() != m_pPager)
        m_pTable->setModel(m_pPager);
    UpdatePaging();
}

void CMultiPageTableView::SetPageSize(int rows)
{
    if (rows <= 0)
        return;
    m_pBar->setState(sourceRows(), 1, rows);
    showPage(1);
}

int CMultiPageTableView::GetPageSize() const
{
    return m_pBar->pageSize();
}

int CMultiPageTableView::GetCurrentPage() const
{
    return m_pBar->pageNo();
}

int CMultiPageTableView::GetPageCount() const
{
    return m_pBar->pageCount();
}

void CMultiPageTableView::SetCurrentPage(int pageNo)
{
    // Shows the page through the bar's signal; nothing happens if the clamped page is the current
    // one.
    m_pBar->goToPage(pageNo);
}

int CMultiPageTableView::GetShownRowCount() const
{
    return m_pPager->rowCount();
}

void CMultiPageTableView::RefreshCurrentPage()
{
    // When rows have gone, setState moves the page back: on page 3 of 50 with 80 rows left it
    // becomes page 2. That is why pageNo() is read again for showPage.
    m_pBar->setState(sourceRows(), m_pBar->pageNo(), m_pBar->pageSize());
    showPage(m_pBar->pageNo());
}

void CMultiPageTableView::UpdatePaging()
{
    m_pBar->setState(sourceRows(), 1, m_pBar->pageSize());
    showPage(1);
}

void CMultiPageTableView::showPage(int pageNo)
{
    // Pages count from 1 and source rows from 0: page 3 of 20 starts at row 40.
    m_pPager->setPage((pageNo - 1) * m_pBar->pageSize(), m_pBar->pageSize());
}

int CMultiPageTableView::sourceRows() const
{
    return m_pModel ? m_pModel->rowCount() : 0;
}

CMultiPageServerTableView::CMultiPageServerTableView(QWidget* parent) : QWidget(parent)
{
    m_pTable = new CTableView(this);
    m_pTable->setObjectName(QStringLiteral("m_pTableView"));
    m_pTable->setRootIsDecorated(false);
    m_pBar = new CPageBar(this);
    buildLayout(this, m_pTable, m_pBar);
    connect(m_pBar, &CPageBar::SignalPageChanged, this, &CMultiPageServerTableView::SiganlFilterConditionChanged);
    connectSectionClicks(m_pTable, this, [this](int column) { emit SignalTableHeaderClicked(column); });
}

void CMultiPageServerTableView::SetModel(QAbstractItemModel* model)
{
    m_pTable->setModel(model);
}

void CMultiPageServerTableView::SetFilterCondition(int total, int pageNo, PageItemType pageSize)
{
    // Emits nothing, so the owner can call it while handling SiganlFilterConditionChanged without
    // starting another round.
    m_pBar->setState(total, pageNo, static_cast<int>(pageSize));
}

int CMultiPageServerTableView::GetCurrentPageSize() const
{
    return m_pBar->pageSize();
}

int CMultiPageServerTableView::GetCurrentPageNo() const
{
    return m_pBar->pageNo();
}

int CMultiPageServerTableView::GetCurrentPageCount() const
{
    return m_pBar->pageCount();
}

Qt::SortOrder CMultiPageServerTableView::GetCurrentSortOrder() const
{
    return m_pTable->header()->sortIndicatorOrder();
}

void CMultiPageServerTableView::SetSortingEnabled(bool enabled, int column)
{
    QHeaderView* header = m_pTable->header();
    // Sections stay clickable even when sorting is disabled, so SignalTableHeaderClicked is still
    // emitted; only the indicator goes.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(enabled);
    if (enabled)
        header->setSortIndicator(column, Qt::DescendingOrder);
}

} // namespace Glimmet
