#pragma once

// Paged tables: a CTableView above a page bar (first, previous, "n / m",
// next, last, and the page size). CMultiPageTableView pages the rows of its
// model itself; CMultiPageServerTableView only shows the rows it is given and
// tells which page and sort order the user asked for, so that the owner
// fetches them.

#include <QtCore/QSortFilterProxyModel>
#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace Glimmet {

class CTableView;

// The page bar of both tables. Pages count from 1.
class CPageBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPageBar)

public:
    explicit CPageBar(QWidget* parent = nullptr);
    ~CPageBar() override = default;

    // Shows `total` rows as pages of `pageSize`, `pageNo` current (clamped).
    // Tells nothing.
    void setState(int total, int pageNo, int pageSize);
    int total() const { return m_total; }
    int pageNo() const { return m_pageNo; }
    int pageSize() const { return m_pageSize; }
    int pageCount() const;

    // The page the user goes to; tells SignalPageChanged.
    void goToPage(int pageNo);

signals:
    void SignalPageChanged(int pageSize, int pageNo);

private:
    void refresh();

    QToolButton* m_pFirst = nullptr;
    QToolButton* m_pPrev = nullptr;
    QLabel* m_pPage = nullptr;
    QToolButton* m_pNext = nullptr;
    QToolButton* m_pLast = nullptr;
    QComboBox* m_pSize = nullptr;
    int m_total = 0;
    int m_pageNo = 1;
    int m_pageSize = 100;
};

// The rows of one page of the source (source rows in order).
class CPageProxyModel final : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPageProxyModel)

public:
    explicit CPageProxyModel(QObject* parent = nullptr);
    ~CPageProxyModel() override = default;
    void setPage(int first, int count);
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_first = 0;
    int m_count = 100;
};

class CMultiPageTableView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMultiPageTableView)

public:
    explicit CMultiPageTableView(QWidget* parent = nullptr);
    ~CMultiPageTableView() override = default;

    // The rows to page; a QSortFilterProxyModel is sorted by a click on a
    // header section. Not owned.
    void SetModel(QAbstractItemModel* model);
    QAbstractItemModel* GetModel() const { return m_pModel; }
    CTableView* GetTableView() const { return m_pTable; }
    CPageBar* GetPageBar() const { return m_pBar; }

    void SetPageSize(int rows);
    int GetPageSize() const;
    int GetCurrentPage() const;
    int GetPageCount() const;
    void SetCurrentPage(int pageNo);
    // The rows shown now.
    int GetShownRowCount() const;
    // Shows the current page again (after the model's rows changed).
    void RefreshCurrentPage();
    // Counts the pages again and goes to the first one.
    void UpdatePaging();

private:
    void showPage(int pageNo);
    int sourceRows() const;

    CTableView* m_pTable = nullptr;
    CPageBar* m_pBar = nullptr;
    CPageProxyModel* m_pPager = nullptr;
    QAbstractItemModel* m_pModel = nullptr;
};

class CMultiPageServerTableView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMultiPageServerTableView)

public:
    enum PageItemType : int {
        kPage20 = 20,
        kPage50 = 50,
        kPage100 = 100,
    };

    explicit CMultiPageServerTableView(QWidget* parent = nullptr);
    ~CMultiPageServerTableView() override = default;

    void SetModel(QAbstractItemModel* model);
    CTableView* GetTableView() const { return m_pTable; }
    CPageBar* GetPageBar() const { return m_pBar; }

    // The pager shows `total` rows in pages of `pageSize`, `pageNo` current.
    void SetFilterCondition(int total, int pageNo, PageItemType pageSize);
    int GetCurrentPageSize() const;
    int GetCurrentPageNo() const;
    // The number of pages the bar shows (0 without rows).
    int GetCurrentPageCount() const;
    // The order the header's indicator shows.
    Qt::SortOrder GetCurrentSortOrder() const;
    // Whether a header click flips the sort indicator (the rows are sorted
    // by the owner); `column` carries the indicator at first, descending.
    void SetSortingEnabled(bool enabled, int column);

signals:
    // The user chose another page or page size.
    void SiganlFilterConditionChanged(int pageSize, int pageNo);
    void SignalTableHeaderClicked(int column);

private:
    CTableView* m_pTable = nullptr;
    CPageBar* m_pBar = nullptr;
};

} // namespace Glimmet
